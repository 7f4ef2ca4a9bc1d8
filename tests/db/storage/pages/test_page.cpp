// Page managers: number allocation and reuse, pinning across sessions,
// applying and cancelling change sets, the cache bound, and the temporary
// manager's spill into its file.
#include <gtest/gtest.h>

#include <cstring>

#include "db/storage/pages/KestrinPage.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinException.h"

namespace kestrin {
namespace {

// Runs `f` and returns the native error of any EKestrinException it throws, or 0 when it returns
// normally; other exception types pass through and fail the test.
int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EKestrinException& e) {
    return e.NativeError();
  }
  return 0;
}

// Adds one page in `session`, writes `fill` over its data, unpins and applies.
int32_t AddFilled(TKestrinPageManager& pm, int32_t session, uint8_t fill) {
  // AddPage hands back the new page already pinned in `session`; PutPage must come before
  // ApplyChanges, since applying while the page is still pinned throws instead (see the 10823 case
  // below).
  TKestrinPage* p = pm.AddPage(session);
  std::memset(p->GetPageData(), fill, p->GetPageDataSize());
  int32_t no = p->PageNo;
  pm.PutPage(p);
  pm.ApplyChanges(session);
  return no;
}

// Trace: pages 0, 1 and 2 are added; 0 and 2 are removed and applied, leaving a count of 1; the
// next add reuses 0 before 2, and only then does 3 extend past the highest number.
TEST(MemoryPageManager, NumbersStartAtZeroAndReleasedOnesComeBackLowestFirst) {
  TKestrinMemoryPageManager pm;
  EXPECT_EQ(AddFilled(pm, 0, 1), 0);
  EXPECT_EQ(AddFilled(pm, 0, 2), 1);
  EXPECT_EQ(AddFilled(pm, 0, 3), 2);
  EXPECT_EQ(pm.GetPageCount(), 3);

  pm.RemovePage(0, 0);
  pm.RemovePage(0, 2);
  EXPECT_TRUE(pm.IsAllocated(0));  // released only when applied
  // Applying the removals makes pages 0 and 2 free numbers.
  pm.ApplyChanges(0);
  EXPECT_FALSE(pm.IsAllocated(0));
  EXPECT_EQ(pm.GetPageCount(), 1);

  TKestrinPage* p = pm.AddPage(0);
  EXPECT_EQ(p->PageNo, 0);
  // The old bytes are still in the reused buffer.
  EXPECT_EQ(p->GetPageData()[0], 1);
  pm.PutPage(p);
  pm.ApplyChanges(0);
  // Page 0 was just reused, so 2 is the only free number left and comes back first; 3 is new.
  EXPECT_EQ(AddFilled(pm, 0, 4), 2);
  EXPECT_EQ(AddFilled(pm, 0, 5), 3);
}

// Adds 51 pages, numbered 0 to 50, and each one is applied as it is added.
TEST(MemoryPageManager, SlotsGrowByFiftyPastTheFirstBlock) {
  TKestrinMemoryPageManager pm;
  for (int i = 0; i < 51; ++i) AddFilled(pm, 0, static_cast<uint8_t>(i));
  EXPECT_EQ(pm.SlotCount(), 100);
  EXPECT_EQ(pm.MaxPageNo(), 50);
  TKestrinPage* p = pm.GetPage(0, 50);
  // Page 50 was filled with byte 50 across all its data, so any offset reads 50.
  EXPECT_EQ(p->GetPageData()[17], 50);
  pm.PutPage(p);
}

TEST(MemoryPageManager, PinningAcrossSessions) {
  TKestrinMemoryPageManager pm;
  int32_t no = AddFilled(pm, 0, 7);

  // While session 1 holds the pin, session 2 is refused. A second GetPage from the same session
  // returns the same object and raises UseCount to 2.
  TKestrinPage* a = pm.GetPage(1, no);
  EXPECT_EQ(CodeOf([&] { pm.GetPage(2, no); }), 20090);
  TKestrinPage* again = pm.GetPage(1, no);
  EXPECT_EQ(again, a);
  EXPECT_EQ(a->UseCount, 2);

  a->IsDirty = true;
  pm.PutPage(a);
  // Still pinned once: the session cannot apply yet.
  EXPECT_EQ(CodeOf([&] { pm.ApplyChanges(1); }), 0);  // not yet in the dirty list
  pm.PutPage(a);
  // Once the last pin is released, the dirty page counts as a change of session 1.
  EXPECT_TRUE(pm.HasChanges(1));
  // Changed and not applied: another session is refused even though the
  // page is unpinned.
  EXPECT_EQ(CodeOf([&] { pm.GetPage(2, no); }), 20090);
  pm.ApplyChanges(1);
  EXPECT_FALSE(pm.HasChanges(1));
  // After the apply, session 2 can pin the page and sees the bytes written by AddFilled.
  TKestrinPage* b = pm.GetPage(2, no);
  EXPECT_EQ(b->GetPageData()[0], 7);
  pm.PutPage(b);
}

