// A seeded random mix of inserts, updates and deletes - refused ones
// included - on a table with a unique integer index, a non-unique
// case-insensitive string index and a descending index.  After every step
// each index is compared with a plain model of the table: order both ways,
// counts, record numbers and key searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "platform/Collation.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

namespace kestrin::storage_test {
namespace {

struct TRow {
  std::optional<int32_t> id;
  std::string title;  // "" = null
  int32_t score;
};

// The slot of a record id (copied out of the packed record).
int32_t Slot(const TKestrinRecordID& id) { return id.PageNo; }

class RandomStorage : public ::testing::Test {
 protected:
  RandomStorage()
      : t({{"ID", aftInteger}, {"TITLE", aftString, 120}, {"SCORE", aftInteger}},
          {{"UID", {"ID"}, true}, {"TITLE", {"TITLE NOCASE"}}, {"SCORE", {"SCORE DESC"}}},
          [](TKestrinConstraintDefs& defs) {
            auto* unique = defs.AddUnique();
            unique->Name = "UID";
            unique->Columns.push_back({"ID", -1});
          }) {}

  void Fill(const TRow& row) {
    t.Clear();
    if (row.id) t.SetInt("ID", *row.id);
    if (!row.title.empty()) t.SetText("TITLE", row.title);
    t.SetInt("SCORE", row.score);
  }

  TRow RandomRow() {
    static const char* words[] = {"naruto", "Naruto", "NARUTO", "bleach", "Bleach", "one piece",
                                  "k-on!",  "\xC5\xEB\xEA\xE8", "\xE5\xEB\xEA\xE8", "a", "A", "zeta"};
    TRow row;
    if (rng() % 50 != 0) row.id = static_cast<int32_t>(rng() % 400);
    if (rng() % 20 != 0) {
      row.title = words[rng() % std::size(words)];
      if (rng() % 2) row.title += " " + std::to_string(rng() % 5);
      // Long titles make the tree three levels deep with a few hundred rows.
      row.title += std::string(rng() % 100, 'x');
    }
    row.score = static_cast<int32_t>(rng() % 50) - 25;
    return row;
  }

  bool Duplicate(const std::optional<int32_t>& id, int32_t except) const {
    for (auto& [slot, row] : model)
      if (slot != except && row.id == id) return true;
    return false;
  }

  // Orders of the three indexes on model rows.
  static int CompareID(const TRow& a, const TRow& b) {
    if (!a.id || !b.id) return a.id ? 1 : (b.id ? -1 : 0);
    return *a.id < *b.id ? -1 : (*a.id > *b.id);
  }
  static int CompareTitle(const TRow& a, const TRow& b) {
    if (a.title.empty() || b.title.empty()) return a.title.empty() ? (b.title.empty() ? 0 : -1) : 1;
    int c = platform::CompareAnsi(a.title, b.title, true);
    return c < 0 ? -1 : (c > 0);
  }
  static int CompareScore(const TRow& a, const TRow& b) { return a.score > b.score ? -1 : (a.score < b.score); }

  void Step() {
    int op = rng() % 10;
    std::vector<int32_t> slots;
    for (auto& [slot, row] : model) slots.push_back(slot);
    if (op < 5 || slots.empty()) {
      TRow row = RandomRow();
      Fill(row);
      bool refused = Duplicate(row.id, -1);
      if (refused) {
        EXPECT_EQ(CodeOf([&] { t.Insert(); }), 30320);
        ++refusals;
      } else {
        TKestrinRecordID id = t.Insert();
        model[Slot(id)] = row;
      }
    } else if (op < 8) {
      int32_t slot = slots[rng() % slots.size()];
      t.Edit({slot, 0});
      TRow row = model[slot];
      switch (rng() % 3) {
        case 0: row.id = rng() % 30 ? std::optional<int32_t>(rng() % 400) : std::nullopt; break;
        case 1: row.title = RandomRow().title; break;
        default: row.score = static_cast<int32_t>(rng() % 50) - 25; break;
      }
      Fill(row);
      if (Duplicate(row.id, slot)) {
        EXPECT_EQ(CodeOf([&] { t.Update(); }), 30320);
        ++refusals;
      } else {
        ASSERT_TRUE(t.Update());
        model[slot] = row;
      }
    } else {
      int32_t slot = slots[rng() % slots.size()];
      if (rng() % 10 == 0) {
        // A slot that holds no record cannot be deleted.
        int32_t gone = slot + 100000;
        EXPECT_FALSE(t.Delete({gone, 0}));
        ++refusals;
      } else {
        ASSERT_TRUE(t.Delete({slot, 0}));
        model.erase(slot);
      }
    }
  }

