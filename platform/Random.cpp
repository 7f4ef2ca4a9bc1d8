// A process-wide Mersenne Twister behind a lock.
#include "platform/Random.h"

#include <mutex>
#include <random>

namespace platform {

namespace {
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
std::mt19937_64& Engine() {
  // Seeded once from random_device on first use, until RandomSeed replaces the seed.
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}
}  // namespace

// The distribution's bounds are inclusive, hence bound - 1; a bound of 1 always yields 0.
int64_t RandomBelow(int64_t bound) {
  if (bound <= 0) return 0;
  std::lock_guard<std::mutex> guard(Lock());
  return std::uniform_int_distribution<int64_t>(0, bound - 1)(Engine());
}

void RandomSeed(uint64_t seed) {
  std::lock_guard<std::mutex> guard(Lock());
  Engine().seed(seed);
}

}  // namespace platform
