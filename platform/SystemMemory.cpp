// Free physical memory from /proc/meminfo (MemAvailable), with sysconf as
// the fallback.
#include "platform/SystemMemory.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace platform {

uint64_t FreePhysicalMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && size > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
  return 256ull << 20;
}

}  // namespace platform