TEST(MemoryPageManager, ApplyRefusesPinnedDirtyPageAndKeepsChangeSet) {
  TKestrinMemoryPageManager pm;
  // A page fresh from AddPage is both pinned and part of session 0's change set. Applying and
  // cancelling are each refused while it stays pinned, and the change set survives both refusals.
  TKestrinPage* p = pm.AddPage(0);
  EXPECT_EQ(CodeOf([&] { pm.ApplyChanges(0); }), 10823);
  EXPECT_EQ(CodeOf([&] { pm.CancelChanges(0); }), 10821);
  pm.PutPage(p);
  EXPECT_TRUE(pm.HasChanges(0));
  pm.ApplyChanges(0);
  EXPECT_FALSE(pm.HasChanges(0));
}

TEST(MemoryPageManager, PutPageErrors) {
  TKestrinMemoryPageManager pm;
  int32_t no = AddFilled(pm, 0, 1);
  TKestrinPage* p = pm.GetPage(0, no);
  pm.PutPage(p);
  // Unpinned and back in the cache: one more put is one too many.
  EXPECT_EQ(CodeOf([&] { pm.PutPage(p); }), 10665);
  // Built directly rather than obtained from `pm`. Put back with its initial number, it is refused
  // with one code; with number 5, which `pm` never handed out, it is refused with another.
  TKestrinPage loose(&pm);
  EXPECT_EQ(CodeOf([&] { pm.PutPage(&loose); }), 20065);
  loose.PageNo = 5;
  EXPECT_EQ(CodeOf([&] { pm.PutPage(&loose); }), 20040);
}

TEST(MemoryPageManager, CancelGivesBackAddedNumbers) {
  TKestrinMemoryPageManager pm;
  // Session 0 holds page 0, so session 3 gets number 1. Cancelling session 3 undoes both its add
  // and its removal of page 0, which makes 1 free again for the next add.
  AddFilled(pm, 0, 1);
  TKestrinPage* p = pm.AddPage(3);
  EXPECT_EQ(p->PageNo, 1);
  pm.PutPage(p);
  pm.RemovePage(3, 0);
  pm.CancelChanges(3);
  EXPECT_EQ(pm.GetPageCount(), 1);
  EXPECT_TRUE(pm.IsAllocated(0));  // the removal was cancelled too
  EXPECT_FALSE(pm.IsAllocated(1));
  EXPECT_EQ(AddFilled(pm, 0, 2), 1);
}

TEST(MemoryPageManager, CacheKeepsAtMostCapacityUnpinnedPages) {
  TKestrinMemoryPageManager pm;
  // Each of the 40 pages is unpinned and applied, so the cache trims itself down to its capacity.
  for (int i = 0; i < 40; ++i) AddFilled(pm, 0, 0);
  EXPECT_EQ(pm.CachedPageCount(), KestrinDefaultPageManagerCacheCapacity);
  // Pinned pages are never evicted, however many there are.
  std::vector<TKestrinPage*> pinned;
  // All 40 are pinned at once, so they are all cached; trimming only resumes once they are put
  // back.
  for (int i = 0; i < 40; ++i) pinned.push_back(pm.GetPage(0, i));
  EXPECT_EQ(pm.CachedPageCount(), 40);
  for (TKestrinPage* p : pinned) pm.PutPage(p);
  EXPECT_EQ(pm.CachedPageCount(), KestrinDefaultPageManagerCacheCapacity);
}

