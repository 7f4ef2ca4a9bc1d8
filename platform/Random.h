// The process's pseudo-random generator (unique names, sampling).
#pragma once

#include <cstdint>

namespace platform {

// A uniformly drawn integer in [0, bound); 0 when bound <= 0.
int64_t RandomBelow(int64_t bound);

// Restarts the sequence (tests use a fixed seed).
void RandomSeed(uint64_t seed);

}  // namespace platform
