// The memory manager: totals and limit, guard checks, reallocation, and
// KestrinMove on overlapping ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/values/KestrinException.h"
#include "tests/support/EngineError.h"
#include "db/values/KestrinMemory.h"

namespace kestrin {
namespace {

// Exercises the memory manager's accounting and guard checks. Each test builds its own
// TKestrinMemoryManager, some with a byte limit, and checks the allocated and peak totals, the
// per-method call counters, the native codes and messages for bad sizes, foreign pointers and
// overruns, and what ReallocMem keeps or clears. EngineError takes the expected native code and
// returns the message text so it can be compared. A last test checks that KestrinMove copies
// correctly whichever way source and destination overlap.
TEST(MemoryManager, TracksBytesInUseAndPeak) {
  TKestrinMemoryManager mm;
  char* a = mm.GetMem(100);
  char* b = mm.AllocMem(50);
  EXPECT_EQ(mm.AllocatedSize(), 150);
  EXPECT_EQ(mm.GetMemoryBufferSize(a), 100);
  EXPECT_EQ(mm.GetMemoryBufferSize(b), 50);
  // Blocks come back aligned to 16 bytes.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  // AllocMem zero-fills its block, so each of the 50 bytes must read 0.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(b[i], 0) << i;
  mm.FreeAndNilMem(a);
  // FreeAndNilMem releases the block and also clears the caller's pointer.
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(mm.AllocatedSize(), 50);
  // The peak keeps the highest total reached, 100 + 50 = 150, after the live total drops to 50.
  EXPECT_EQ(mm.PeakAllocatedSize(), 150);
  mm.FreeAndNilMem(b);
  EXPECT_EQ(mm.AllocatedSize(), 0);

  TKestrinMemoryCounters c = mm.Counters();
  EXPECT_EQ(c.GetMemCalls, 1u);
  EXPECT_EQ(c.AllocMemCalls, 1u);
  EXPECT_EQ(c.FreeAndNilMemCalls, 2u);
  // Each method's calls are tallied separately, so the two size lookups and the two frees each
  // count twice.
  EXPECT_EQ(c.GetMemoryBufferSizeCalls, 2u);
}

TEST(MemoryManager, RejectsBadSizesAndHonoursLimit) {
  TKestrinMemoryManager mm(100);
  EXPECT_EQ(EngineError(30286, [&] { mm.GetMem(0); }), "Cannot alocate 0 bytes - Native error: 30286");
  // Negative sizes and sizes as large as 2^40 fail with a different code than a zero size.
  EngineError(30015, [&] { mm.GetMem(-1); });
  EngineError(30015, [&] { mm.AllocMem(int64_t{1} << 40); });

  char* a = mm.GetMem(60);
  // 60 live bytes plus 41 requested is 101, one over the 100-byte limit, so the request fails and
  // the total stays at 60.
  EXPECT_EQ(EngineError(30004, [&] { mm.GetMem(41); }),
            "Memory limit exceeded (Limit = 100 bytes) - Native error: 30004");
  EXPECT_EQ(mm.AllocatedSize(), 60);
  EXPECT_LE(mm.GetFreeMemorySize(), 40u);
  char* b = mm.GetMem(40);
  // With 60 + 40 live, the whole limit is used and nothing is left.
  EXPECT_EQ(mm.GetFreeMemorySize(), 0u);
  mm.FreeAndNilMem(a);
  mm.FreeAndNilMem(b);
  // A manager built without a limit still reports some free memory.
  EXPECT_GT(TKestrinMemoryManager().GetFreeMemorySize(), 0u);
}

TEST(MemoryManager, ForeignPointersAreRefused) {
  TKestrinMemoryManager mm;
  alignas(16) char local[64] = {};
  void* p = local + 32;
  EXPECT_EQ(EngineError(30001, [&] { mm.FreeAndNilMem(p); }), "Invalid pointer - Native error: 30001");
  // A refused free leaves the caller's pointer as it was.
  EXPECT_EQ(p, local + 32);
  EngineError(30002, [&] { mm.ReallocMem(p, 10); });
  EXPECT_EQ(p, local + 32);
  // Each method reports a foreign pointer under its own code: 30001 for free, 30002 for realloc,
  // 30005 for size.
  EngineError(30005, [&] { mm.GetMemoryBufferSize(p); });
  EXPECT_EQ(mm.AllocatedSize(), 0);

  // No pointer at all is not an error.
  char* none = nullptr;
  EXPECT_EQ(mm.GetMemoryBufferSize(none), 0);
  mm.FreeAndNilMem(none);
}

TEST(MemoryManager, OverrunIsReportedAfterFreeing) {
  TKestrinMemoryManager mm;
  char* p = mm.GetMem(8);
  // The ninth byte lands in the guard area just past the 8-byte block.
  std::memset(p, 'x', 9);  // one byte past the block
  EXPECT_EQ(EngineError(30137, [&] { mm.FreeAndNilMem(p); }), "Memory overrun detected - Native error: 30137");
  // The overrun is raised only after the block is released, so the pointer is already nulled and
  // the total is back to 0.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(mm.AllocatedSize(), 0);

  // Found while reallocating: the caller gets the new block, not a dangling
  // pointer to the freed one.
  char* q = mm.GetMem(4);
  std::memcpy(q, "abcdX", 5);
  // ReallocMem wraps the overrun in its own code 30014, with the overrun text inside the message.
  std::string message = EngineError(30014, [&] { mm.ReallocMem(q, 16); });
  EXPECT_NE(message.find("Memory overrun detected"), std::string::npos) << message;
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(mm.GetMemoryBufferSize(q), 16);
  EXPECT_EQ(std::memcmp(q, "abcd", 4), 0);
  mm.FreeAndNilMem(q);
  EXPECT_EQ(mm.AllocatedSize(), 0);
}

TEST(MemoryManager, ReallocKeepsContentsAndClearsTail) {
  TKestrinMemoryManager mm;
  char* p = mm.GetMem(4);
  std::memcpy(p, "wxyz", 4);
  // Grows the block from 4 to 8 bytes and zeroes the four new bytes.
  mm.ReallocMemAndClearTail(p, 8);
  EXPECT_EQ(mm.GetMemoryBufferSize(p), 8);
  EXPECT_EQ(std::memcmp(p, "wxyz\0\0\0\0", 8), 0);
  // Shrinking to 2 keeps the first two bytes, and the total drops to 2.
  mm.ReallocMem(p, 2);
  EXPECT_EQ(mm.GetMemoryBufferSize(p), 2);
  EXPECT_EQ(std::memcmp(p, "wx", 2), 0);
  EXPECT_EQ(mm.AllocatedSize(), 2);
  mm.FreeAndNilMem(p);

  char* fresh = nullptr;
  // A null pointer with true as the third argument gets a fresh zero-filled block.
  mm.ReallocMem(fresh, 3, true);
  EXPECT_EQ(std::memcmp(fresh, "\0\0\0", 3), 0);
  mm.FreeAndNilMem(fresh);
}

TEST(MemoryManager, FailedReallocLeavesOldBlock) {
  TKestrinMemoryManager mm(64);
  char* p = mm.GetMem(40);
  char* before = p;
  // Even a shrink fails here: the new 30 bytes are counted while the old 40 are still live, and 70
  // is over the 64-byte limit.
  std::string message = EngineError(30014, [&] { mm.ReallocMem(p, 30); });
  // rfind at position 0 checks that the message starts with this prefix.
  EXPECT_EQ(message.rfind("ReallocMem error: Memory limit exceeded", 0), 0u) << message;
  // A size of 0 is refused under the same code rather than freeing the block.
  EngineError(30014, [&] { mm.ReallocMem(p, 0); });
  EXPECT_EQ(p, before);
  EXPECT_EQ(mm.GetMemoryBufferSize(p), 40);
  EXPECT_EQ(mm.AllocatedSize(), 40);
  mm.FreeAndNilMem(p);
}

TEST(KestrinMove, OverlappingRangesBothWays) {
  char forward[] = "abcdefgh";
  // The destination lies ahead of the overlapping source, yet "abcde" arrives intact at offset 2,
  // giving "ababcdeh".
  KestrinMove(forward, forward + 2, 5);
  EXPECT_STREQ(forward, "ababcdeh");
  char backward[] = "abcdefgh";
  // The source lies ahead of the destination, so "cdefg" moves to the front and the last three
  // bytes stay.
  KestrinMove(backward + 2, backward, 5);
  EXPECT_STREQ(backward, "cdefgfgh");
  // A zero count with null pointers must not touch memory.
  KestrinMove(nullptr, nullptr, 0);
}

}  // namespace
}  // namespace kestrin
