// How much physical memory is free for the process.
#pragma once

#include <cstdint>

namespace platform {

// Bytes of physical memory available now (MemAvailable on Linux), or a
// conservative 256 MiB when the system does not say.
uint64_t FreePhysicalMemory();

}  // namespace platform