TEST(MemoryPageManager, EnlargedPageIsCopiedBackOnApply) {
  TKestrinMemoryPageManager pm;
  int32_t no = AddFilled(pm, 0, 9);
  TKestrinPage* p = pm.GetPage(0, no);
  // A size of 100 is refused, while 4096 + 11 is accepted. The larger size switches the page to a
  // buffer of its own that holds the old bytes.
  EXPECT_EQ(CodeOf([&] { p->EnlargePageBuffer(100); }), 20039);
  p->EnlargePageBuffer(4096 + 11);
  EXPECT_TRUE(p->OwnBuffer);
  EXPECT_EQ(p->PageBuffer[4095], 9);  // contents carried over
  p->PageBuffer[0] = 42;
  p->IsDirty = true;
  pm.PutPage(p);
  // Applying copies the own buffer back, so a later GetPage sees byte 42 in a buffer the page does
  // not own.
  pm.ApplyChanges(0);
  TKestrinPage* q = pm.GetPage(0, no);
  EXPECT_EQ(q->PageBuffer[0], 42);
  EXPECT_FALSE(q->OwnBuffer);
  pm.PutPage(q);
}

TEST(MemoryPageManager, CloseReportsUnappliedAndUnreleasedPages) {
  TKestrinMemoryPageManager pm;
  TKestrinPage* p = pm.AddPage(0);
  pm.PutPage(p);
  // The added page is not yet applied. After the apply it is still allocated, which gives a second
  // code; only once it is removed and applied does Close succeed.
  EXPECT_EQ(CodeOf([&] { pm.Close(); }), 20097);
  pm.ApplyChanges(0);
  EXPECT_EQ(CodeOf([&] { pm.Close(); }), 20023);
  pm.RemovePage(0, 0);
  pm.ApplyChanges(0);
  EXPECT_EQ(CodeOf([&] { pm.Close(); }), 0);
}

TEST(PageBuffer, OwnBufferStartsWithPageHeader) {
  TKestrinMemoryPageManager pm;
  TKestrinPage page(&pm);
  page.AllocPageBuffer();
  EXPECT_EQ(std::memcmp(page.PageBuffer, "ZQMP", 4), 0);
  int32_t v;
  // The header fields are read with memcpy because offsets such as 10 and 22 are not 4-byte
  // aligned.
  std::memcpy(&v, page.PageBuffer + 10, 4);
  EXPECT_EQ(v, -1);
  std::memcpy(&v, page.PageBuffer + 22, 4);
  EXPECT_EQ(v, -1);
  std::memcpy(&v, page.PageBuffer + 26, 4);
  EXPECT_EQ(v, -1);
  std::memcpy(&v, page.PageBuffer + 14, 4);
  EXPECT_EQ(v, 0);
}

TEST(TemporaryPageManager, PagesBeyondTheLimitLiveInTheFile) {
  {
    // With a limit of 2, no file exists until pages are added; after five adds in session -1 the
    // file holds 5 × 4096 bytes.
    TKestrinTemporaryPageManager pm(2);
    EXPECT_FALSE(pm.HasFile());
    std::vector<int32_t> numbers;
    for (int i = 0; i < 5; ++i) numbers.push_back(AddFilled(pm, -1, static_cast<uint8_t>(10 + i)));
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(pm.HasFile());
    EXPECT_EQ(pm.FileSize(), 5 * 4096);
    // Evict everything from the cache, then read back from file and memory.
    for (int i = 0; i < 40; ++i) {
      TKestrinPage* p = pm.GetPage(-1, 4);
      pm.PutPage(p);
    }
    for (int i = 0; i < 5; ++i) {
      // Page i was filled with 10 + i, whether it is read back from memory or from the file.
      TKestrinPage* p = pm.GetPage(-1, i);
      EXPECT_EQ(p->GetPageData()[100], 10 + i) << i;
      pm.PutPage(p);
    }
    // A cancelled change of a file page does not reach the file.
    TKestrinPage* p = pm.GetPage(-1, 3);
    p->PageBuffer[100] = 99;
    p->IsDirty = true;
    pm.PutPage(p);
    pm.CancelChanges(-1);
    p = pm.GetPage(-1, 3);
    // The cancel discarded the change to byte 99, so page 3 still reads 10 + 3.
    EXPECT_EQ(p->PageBuffer[100], 13);
    pm.PutPage(p);

    pm.RemovePage(-1, 3);
    pm.RemovePage(-1, 0);
    pm.ApplyChanges(-1);
    EXPECT_EQ(pm.GetPageCount(), 3);
    EXPECT_EQ(AddFilled(pm, -1, 1), 0);
    // Removing 3 and 0 leaves three pages; new adds take 0 first and then 3.
    EXPECT_EQ(AddFilled(pm, -1, 1), 3);
  }
}

