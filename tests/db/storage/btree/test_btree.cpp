// B-tree indexes: tree shape after the first insert and the first split,
// deletes down to an empty root, duplicates spanning leaves, ordering of
// descending and case-insensitive columns, record numbers, conditional
// scans and range estimates, and the integrity check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/db/storage/tables/test_table_data_fixture.h"

namespace kestrin::storage_test {
namespace {

// Columns are N (integer) and S (text of 10); BYN indexes N alone and is unique only when asked.
TTestTable IntTable(bool unique = false) {
  return TTestTable({{"N", aftInteger}, {"S", aftString, 10}}, {{"BYN", {"N"}, unique}});
}

// The buffer is cleared first so no field of the previous row carries over; with s null, S stays
// null. The id of the new record is returned.
TKestrinRecordID Put(TTestTable& t, int32_t n, const char* s = nullptr) {
  t.Clear();
  t.SetInt("N", n);
  if (s) t.SetText("S", s);
  return t.Insert();
}

// The page is fetched through the page manager and handed back in `page`; the caller must give it
// to PutPage once it is done with the view.
TKestrinBTreePage PageView(TTestTable& t, int32_t pageNo, TKestrinPage*& page) {
  page = t.table->GetPageManager()->GetPage(0, pageNo);
  return TKestrinBTreePage(page);
}

TEST(BTree, EmptyIndexHasNoPagesUntilTheFirstInsert) {
  TTestTable t = IntTable();
  // A root page number of -1 means the index owns no page yet.
  EXPECT_EQ(t.Index("BYN")->RootPageNo(), -1);
  EXPECT_TRUE(t.Walk("BYN", true).empty());
  Put(t, 5);
  int32_t root = t.table->IndexDefs().GetIndexDefByName("BYN")->RootPageNo;
  ASSERT_GE(root, 0);
  TKestrinPage* page;
  TKestrinBTreePage view = PageView(t, root, page);
  EXPECT_TRUE(view.IsRoot());
  EXPECT_TRUE(view.IsLeaf());
  EXPECT_EQ(view.EntryCount(), 1);
  EXPECT_EQ(view.KeyPrefixSize(), 5);
  t.table->GetPageManager()->PutPage(page);
}

// 370 integer keys still fit in the root leaf, as the first block checks; the 371st forces the
// split.
TEST(BTree, TheThreeHundredSeventyFirstIntegerKeySplitsTheRoot) {
  TTestTable t = IntTable();
  for (int i = 0; i < 370; ++i) Put(t, i);
  int32_t root = t.Index("BYN")->RootPageNo();
  TKestrinPage* page;
  {
    TKestrinBTreePage view = PageView(t, root, page);
    EXPECT_TRUE(view.IsLeaf());
    EXPECT_EQ(view.EntryCount(), 370);
    t.table->GetPageManager()->PutPage(page);
  }
  Put(t, 370);
  // After the split the root becomes an inner page with one entry per child leaf.
  EXPECT_EQ(t.Index("BYN")->RootPageNo(), root);  // the root keeps its number
  TKestrinBTreePage view = PageView(t, root, page);
  EXPECT_FALSE(view.IsLeaf());
  ASSERT_EQ(view.EntryCount(), 2);
  int32_t leftNo = view.ChildPageNo(0), rightNo = view.ChildPageNo(1);
  t.table->GetPageManager()->PutPage(page);
  TKestrinPage *lp, *rp;
  TKestrinBTreePage left = PageView(t, leftNo, lp), right = PageView(t, rightNo, rp);
  // The 371 keys divide as 185 and 186; the two leaves link to each other and have no outer
  // neighbours, shown by -1.
  EXPECT_EQ(left.EntryCount(), 185);
  EXPECT_EQ(right.EntryCount(), 186);
  EXPECT_EQ(left.RightPageNo(), rightNo);
  EXPECT_EQ(right.LeftPageNo(), leftNo);
  EXPECT_EQ(left.LeftPageNo(), -1);
  EXPECT_EQ(right.RightPageNo(), -1);
  t.table->GetPageManager()->PutPage(lp);
  t.table->GetPageManager()->PutPage(rp);
  // CheckIntegrity throws on a damaged tree (see code 20028 below), so reaching the next line
  // means the split left a consistent tree.
  t.Index("BYN")->CheckIntegrity(0);
}

TEST(BTree, DeletingEverythingLeavesAnEmptyRootInPlace) {
  TTestTable t = IntTable();
  std::vector<TKestrinRecordID> ids;
  // 7919 and 3000 share no factor, so (i * 7919) % 3000 gives each value from 0 to 2999 once, in
  // scrambled order.
  for (int i = 0; i < 3000; ++i) ids.push_back(Put(t, (i * 7919) % 3000));
  int32_t root = t.Index("BYN")->RootPageNo();
  for (size_t i = 0; i < ids.size(); ++i) {
    // (i * 31) % 3000 is also a permutation, so each record is deleted exactly once and in a
    // different order from its insertion, which drives merges across the tree.
    ASSERT_TRUE(t.Delete(ids[(i * 31) % ids.size()]));
    // The tree is checked every 500 deletes so that states in the middle of merging are covered
    // too.
    if (i % 500 == 0) t.Index("BYN")->CheckIntegrity(0);
  }
  EXPECT_EQ(t.Index("BYN")->RootPageNo(), root);
  TKestrinPage* page;
  TKestrinBTreePage view = PageView(t, root, page);
  EXPECT_EQ(view.EntryCount(), 0);
  t.table->GetPageManager()->PutPage(page);
  // Merges gave every other page back.
  EXPECT_EQ(t.table->GetPageManager()->GetPageCount(), 1);
  EXPECT_TRUE(t.Walk("BYN", true).empty());
  // Only emptying the index returns it to no pages at all.
  t.table->EmptyAllIndexes(0);
  EXPECT_EQ(t.table->IndexDefs().GetIndexDefByName("BYN")->RootPageNo, -1);
  EXPECT_EQ(t.table->GetPageManager()->GetPageCount(), 0);
}

TEST(BTree, DuplicatesAcrossLeavesAreDeletedByRecordId) {
  TTestTable t = IntTable();
  std::vector<TKestrinRecordID> ids;
  // Every i divisible by 3 gets key 42, giving 667 equal keys, more than one leaf holds; all other
  // keys are distinct.
  for (int i = 0; i < 2000; ++i) ids.push_back(Put(t, i % 3 == 0 ? 42 : i));
  // A record in the middle of the run of 42s.
  TKestrinRecordID victim = ids[999];
  t.Edit(victim);
  ASSERT_EQ(t.Int("N"), 42);
  ASSERT_TRUE(t.Delete(victim));
  std::vector<TKestrinRecordID> order = t.Walk("BYN", true);
  EXPECT_EQ(order.size(), 1999u);
  EXPECT_EQ(std::count(order.begin(), order.end(), victim), 0);
  t.Index("BYN")->CheckIntegrity(0);
  // Deleting an entry that is not there is an error and changes nothing.
  EXPECT_EQ(CodeOf([&] { t.Index("BYN")->DeleteRecord(0, t.buffer.data(), victim); }), 20027);
  EXPECT_EQ(t.Walk("BYN", true).size(), 1999u);
}

TEST(BTree, DescendingAndCaseInsensitiveOrder) {
  // DN orders N descending; CI and UCI order S ignoring case, and UCI is also unique.
  TTestTable t({{"N", aftInteger}, {"S", aftString, 10}},
               {{"DN", {"N DESC"}}, {"CI", {"S NOCASE"}}, {"UCI", {"S NOCASE"}, true}});
  auto put = [&](const int32_t* n, const char* s) {
    t.Clear();
    if (n) t.SetInt("N", *n);
    if (s) t.SetText("S", s);
    t.table->InsertRecord(t.cursor);
  };
  int32_t one = 1, two = 2, three = 3;
  put(&two, "abc");
  put(nullptr, "b");
  put(&three, "ABD");
  put(&one, nullptr);
  auto values = [&](const std::string& index, bool forward) {
    std::vector<std::string> out;
    t.cursor.IndexID = t.IndexID(index);
    // BeforeFirst or AfterLast places the cursor at the end the walk starts from; it then steps
    // with grmNext or grmPrior until the result is no longer grrOK.
    t.cursor.BeforeFirst = forward;
    t.cursor.AfterLast = !forward;
    while (t.table->GetRecordBuffer(t.cursor, forward ? grmNext : grmPrior) == grrOK)
      out.push_back(index == "DN" ? (t.IsNull("N") ? "null" : std::to_string(t.Int("N")))
                                  : (t.IsNull("S") ? "null" : t.Text("S")));
    return out;
  };
  // In descending order the null N comes after 1 going forward and first going backward.
  EXPECT_EQ(values("DN", true), (std::vector<std::string>{"3", "2", "1", "null"}));
  EXPECT_EQ(values("DN", false), (std::vector<std::string>{"null", "1", "2", "3"}));
  // Ignoring case, "abc" comes before "ABD" and both before "b"; the null S comes first.
  EXPECT_EQ(values("CI", true), (std::vector<std::string>{"null", "abc", "ABD", "b"}));
  t.Clear();
  t.SetText("S", "ABC");
  // "ABC" equals the stored "abc" when case is ignored, so the unique index refuses it, while
  // "ABCD" matches no key.
  EXPECT_FALSE(t.Index("UCI")->CanInsertRecord(0, t.buffer.data()));
  t.SetText("S", "ABCD");
  EXPECT_TRUE(t.Index("UCI")->CanInsertRecord(0, t.buffer.data()));
}

TEST(BTree, RecordNumbersInIndexOrder) {
  TTestTable t = IntTable();
  // On an empty index any record-number lookup fails with code 20074.
  EXPECT_EQ(CodeOf([&] {
              TKestrinRecordID id;
              t.Index("BYN")->GetRecordIDByRecNo(0, nullptr, id, 1);
            }),
            20074);
  // Keys go in from 999 down to 0, so index order is the reverse of insertion order.
  for (int i = 0; i < 1000; ++i) Put(t, 999 - i);
  std::vector<TKestrinRecordID> order = t.Walk("BYN", true);
  TKestrinBTreeIndex* index = t.Index("BYN");
  // Record numbers start at 1: number n is order[n - 1]. The set covers both ends and points in
  // the middle.
  for (int64_t n : {1, 2, 371, 500, 999, 1000}) {
    TKestrinRecordID id;
    index->GetRecordIDByRecNo(0, nullptr, id, n);
    EXPECT_EQ(id, order[n - 1]);
    t.Edit(id);
    // The reverse lookup needs the record's key, which is why Edit loads its buffer first.
    EXPECT_EQ(index->GetRecNoByRecordID(0, id, t.buffer.data(), nullptr), n);
  }
  // 0 and 1001 lie outside 1..1000 and fail with code 20075.
  for (int64_t bad : {0, 1001}) {
    TKestrinRecordID id;
    EXPECT_EQ(CodeOf([&] { index->GetRecordIDByRecNo(0, nullptr, id, bad); }), 20075);
  }
  // Through the table data with the index applied.
  t.cursor.IndexID = t.IndexID("BYN");
  t.table->SetRecNo(t.cursor, 10);
  EXPECT_EQ(t.cursor.RecordID, order[9]);
  EXPECT_EQ(t.table->GetRecNo(t.cursor), 10);
  // Under an active bitmap only its records count.
  TKestrinRecordBitmap bitmap;
  bitmap.Active = true;
  // The bitmap holds order[0], order[2], order[4] and so on, so record number 3 under it is
  // order[4].
  for (size_t i = 0; i < order.size(); i += 2) bitmap.Add(order[i]);
  TKestrinRecordID id;
  index->GetRecordIDByRecNo(0, &bitmap, id, 3);
  EXPECT_EQ(id, order[4]);
  t.Edit(order[4]);
  EXPECT_EQ(index->GetRecNoByRecordID(0, order[4], t.buffer.data(), &bitmap), 3);
}

TEST(BTree, UpdateWithoutKeyChangeLeavesTheTreeAlone) {
  TTestTable t = IntTable();
  std::vector<TKestrinRecordID> ids;
  for (int i = 0; i < 400; ++i) ids.push_back(Put(t, i, "x"));
  // A snapshot joins the full 4096 bytes of every page from 0 to MaxPageNo.
  TKestrinMemoryPageManager& pm = t.table->MemoryPageManager();
  auto snapshot = [&] {
    std::vector<uint8_t> bytes;
    for (int32_t no = 0; no <= pm.MaxPageNo(); ++no) {
      TKestrinPage* page = pm.GetPage(0, no);
      bytes.insert(bytes.end(), page->PageBuffer, page->PageBuffer + 4096);
      pm.PutPage(page);
    }
    return bytes;
  };
  std::vector<uint8_t> before = snapshot();
  // S is not part of BYN, so updating it alone must leave every index page byte for byte as it
  // was.
  t.Edit(ids[200]);
  t.SetText("S", "changed");
  ASSERT_TRUE(t.Update());
  EXPECT_EQ(snapshot(), before);
  t.Edit(ids[200]);
  EXPECT_EQ(t.Text("S"), "changed");
  // 1000 is greater than every key from 0 to 399, so the record moves to the end of the walk.
  t.SetInt("N", 1000);
  ASSERT_TRUE(t.Update());
  EXPECT_EQ(t.Walk("BYN", true).back(), ids[200]);
}

// Conditions against a plain sorted model, through the scan and the
// estimate.
TEST(BTree, ConditionalScansMatchTheModel) {
  TTestTable t = IntTable();
  std::vector<int32_t> values;
  for (int i = 0; i < 3000; ++i) {
    int32_t v = (i * 37) % 1000;  // each value three times
    values.push_back(v);
    Put(t, v);
  }
  std::sort(values.begin(), values.end());
  TKestrinBTreeIndex* index = t.Index("BYN");
  // The bounds are full record buffers, because keys are taken from a record laid out like
  // t.buffer.
  std::vector<uint8_t> low(t.buffer.size()), high(t.buffer.size());
  // Only N is set in the bound record; the rest of it is cleared.
  auto keyBuffer = [&](std::vector<uint8_t>& b, int32_t v) {
    t.Clear();
    t.SetInt("N", v);
    b = t.buffer;
  };
  // Some cases match nothing: a start of 500 with an end below 400, equality with 1000, and
  // greater than 999, since values only run from 0 to 999.
  struct Case {
    TKestrinSearchCondition startType;
    int32_t start;
    TKestrinSearchCondition endType;  // scNone: no end condition
    int32_t end;
  } cases[] = {
      {scEqual, 500, scNone, 0},        {scGreater, 990, scNone, 0},     {scGreaterEqual, 0, scNone, 0},
      {scLower, 3, scNone, 0},          {scLowerEqual, 3, scNone, 0},    {scGreaterEqual, 100, scLowerEqual, 120},
      {scGreater, 100, scLower, 120},   {scGreaterEqual, 500, scLower, 400}, {scEqual, 1000, scNone, 0},
      {scGreater, 999, scNone, 0},
  };
  // The model predicate; scNone, or any other type, accepts every value.
  auto matches = [](TKestrinSearchCondition type, int32_t bound, int32_t v) {
    switch (type) {
      case scEqual: return v == bound;
      case scLower: return v < bound;
      case scGreater: return v > bound;
      case scLowerEqual: return v <= bound;
      case scGreaterEqual: return v >= bound;
      default: return true;
    }
  };
  for (const Case& c : cases) {
    keyBuffer(low, c.start);
    keyBuffer(high, c.end);
    TKestrinScanSearchCondition start{c.startType, low.data(), 1, t.IndexID("BYN")};
    TKestrinScanSearchCondition end{c.endType, high.data(), 1, t.IndexID("BYN")};
    const TKestrinScanSearchCondition* endPtr = c.endType == scNone ? nullptr : &end;
    // The expected count comes from the sorted model; for example, from 100 through 120 gives 21
    // values, each three times, so 63.
    size_t expected = std::count_if(values.begin(), values.end(), [&](int32_t v) {
      return matches(c.startType, c.start, v) && (c.endType == scNone || matches(c.endType, c.end, v));
    });
    for (bool forward : {true, false}) {
      // A scan meets its start bound first: backward, that is the upper one.
      const TKestrinScanSearchCondition* first = forward || !endPtr ? &start : endPtr;
      const TKestrinScanSearchCondition* last = forward || !endPtr ? endPtr : &start;
      auto info = index->CreateSearchInfo();
      std::vector<int32_t> seen;
      TKestrinRecordID id;
      // The first call restarts the search; each later call continues from the state held in info.
      bool restart = true;
      while (index->FindRecord(0, restart, forward, first, last, nullptr, id, info.get())) {
        restart = false;
        t.Edit(id);
        seen.push_back(t.Int("N"));
      }
      EXPECT_EQ(seen.size(), expected) << int(c.startType) << " " << c.start << " " << forward;
      EXPECT_TRUE(forward ? std::is_sorted(seen.begin(), seen.end())
                          : std::is_sorted(seen.rbegin(), seen.rend()));
      // Only the start bound is checked value by value; the count check above covers the end
      // bound.
      for (int32_t v : seen) EXPECT_TRUE(matches(c.startType, c.start, v));
    }
    if (endPtr && expected > 100) {
      int64_t estimate = index->GetApproxRangeRecordCount(0, start, end, 3000);
      EXPECT_NEAR(estimate, static_cast<int64_t>(expected), 30) << c.start;
    }
  }
  auto info = index->CreateSearchInfo();
  TKestrinRecordID id;
  keyBuffer(low, 1);
  TKestrinScanSearchCondition eq{scEqual, low.data(), 1, t.IndexID("BYN")};
  // With a fresh info object, the first search from the start finds the record with key 1.
  ASSERT_TRUE(index->FindRecord(0, true, true, &eq, nullptr, nullptr, id, info.get()));
  // Restarting again with the same info object fails with code 20078, and searching with no info
  // at all fails with code 20077.
  EXPECT_EQ(CodeOf([&] { index->FindRecord(0, true, true, &eq, nullptr, nullptr, id, info.get()); }), 20078);
  EXPECT_EQ(CodeOf([&] { index->FindRecord(0, true, true, &eq, nullptr, nullptr, id, nullptr); }), 20077);
}

TEST(BTree, IntegrityCheckFindsDisorder) {
  TTestTable t = IntTable();
  for (int i = 0; i < 10; ++i) Put(t, i);
  TKestrinBTreeIndex* index = t.Index("BYN");
  index->CheckIntegrity(0);
  TKestrinPage* page;
  TKestrinBTreePage view = PageView(t, index->RootPageNo(), page);
  // The keys of entries 2 and 7 in the single leaf are swapped in place, breaking the order. The
  // page is put back so that the check reads the damaged bytes.
  std::swap_ranges(view.GetPKey(2), view.GetPKey(2) + view.EntrySize(), view.GetPKey(7));
  t.table->GetPageManager()->PutPage(page);
  EXPECT_EQ(CodeOf([&] { index->CheckIntegrity(0); }), 20028);
}

// A damaged tree, a path deeper than a key path holds and an impossible
// key size are refused with codes of their own.
TEST(BTree, DamageAndImpossibleShapesHaveTheirOwnCodes) {
  TTestTable t = IntTable();
  // 371 keys make the root an inner page, as the split test shows.
  for (int i = 0; i < 371; ++i) Put(t, i);
  TKestrinBTreeIndex* index = t.Index("BYN");
  TKestrinPage* page;
  {
    TKestrinBTreePage root = PageView(t, index->RootPageNo(), page);
    ASSERT_FALSE(root.IsLeaf());
    // InitAsRoot refuses both 0 and 65536 with code 30407.
    EXPECT_EQ(CodeOf([&] { root.InitAsRoot(0); }), 30407);
    EXPECT_EQ(CodeOf([&] { root.InitAsRoot(65536); }), 30407);
    // A root with no entries cannot guide an insert, so the next insert fails with code 30405.
    root.SetEntryCount(0);
    t.table->GetPageManager()->PutPage(page);
  }
  EXPECT_EQ(CodeOf([&] { index->InsertRecord(0, t.buffer.data(), TKestrinRecordID{999, 0}); }), 30405);

  TKestrinKeyPath path;
  // The path is filled to MaxLevels, so one more level is refused with code 30406.
  for (int32_t level = 0; level < TKestrinKeyPath::MaxLevels; ++level) path.AddItem(level, 0, 1);
  EXPECT_EQ(CodeOf([&] { path.AddItem(99, 0, 1); }), 30406);
}

TEST(BTree, AddingAnIndexBuildsItFromTheRecords) {
  TTestTable t({{"N", aftInteger}, {"S", aftString, 10}}, {});
  for (int i = 0; i < 500; ++i) {
    t.Clear();
    // 13 and 500 share no factor, so N takes each value from 0 to 499 once; the 124th record in
    // index order therefore has N = 123.
    t.SetInt("N", (i * 13) % 500);
    t.table->InsertRecord(t.cursor);
  }
  TKestrinIndexDef def;
  def.Name = "LATE";
  def.SetColumnCount(1);
  def.GetIndexColumn(0)->Name = "N";
  // AddIndex builds the index from the 500 records already stored; adding the same name again
  // fails with code 20022.
  t.table->AddIndex(t.cursor, def);
  EXPECT_EQ(CodeOf([&] { t.table->AddIndex(t.cursor, def); }), 20022);
  t.Index("LATE")->CheckIntegrity(0);
  std::vector<TKestrinRecordID> order = t.Walk("LATE", true);
  ASSERT_EQ(order.size(), 500u);
  t.Edit(order[123]);
  EXPECT_EQ(t.Int("N"), 123);
  def.Name = "BAD";
  def.GetIndexColumn(0)->Name = "MISSING";
  // A column that does not exist fails with code 20043 and leaves no definition behind.
  EXPECT_EQ(CodeOf([&] { t.table->AddIndex(t.cursor, def); }), 20043);
  EXPECT_FALSE(t.table->IndexDefs().IsIndexExists("BAD"));
  t.table->DeleteIndex(t.cursor, "LATE");
  // Dropping the only index frees all of its pages; dropping it again fails with code 20021.
  EXPECT_EQ(t.table->GetPageManager()->GetPageCount(), 0);
  EXPECT_EQ(CodeOf([&] { t.table->DeleteIndex(t.cursor, "LATE"); }), 20021);
}

// Building an index over existing records must give, page for page and
// under the same page numbers, the tree that inserting them one by one
// gives: the order of equal keys is the one the inserts leave.  Keys: text
// with case variants, Cyrillic letters, punctuation and nulls, many of
// them equal, over three levels.
TEST(BTree, BuildingOverRecordsGivesTheTreeOfOneByOneInserts) {
  const std::vector<TFieldSpec> fields = {{"N", aftInteger}, {"S", aftString, 40}};
  const char* pieces[] = {"a", "A", "b", "\xE0", "\xC0", "\xB8", "l\xB7", "&#4", "-", " "};
  for (const std::vector<std::string>& columns :
       std::vector<std::vector<std::string>>{{"S NOCASE", "N DESC"}, {"S"}, {"N", "S"}, {"S DESC"}}) {
    SCOPED_TRACE(columns[0]);
    TTestTable inserted(fields, {{"I", columns}}), built(fields, {});
    uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
      // This fixed linear congruential sequence puts the same rows into both tables in the same
      // order.
      seed = seed * 1103515245u + 12345u;
      std::string text;
      // Each text has 0 to 3 pieces, each chosen by a different group of three seed bits, taken
      // mod 10.
      for (uint32_t k = 0, n = (seed >> 8) % 4; k < n; ++k) text += pieces[(seed >> (12 + 3 * k)) % 10];
      for (TTestTable* t : {&inserted, &built}) {
        t->Clear();
        // S stays null whenever the top four seed bits are zero, so about one row in sixteen has
        // no text.
        if ((seed >> 28) != 0) t->SetText("S", text);
        // N takes only 50 values, so there are many equal keys.
        t->SetInt("N", static_cast<int32_t>((seed >> 16) % 50));
        t->Insert();
      }
    }
    TKestrinIndexDef def;
    def.Name = "I";
    def.SetColumnCount(static_cast<int32_t>(columns.size()));
    for (size_t c = 0; c < columns.size(); ++c) {
      TKestrinIndexColumn* column = def.GetIndexColumn(static_cast<int32_t>(c));
      // The column name is the text before the first space; DESC and NOCASE set the flags.
      column->Name = columns[c].substr(0, columns[c].find(' '));
      column->Descending = columns[c].find(" DESC") != std::string::npos;
      column->CaseInsensitive = columns[c].find(" NOCASE") != std::string::npos;
    }
    built.table->AddIndex(built.cursor, def);
    built.Index("I")->CheckIntegrity(0);
    EXPECT_EQ(built.Walk("I", true), inserted.Walk("I", true));
    // Both trees are walked depth first from the same root number, level 1 being the root, and
    // each page is compared under the same page number.
    std::vector<std::pair<int32_t, int>> pending = {{inserted.Index("I")->RootPageNo(), 1}};
    ASSERT_EQ(built.Index("I")->RootPageNo(), pending[0].first);
    int depth = 0;
    while (!pending.empty()) {
      auto [no, level] = pending.back();
      pending.pop_back();
      depth = std::max(depth, level);
      TKestrinPage *a, *b;
      TKestrinBTreePage left = PageView(inserted, no, a), right = PageView(built, no, b);
      // Only the header and the used entries are compared; bytes past the last entry may differ.
      int32_t used = TKestrinBTreePage::HeaderSize + left.EntryCount() * left.EntrySize();
      EXPECT_EQ(std::memcmp(left.GetPKey(0) - TKestrinBTreePage::HeaderSize,
                            right.GetPKey(0) - TKestrinBTreePage::HeaderSize, static_cast<size_t>(used)),
                0)
          << "page " << no;
      if (!left.IsLeaf())
        for (int32_t e = 0; e < left.EntryCount(); ++e) pending.push_back({left.ChildPageNo(e), level + 1});
      inserted.table->GetPageManager()->PutPage(a);
      built.table->GetPageManager()->PutPage(b);
    }
    // At least three levels ensure that inner pages below the root are compared too.
    EXPECT_GE(depth, 3);
  }
}

}  // namespace
}  // namespace kestrin::storage_test
