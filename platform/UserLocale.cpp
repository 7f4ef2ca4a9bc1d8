// The user's locale name, read once from the environment and replaceable by
// tests; a generation counter tells derived caches to rebuild.
#include "platform/UserLocale.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::string FromEnvironment() {
  const char* names[] = {"LC_ALL", "LC_COLLATE", "LANG"};
  std::string value;
  for (const char* name : names) {
    const char* v = std::getenv(name);
    if (v && *v) {
      value = v;
      break;
    }
  }
  // "ru_RU.UTF-8@euro" -> "ru_RU"
  value = value.substr(0, value.find_first_of(".@"));
  if (value == "C" || value == "POSIX") value.clear();
  return value;
}

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
std::string& Name() {
  static std::string name = FromEnvironment();
  return name;
}
std::atomic<unsigned> generation{1};

}  // namespace

std::string UserLocaleName() {
  std::lock_guard<std::mutex> guard(Lock());
  return Name();
}

void SetUserLocale(const std::string& name) {
  {
    std::lock_guard<std::mutex> guard(Lock());
    Name() = (name == "C" || name == "POSIX") ? std::string() : name;
  }
  generation.fetch_add(1);
}

unsigned UserLocaleGeneration() { return generation.load(std::memory_order_acquire); }

}  // namespace platform