TEST(MemoryPageManager, SavedAndLoadedReproducesPagesAndFreeNumbers) {
  TKestrinMemoryPageManager pm;
  // Pages 1 to 60 are filled with their own number plus one. Removing 3, 17 and 59 leaves 57
  // pages, and the loaded copy must keep the same slot count and the same free numbers.
  for (int i = 0; i < 60; ++i) AddFilled(pm, 0, static_cast<uint8_t>(i + 1));
  for (int32_t no : {3, 17, 59}) pm.RemovePage(0, no);
  pm.ApplyChanges(0);
  TKestrinMemoryStream stream;
  pm.SaveToStream(stream);

  TKestrinMemoryPageManager copy;
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  EXPECT_EQ(copy.GetPageCount(), 57);
  EXPECT_EQ(copy.SlotCount(), pm.SlotCount());
  for (int32_t no = 0; no < 60; ++no) {
    ASSERT_EQ(copy.IsAllocated(no), pm.IsAllocated(no)) << no;
    if (!copy.IsAllocated(no)) continue;
    TKestrinPage* a = pm.GetPage(0, no);
    TKestrinPage* b = copy.GetPage(0, no);
    EXPECT_EQ(std::memcmp(a->PageBuffer, b->PageBuffer, 4096), 0) << no;
    pm.PutPage(a);
    copy.PutPage(b);
  }
  EXPECT_EQ(AddFilled(copy, 0, 0), 3);
  EXPECT_EQ(AddFilled(copy, 0, 0), 17);

  // A damaged form is refused before anything is allocated or replaced.
  struct Damage {
    size_t offset;
    int32_t value;
  } damages[] = {{0, 1 << 30}, {0, -1}, {8, 0}, {8, 1 << 20}, {12, 512}, {16, 99}};
  for (const Damage& d : damages) {
    TKestrinMemoryStream bad;
    stream.SetPosition(0);
    // Copies the whole good form into `bad` so that only the patched field differs.
    bad.LoadFromStream(stream);
    bad.SetPosition(static_cast<int64_t>(d.offset));
    if (d.offset == 12) {
      uint16_t size = static_cast<uint16_t>(d.value);
      bad.Write(&size, 2);
    } else {
      bad.Write(&d.value, 4);
    }
    bad.SetPosition(0);
    EXPECT_EQ(CodeOf([&] { copy.LoadFromStream(bad); }), 10394) << d.offset;
    // After the two adds above, `copy` holds 59 pages; that count is unchanged after every refused
    // load.
    EXPECT_EQ(copy.GetPageCount(), 59);
  }
}

TEST(MemoryPageManager, AManagerWithoutSlotsSavesHighestZeroAndLoadsZeroOrMinusOne) {
  TKestrinMemoryPageManager fresh;
  TKestrinMemoryStream saved;
  fresh.SaveToStream(saved);
  int32_t highest = -1;
  // Offset 4 of the saved form holds the highest page number; a fresh manager writes 0 there.
  std::memcpy(&highest, saved.Memory() + 4, 4);
  EXPECT_EQ(highest, 0);
  // 0 and -1 both mean that no page was handed out; anything else is
  // refused while there are no slots.
  for (int32_t written : {0, -1, 1}) {
    TKestrinMemoryStream stream;
    stream.Write(saved.Memory(), saved.GetSize());
    stream.SetPosition(4);
    stream.Write(&written, 4);
    stream.SetPosition(0);
    TKestrinMemoryPageManager pm;
    if (written == 1) {
      EXPECT_EQ(CodeOf([&] { pm.LoadFromStream(stream); }), 10394);
      continue;
    }
    pm.LoadFromStream(stream);
    EXPECT_EQ(pm.SlotCount(), 0);
    EXPECT_EQ(AddFilled(pm, 0, 1), 0) << written;
    EXPECT_EQ(AddFilled(pm, 0, 2), 1) << written;
  }
}

// Resize(10) drops the set bits 10 to 19, leaving 10 set. Resize(30) then adds bits that start
// clear, so the first clear bit becomes 10.
TEST(BitsArray, FindFirstClearAndResize) {
  TKestrinBitsArray bits;
  EXPECT_EQ(bits.FindFirstClear(), -1);
  bits.Resize(20);
  for (int i = 0; i < 20; ++i) bits.Set(i);
  EXPECT_EQ(bits.FindFirstClear(), -1);
  bits.Clear(13);
  EXPECT_EQ(bits.FindFirstClear(), 13);
  EXPECT_EQ(bits.SetCount(), 19);
  bits.Resize(10);
  EXPECT_EQ(bits.SetCount(), 10);
  bits.Resize(30);
  EXPECT_EQ(bits.FindFirstClear(), 10);
}

}  // namespace
}  // namespace kestrin
