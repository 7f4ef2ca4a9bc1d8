// The engine's memory manager.  Every record buffer, value buffer and blob
// buffer of the engine comes from the one process-wide instance
// `MemoryManager`, which keeps the number of bytes handed out (and its
// peak), can enforce a byte limit, and puts guard words around each block so
// that foreign pointers and writes past the end of a block are caught.
//
// Block layout: [padding][size:int32][allocator:uint8][head guard:uint32]
// [caller's bytes][tail guard:uint32].  The padding keeps the caller's bytes
// 16-byte aligned so that buffers can hold any value type.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kestrin {

// Statistics: how often each public operation was called.  Updated without
// the lock (relaxed atomics), so the figures are approximate under threads.
struct TKestrinMemoryCounters {
  uint64_t GetMemCalls = 0;
  uint64_t AllocMemCalls = 0;
  uint64_t FreeAndNilMemCalls = 0;
  uint64_t ReallocMemCalls = 0;
  uint64_t ReallocMemAndClearTailCalls = 0;
  uint64_t GetMemoryBufferSizeCalls = 0;
  uint64_t GetFreeMemorySizeCalls = 0;
};

class TKestrinMemoryManager {
 public:
  // A manager without a byte limit.
  constexpr TKestrinMemoryManager() = default;
  // A manager that refuses to hand out more than `limit` bytes in total
  // (0 = no limit).
  constexpr explicit TKestrinMemoryManager(int64_t limit) : limit_(limit) {}
  TKestrinMemoryManager(const TKestrinMemoryManager&) = delete;
  TKestrinMemoryManager& operator=(const TKestrinMemoryManager&) = delete;

  // Returns a block of `size` bytes (contents undefined), 16-byte aligned.
  // Errors: 30286 "Cannot alocate 0 bytes" for size 0; 30004 "Memory limit
  // exceeded (Limit = %d bytes)" when the limit would be passed; 30015
  // "GetMem error: %s" when the system allocator fails or the size is
  // negative or too large for a block.
  char* GetMem(int64_t size);

  // As GetMem, then zero-filled.
  char* AllocMem(int64_t size);

  // Frees the block and sets `p` to nullptr; nullptr itself is left alone.
  // Errors: 30001 "Invalid pointer" (nothing freed, `p` kept) when `p` was
  // not handed out by a manager; 30137 "Memory overrun detected" when the
  // caller wrote past the block - raised after the block was freed and `p`
  // cleared.
  void FreeAndNilMem(void*& p);
  template <typename T>
  void FreeAndNilMem(T*& p) {
    void* raw = const_cast<void*>(static_cast<const void*>(p));
    try {
      FreeAndNilMem(raw);
    } catch (...) {
      p = static_cast<T*>(raw);
      throw;
    }
    p = nullptr;
  }

  // Replaces the block by one of `newSize` bytes that holds the first
  // min(old, new) bytes; with `clearTail` the bytes beyond the old size are
  // zeroed.  nullptr is treated as a block of 0 bytes.  Errors: 30002
  // "Invalid pointer" for a foreign pointer; any other failure (limit, size
  // 0, overrun found while freeing the old block) as 30014 "ReallocMem error:
  // %s".  On failure `p` still holds the old block, except when the old
  // block turns out to be overrun: it is freed then, `p` receives the new
  // block and the error is raised.
  void ReallocMem(void*& p, int64_t newSize, bool clearTail = false);
  template <typename T>
  void ReallocMem(T*& p, int64_t newSize, bool clearTail = false) {
    void* raw = const_cast<void*>(static_cast<const void*>(p));
    try {
      ReallocMem(raw, newSize, clearTail);
    } catch (...) {
      p = static_cast<T*>(raw);
      throw;
    }
    p = static_cast<T*>(raw);
  }

  // ReallocMem with the grown tail zeroed.
  void ReallocMemAndClearTail(void*& p, int64_t newSize);
  template <typename T>
  void ReallocMemAndClearTail(T*& p, int64_t newSize) {
    void* raw = const_cast<void*>(static_cast<const void*>(p));
    try {
      ReallocMemAndClearTail(raw, newSize);
    } catch (...) {
      p = static_cast<T*>(raw);
      throw;
    }
    p = static_cast<T*>(raw);
  }

  // The size the block was requested with; 0 for nullptr.  Error 30005
  // "Invalid pointer" for a foreign pointer.
  int32_t GetMemoryBufferSize(const void* p);

  // Physical memory available to the process; with a limit, no more than
  // what is left below the limit.
  uint64_t GetFreeMemorySize();

  // Bytes currently handed out, and the highest value that ever reached.
  int64_t AllocatedSize() const;
  int64_t PeakAllocatedSize() const;
  int64_t Limit() const { return limit_.load(std::memory_order_relaxed); }
  // Sets the byte limit (0 = none); blocks already handed out are kept.
  void SetLimit(int64_t limit) { limit_.store(limit, std::memory_order_relaxed); }
  TKestrinMemoryCounters Counters() const;

 private:
  std::atomic<int64_t> limit_{0};
  // Byte totals without a lock: every value a query reads passes through
  // here.
  std::atomic<int64_t> allocated_{0};
  std::atomic<int64_t> peak_{0};
  std::atomic<uint64_t> getMemCalls_{0};
  std::atomic<uint64_t> allocMemCalls_{0};
  std::atomic<uint64_t> freeCalls_{0};
  std::atomic<uint64_t> reallocCalls_{0};
  std::atomic<uint64_t> reallocClearCalls_{0};
  std::atomic<uint64_t> sizeCalls_{0};
  std::atomic<uint64_t> freeSizeCalls_{0};

  char* Allocate(int64_t size);
  void Release(void*& p);
  void ReallocBlock(void*& p, int64_t newSize, bool clearTail);
};

// The process-wide manager (no limit).  Constant-initialised, so it can be
// used from constructors of other static objects.
extern constinit TKestrinMemoryManager MemoryManager;

// Copies `count` bytes from `source` to `destination`; the ranges may
// overlap in either direction.
void KestrinMove(const void* source, void* destination, size_t count);

}  // namespace kestrin
