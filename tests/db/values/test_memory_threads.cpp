// The memory manager's byte totals when several threads allocate, resize and
// free at once: they must come back to zero with a peak recorded.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "db/values/KestrinMemory.h"

namespace kestrin {
namespace {

TEST(MemoryManager, TotalsStayExactUnderThreads) {
  TKestrinMemoryManager mm;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&mm, t] {
      for (int i = 0; i < 2000; ++i) {
        char* p = mm.GetMem(1 + (i + t) % 64);
        mm.ReallocMem(p, 1 + i % 32);
        mm.FreeAndNilMem(p);
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mm.AllocatedSize(), 0);
  EXPECT_GT(mm.PeakAllocatedSize(), 0);
}

}  // namespace
}  // namespace kestrin
