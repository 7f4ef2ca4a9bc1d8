// The engine's memory manager: guarded blocks from the C heap, byte totals
// under a lock, and the error reporting of each operation.
#include "db/values/KestrinMemory.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/SystemMemory.h"

namespace kestrin {

constinit TKestrinMemoryManager MemoryManager;

namespace {

// IsOurs checks the head word on every release, resize and size query. The tail word is checked
// only when a block is freed, including the free of the old block inside a resize.
constexpr uint32_t kHeadGuard = 0x4B4D4748;  // "HGMK"
constexpr uint32_t kTailGuard = 0x4B4D4754;  // "TGMK"
// IsOurs also requires this allocator byte, so a header holding any other value is taken as
// foreign.
constexpr uint8_t kHeapAllocator = 1;        // served by malloc/free

// Header fields in front of the caller's bytes, and the padding in front of
// the header that keeps the caller's bytes aligned.
constexpr size_t kAlign = 16;
// The 9 header bytes are packed and read with memcpy, so the header's fields have no alignment of
// their own. The header ends exactly where the caller's bytes begin.
constexpr size_t kHeaderSize = 9;  // size (4) + allocator (1) + head guard (4)
// The caller's pointer is malloc's pointer plus 16, so it keeps whatever 16-byte alignment malloc
// gives. The 7 bytes in front of the header are left unused.
constexpr size_t kLead = kAlign;   // padding + header
constexpr size_t kTailSize = 4;
static_assert(kLead >= kHeaderSize);
// This keeps size plus the 20 bytes of lead and tail within INT32_MAX, so the size also fits the
// header's int32 field; the bound is 2,147,483,627.
constexpr int64_t kMaxBlock = INT32_MAX - static_cast<int64_t>(kLead + kTailSize);

// Decoded copy of a header; the bytes in memory are not laid out as this struct.
struct Header {
  int32_t size;
  uint8_t allocator;
  uint32_t headGuard;
};

// The header sits 9 bytes below the caller's pointer at an unaligned address, hence the byte
// copies at offsets 0, 4 and 5.
Header ReadHeader(const void* p) {
  const char* h = static_cast<const char*>(p) - kHeaderSize;
  Header header;
  std::memcpy(&header.size, h, 4);
  header.allocator = static_cast<uint8_t>(h[4]);
  std::memcpy(&header.headGuard, h + 5, 4);
  return header;
}

// Allocate never writes a size of 0, so a size that is not positive also marks the pointer as
// foreign.
bool IsOurs(const Header& header) {
  return header.headGuard == kHeadGuard && header.allocator == kHeapAllocator && header.size > 0;
}

uint32_t ReadTail(const void* p, int32_t size) {
  uint32_t tail;
  std::memcpy(&tail, static_cast<const char*>(p) + size, 4);
  return tail;
}

}  // namespace

// Sizes are checked before any counter moves, so a refused size leaves the totals as they were.
// The largest accepted size is kMaxBlock.
char* TKestrinMemoryManager::Allocate(int64_t size) {
  if (size == 0) throw EKestrinException(codes::kCannotAlocate0Bytes, "Cannot alocate 0 bytes");
  if (size < 0 || size > kMaxBlock)
    throw EKestrinException(codes::kGetMemFailed, "GetMem error: %s",
                            "invalid block size " + std::to_string(size));
  // The bytes are reserved before the limit is checked, so concurrent callers see each other's
  // reservations and together cannot pass the limit. Example: with limit 100 and 90 handed out, a
  // request of 20 gives now = 110, which is rolled back to 90 before the error.
  const int64_t now = allocated_.fetch_add(size, std::memory_order_relaxed) + size;
  const int64_t limit = Limit();
  if (limit > 0 && now > limit) {
    allocated_.fetch_sub(size, std::memory_order_relaxed);
    throw EKestrinException(codes::kMemoryLimitExceededLimitBytes, "Memory limit exceeded (Limit = %d bytes)",
                            limit);
  }
  // compare_exchange_weak reloads peak on failure, so the loop ends once the stored peak is at
  // least now, whichever thread raised it.
  for (int64_t peak = peak_.load(std::memory_order_relaxed);
       now > peak && !peak_.compare_exchange_weak(peak, now, std::memory_order_relaxed);) {
  }
  char* raw = static_cast<char*>(std::malloc(static_cast<size_t>(size) + kLead + kTailSize));
  // The reservation is undone so the total again matches the blocks actually held.
  if (!raw) {
    allocated_.fetch_sub(size, std::memory_order_relaxed);
    throw EKestrinException(codes::kGetMemFailed, "GetMem error: %s", "Out of memory");
  }
  // Counted from raw: bytes 0-6 unused, 7-10 size, 11 allocator, 12-15 head guard, then the
  // caller's bytes, then 4 tail-guard bytes.
  char* p = raw + kLead;
  char* h = p - kHeaderSize;
  int32_t size32 = static_cast<int32_t>(size);
  std::memcpy(h, &size32, 4);
  h[4] = static_cast<char>(kHeapAllocator);
  std::memcpy(h + 5, &kHeadGuard, 4);
  std::memcpy(p + size, &kTailGuard, 4);
  return p;
}

char* TKestrinMemoryManager::GetMem(int64_t size) {
  // The call is counted even when Allocate throws.
  getMemCalls_.fetch_add(1, std::memory_order_relaxed);
  return Allocate(size);
}

char* TKestrinMemoryManager::AllocMem(int64_t size) {
  allocMemCalls_.fetch_add(1, std::memory_order_relaxed);
  char* p = Allocate(size);
  std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

void TKestrinMemoryManager::Release(void*& p) {
  if (!p) return;
  Header header = ReadHeader(p);
  // A foreign pointer is refused before any total or byte is touched, so p keeps its value.
  if (!IsOurs(header)) throw EKestrinException(codes::kInvalidPointerInRelease, "Invalid pointer");
  // The tail is read while the block is still allocated. The total is lowered and the block freed
  // even when the tail is broken, and the overrun is raised only at the end.
  bool tailIntact = ReadTail(p, header.size) == kTailGuard;
  allocated_.fetch_sub(header.size, std::memory_order_relaxed);
  char* raw = static_cast<char*>(p) - kLead;
  // Spoil the guard so that a second free of the same block is caught.
  std::memset(raw + kLead - kHeaderSize, 0, kHeaderSize);
  std::free(raw);
  p = nullptr;
  if (!tailIntact) throw EKestrinException(codes::kMemoryOverrunDetected, "Memory overrun detected");
}

// Releasing cannot fail in any way but the two engine errors (free() has no
// failure to report), so nothing foreign needs wrapping here.
void TKestrinMemoryManager::FreeAndNilMem(void*& p) {
  freeCalls_.fetch_add(1, std::memory_order_relaxed);
  Release(p);
}

void TKestrinMemoryManager::ReallocBlock(void*& p, int64_t newSize, bool clearTail) {
  int32_t oldSize = 0;
  if (p) {
    // A null p counts as a block of 0 bytes: no header is read, nothing is copied, and
    // Release(old) returns at once.
    Header header = ReadHeader(p);
    if (!IsOurs(header)) throw EKestrinException(codes::kInvalidPointerInReallocBlock, "Invalid pointer");
    oldSize = header.size;
  }
  try {
    // The new block is made before the old one is freed, so for a moment both count toward the
    // limit. A failure here leaves p and the old block untouched.
    char* fresh = Allocate(newSize);
    // Example: 10 bytes grown to 25 copies 10 bytes and, with clearTail, zeroes bytes 10-24;
    // shrunk to 4, it copies 4 bytes and clears nothing.
    int64_t keep = oldSize < newSize ? oldSize : newSize;
    if (keep > 0) std::memcpy(fresh, p, static_cast<size_t>(keep));
    if (clearTail && newSize > oldSize) std::memset(fresh + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    void* old = p;
    try {
      // A copy of p is released, so p switches to the new block only here or in the handler below.
      Release(old);
    } catch (...) {
      // The old block is gone either way (overrun found after freeing it);
      // hand out the new one so nothing leaks, then report.
      p = fresh;
      throw;
    }
    p = fresh;
  } catch (const std::exception& e) {
    throw EKestrinException(codes::kReallocMemFailed, "ReallocMem error: %s", e.what());
  }
}

void TKestrinMemoryManager::ReallocMem(void*& p, int64_t newSize, bool clearTail) {
  reallocCalls_.fetch_add(1, std::memory_order_relaxed);
  ReallocBlock(p, newSize, clearTail);
}

void TKestrinMemoryManager::ReallocMemAndClearTail(void*& p, int64_t newSize) {
  reallocClearCalls_.fetch_add(1, std::memory_order_relaxed);
  ReallocBlock(p, newSize, true);
}

int32_t TKestrinMemoryManager::GetMemoryBufferSize(const void* p) {
  sizeCalls_.fetch_add(1, std::memory_order_relaxed);
  // nullptr answers 0 before any header is read.
  if (!p) return 0;
  Header header = ReadHeader(p);
  if (!IsOurs(header))
    throw EKestrinException(codes::kInvalidPointerInGetMemoryBufferSize, "Invalid pointer");
  return header.size;
}

uint64_t TKestrinMemoryManager::GetFreeMemorySize() {
  freeSizeCalls_.fetch_add(1, std::memory_order_relaxed);
  uint64_t free = platform::FreePhysicalMemory();
  // Example: limit 1000 with 1200 handed out (after SetLimit lowered the limit) gives left = -200,
  // clamped to 0, so 0 is returned whatever the physical figure.
  if (const int64_t limit = Limit(); limit > 0) {
    int64_t left = limit - AllocatedSize();
    uint64_t room = left > 0 ? static_cast<uint64_t>(left) : 0;
    if (room < free) free = room;
  }
  return free;
}

int64_t TKestrinMemoryManager::AllocatedSize() const { return allocated_.load(std::memory_order_relaxed); }

int64_t TKestrinMemoryManager::PeakAllocatedSize() const { return peak_.load(std::memory_order_relaxed); }

// Each counter is loaded on its own, so under concurrent calls the result is not one consistent
// snapshot.
TKestrinMemoryCounters TKestrinMemoryManager::Counters() const {
  TKestrinMemoryCounters c;
  c.GetMemCalls = getMemCalls_.load(std::memory_order_relaxed);
  c.AllocMemCalls = allocMemCalls_.load(std::memory_order_relaxed);
  c.FreeAndNilMemCalls = freeCalls_.load(std::memory_order_relaxed);
  c.ReallocMemCalls = reallocCalls_.load(std::memory_order_relaxed);
  c.ReallocMemAndClearTailCalls = reallocClearCalls_.load(std::memory_order_relaxed);
  c.GetMemoryBufferSizeCalls = sizeCalls_.load(std::memory_order_relaxed);
  c.GetFreeMemorySizeCalls = freeSizeCalls_.load(std::memory_order_relaxed);
  return c;
}

void KestrinMove(const void* source, void* destination, size_t count) {
  // A zero count skips memmove, so null pointers may be passed with it.
  if (count > 0) std::memmove(destination, source, count);
}

}  // namespace kestrin