  void CheckIndex(const std::string& name, int (*compare)(const TRow&, const TRow&)) {
    SCOPED_TRACE(name);
    TKestrinBTreeIndex* index = t.Index(name);
    std::vector<TKestrinRecordID> forward = t.Walk(name, true);
    std::vector<TKestrinRecordID> backward = t.Walk(name, false);
    ASSERT_EQ(forward.size(), model.size());
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(forward, backward);
    std::set<int32_t> seen;
    for (size_t i = 0; i < forward.size(); ++i) {
      ASSERT_TRUE(model.count(Slot(forward[i])));
      seen.insert(Slot(forward[i]));
      if (i > 0) {
        ASSERT_LE(compare(model[Slot(forward[i - 1])], model[Slot(forward[i])]), 0) << i;
      }
    }
    ASSERT_EQ(seen.size(), model.size());
    if (model.empty()) return;
    // Record numbers of a few records, both ways.
    for (int k = 0; k < 3; ++k) {
      size_t at = rng() % forward.size();
      Fill(model[Slot(forward[at])]);
      EXPECT_EQ(index->GetRecNoByRecordID(0, forward[at], t.buffer.data(), nullptr), static_cast<int64_t>(at + 1));
      TKestrinRecordID id;
      index->GetRecordIDByRecNo(0, nullptr, id, static_cast<int64_t>(at + 1));
      EXPECT_EQ(id, forward[at]);
    }
    // A step from any record (found again by its key) lands on its neighbour.
    for (bool next : {true, false}) {
      size_t at = rng() % forward.size();
      t.cursor.IndexID = t.IndexID(name);
      t.cursor.RecordID = forward[at];
      t.cursor.BeforeFirst = t.cursor.AfterLast = false;
      TKestrinGetRecordResult result = t.table->GetRecordBuffer(t.cursor, next ? grmNext : grmPrior);
      t.cursor.IndexID = -1;
      bool edge = next ? at + 1 == forward.size() : at == 0;
      EXPECT_EQ(result, edge ? (next ? grrEOF : grrBOF) : grrOK);
      if (!edge) {
        EXPECT_EQ(t.cursor.RecordID, forward[next ? at + 1 : at - 1]);
      }
    }
    // An equality search finds exactly the records with an equal key.
    const TRow& probe = model[Slot(forward[rng() % forward.size()])];
    Fill(probe);
    std::vector<uint8_t> key = t.buffer;
    TKestrinScanSearchCondition equal{scEqual, key.data(), 1, t.IndexID(name)};
    auto info = index->CreateSearchInfo();
    TKestrinRecordID id;
    size_t found = 0;
    for (bool restart = true; index->FindRecord(0, restart, true, &equal, nullptr, nullptr, id, info.get());
         restart = false) {
      ASSERT_EQ(compare(model[Slot(id)], probe), 0);
      ++found;
    }
    size_t expected = std::count_if(model.begin(), model.end(), [&](auto& m) { return compare(m.second, probe) == 0; });
    EXPECT_EQ(found, expected);
  }

  void CheckAll() {
    ASSERT_EQ(t.table->InternalGetRecordCount(), static_cast<int64_t>(model.size()));
    CheckIndex("UID", CompareID);
    CheckIndex("TITLE", CompareTitle);
    CheckIndex("SCORE", CompareScore);
    // The unique index answers which keys are free.
    TRow probe{static_cast<int32_t>(rng() % 400), "", 0};
    Fill(probe);
    EXPECT_EQ(t.Index("UID")->CanInsertRecord(0, t.buffer.data()), !Duplicate(probe.id, -1));
  }

  TTestTable t;
  std::mt19937 rng{20261213};
  std::map<int32_t, TRow> model;  // slot -> row
  int refusals = 0;
};

TEST_F(RandomStorage, EveryIndexFollowsTheModel) {
  for (int step = 0; step < 2500; ++step) {
    SCOPED_TRACE(step);
    Step();
    CheckAll();
    if (HasFatalFailure()) return;
    if (step % 250 == 0)
      for (const char* name : {"UID", "TITLE", "SCORE"}) t.Index(name)->CheckIntegrity(0);
  }
  EXPECT_GT(refusals, 50);
  EXPECT_GT(model.size(), 100u);
  for (const char* name : {"UID", "TITLE", "SCORE"}) t.Index(name)->CheckIntegrity(0);
  // Deleting everything that is left empties every index.
  while (!model.empty()) {
    ASSERT_TRUE(t.Delete({model.begin()->first, 0}));
    model.erase(model.begin());
  }
  CheckAll();
  EXPECT_EQ(t.table->GetPageManager()->GetPageCount(), 3);  // one empty root each
}

}  // namespace
}  // namespace kestrin::storage_test
