// Restricted views: a cursor with a filter, a range or a distinct clause
// sees, counts and numbers only its records, in its order, and keeps doing
// so while it inserts, updates and deletes records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/db/storage/search/test_search_fixture.h"

namespace kestrin::storage_test {
namespace {

// 60 records: ID 0..59, GRP = ID mod 10 under an index, N = ID.
class RestrictedView : public ::testing::Test {
 protected:
  RestrictedView() : t({{"ID", aftInteger}, {"GRP", aftInteger}, {"N", aftInteger}}, {{"ByGrp", {"GRP"}}}) {
    for (int32_t i = 0; i < 60; ++i) Add(i, i % 10, i);
  }

  TKestrinRecordID Add(int32_t id, int32_t group, int32_t n) {
    t.Clear();
    t.SetInt("ID", id);
    t.SetInt("GRP", group);
    t.SetInt("N", n);
    return t.Insert();
  }
  int32_t Int(const std::string& field, const uint8_t* record) const { return IntOf(t, field, record); }

  // The records the view should show, from a walk nothing restricts.
  std::vector<TKestrinRecordID> Expected(const std::function<bool(const uint8_t*)>& visible) {
    std::vector<TKestrinRecordID> ids;
    for (const TRow& row : RowsInOrder(t, t.cursor.IndexID < 0 ? "" : "ByGrp"))
      if (visible(row.data.data())) ids.push_back(row.id);
    return ids;
  }
  // The records the cursor shows, walked forward; the cursor ends after the
  // last.
  std::vector<TKestrinRecordID> Shown() {
    std::vector<TKestrinRecordID> ids;
    t.cursor.SetPosition({});
    while (t.table->GetRecordBuffer(t.cursor, grmNext) == grrOK) ids.push_back(t.cursor.RecordID);
    return ids;
  }
  int64_t Position(const std::vector<TKestrinRecordID>& ids, const TKestrinRecordID& id) {
    return std::find(ids.begin(), ids.end(), id) - ids.begin() + 1;
  }

  TTestTable t;
};

TEST_F(RestrictedView, CountsAndNumbersFollowInsertsAndUpdates) {
  auto even = [&](const uint8_t* r) { return Int("N", r) % 2 == 0; };
  for (int32_t index : {-1, t.IndexID("ByGrp")}) {
    SCOPED_TRACE(index);
    TFakeSearchExpression filter(even);
    t.cursor.Filter = &filter;
    t.cursor.IndexID = index;
    t.cursor.RecordBitmap.Clear();
    std::vector<TKestrinRecordID> expected = Expected(even);
    EXPECT_EQ(t.table->GetRecordCount(t.cursor), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(Shown(), expected);
    t.table->SetRecNo(t.cursor, 5);
    EXPECT_EQ(t.cursor.RecordID, expected[4]);
    EXPECT_EQ(t.table->GetRecNo(t.cursor), 5);

    // A visible insert joins the view where its order puts it.
    TKestrinRecordID added = Add(100 + index, 3, 200);
    expected = Expected(even);
    EXPECT_EQ(t.cursor.RecordID, added);
    EXPECT_EQ(t.table->GetRecordCount(t.cursor), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(t.table->GetRecNo(t.cursor), Position(expected, added));
    EXPECT_EQ(t.cursor.RecordBitmap.Items, expected);

    // A hidden insert leaves the cursor where it stood.
    Add(101 + index, 4, 201);
    EXPECT_EQ(t.cursor.RecordID, added);
    EXPECT_EQ(t.table->GetRecordCount(t.cursor), static_cast<int64_t>(expected.size()));

    // An update that hides the record moves the cursor on to the next one.
    t.Edit(expected[2]);
    t.SetInt("N", 7);
    ASSERT_TRUE(t.Update());
    EXPECT_EQ(t.cursor.RecordID, expected[3]);
    expected = Expected(even);
    EXPECT_EQ(t.table->GetRecordCount(t.cursor), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(t.table->GetRecNo(t.cursor), 3);

    // An update that moves the record in the index order moves it in the view.
    TKestrinRecordID moved = expected[1];
    t.Edit(moved);
    t.SetInt("GRP", 9);
    ASSERT_TRUE(t.Update());
    expected = Expected(even);
    EXPECT_EQ(t.cursor.RecordBitmap.Items, expected);
    EXPECT_EQ(t.table->GetRecNo(t.cursor), Position(expected, moved));
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(t.table->GetRecNo(t.cursor), -1);
    EXPECT_EQ(filter.Returned, filter.Extracted);
    t.cursor.Filter = nullptr;
  }
}

TEST_F(RestrictedView, DeletingMovesToTheNextVisibleRecord) {
  auto third = [&](const uint8_t* r) { return Int("N", r) % 3 == 0; };
  TFakeSearchExpression filter(third);
  t.cursor.Filter = &filter;
  t.cursor.IndexID = t.IndexID("ByGrp");
  std::vector<TKestrinRecordID> expected = Expected(third);
  ASSERT_TRUE(t.Delete(expected[3]));
  EXPECT_EQ(t.cursor.RecordID, expected[4]);
  ASSERT_EQ(t.table->GetRecordBuffer(t.cursor, grmNext), grrOK);
  EXPECT_EQ(t.cursor.RecordID, expected[5]);
  // The last visible record's neighbour is the one before it.
  ASSERT_TRUE(t.Delete(expected.back()));
  EXPECT_EQ(t.cursor.RecordID, expected[expected.size() - 2]);
  EXPECT_EQ(t.table->GetRecordCount(t.cursor), static_cast<int64_t>(expected.size() - 2));
}

TEST_F(RestrictedView, RangeAndFilterStepBackToTheBeginning) {
  auto early = [&](const uint8_t* r) { return Int("N", r) < 40; };
  TFakeSearchExpression filter(early);
  t.cursor.Filter = &filter;
  t.cursor.IndexID = t.IndexID("ByGrp");
  t.cursor.Range.Applied = true;
  t.cursor.Range.StartKey = ValueBuffer(t, {{"GRP", 3}});
  t.cursor.Range.EndKey = ValueBuffer(t, {{"GRP", 6}});
  t.cursor.Range.EndExclusive = true;
  std::vector<TKestrinRecordID> expected =
      Expected([&](const uint8_t* r) { return early(r) && Int("GRP", r) >= 3 && Int("GRP", r) < 6; });
  ASSERT_EQ(expected.size(), 12u);
  EXPECT_EQ(Shown(), expected);
  t.cursor.SetPosition({});
  ASSERT_EQ(t.table->GetRecordBuffer(t.cursor, grmNext), grrOK);
  EXPECT_EQ(t.cursor.RecordID, expected.front());
  EXPECT_EQ(t.table->GetRecordBuffer(t.cursor, grmPrior), grrBOF);
  EXPECT_TRUE(t.cursor.BeforeFirst);
  ASSERT_EQ(t.table->GetRecordBuffer(t.cursor, grmNext), grrOK);
  EXPECT_EQ(t.cursor.RecordID, expected.front());

  // Visibility of the buffer: both range ends and the dataset's callback.
  struct Case {
    int32_t group, n;
    bool startExclusive;
    bool visible;
  } cases[] = {{3, 2, false, true}, {3, 2, true, false}, {6, 2, false, false},
               {5, 2, false, true}, {5, 45, false, false}, {2, 2, false, false}};
  for (const Case& c : cases) {
    t.cursor.Range.StartExclusive = c.startExclusive;
    t.Clear();
    t.SetInt("GRP", c.group);
    t.SetInt("N", c.n);
    EXPECT_EQ(t.table->IsRecordVisible(t.cursor), c.visible) << c.group << "/" << c.n;
  }
  t.cursor.Range.StartExclusive = false;
  t.cursor.AcceptRecord = [&](const uint8_t* r) { return Int("GRP", r) != 4; };
  EXPECT_FALSE(t.table->IsRecordVisible(t.cursor));
  t.SetInt("GRP", 4);
  EXPECT_FALSE(t.table->IsRecordVisible(t.cursor));
  t.cursor.RecordBitmap.Active = false;
  EXPECT_EQ(t.table->GetRecordCount(t.cursor), 8);
}

TEST_F(RestrictedView, DistinctShowsTheFirstRecordOfEachKey) {
  t.cursor.IndexID = t.IndexID("ByGrp");
  t.cursor.Distinct.Applied = true;
  t.cursor.Distinct.ColumnCount = 1;
  std::vector<TKestrinRecordID> shown = Shown();
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(t.table->GetRecordCount(t.cursor), 10);
  std::vector<TRow> all = RowsInOrder(t, "ByGrp");
  for (int32_t group = 0; group < 10; ++group) EXPECT_EQ(shown[group], all[group * 6].id);

  // Stepping by search from a record skips the rest of its key.
  t.cursor.SetPosition({all[0].id, false, false});
  TKestrinRecordID next;
  ASSERT_TRUE(t.table->FindRecord(t.cursor, nullptr, nullptr, nullptr, next, true, false));
  EXPECT_EQ(next, all[6].id);

  // The buffer against the record shown before it.
  t.buffer = all[7].data;
  t.cursor.Distinct.PreviousRecord = all[6].data;
  EXPECT_FALSE(t.table->IsRecordInDistinct(t.cursor));
  t.cursor.Distinct.PreviousRecord = all[5].data;
  EXPECT_TRUE(t.table->IsRecordInDistinct(t.cursor));
}

// Random inserts, updates and deletes through a cursor with a filter and a
// range: after each, the kept list equals a list built from scratch and the
// cursor stands on a record of the view (or before the first).
TEST_F(RestrictedView, TheListStaysRightThroughRandomChanges) {
  auto visible = [&](const uint8_t* r) { return Int("N", r) % 3 != 0 && Int("GRP", r) >= 2 && Int("GRP", r) <= 7; };
  for (int32_t index : {-1, t.IndexID("ByGrp")}) {
    SCOPED_TRACE(index);
    TFakeSearchExpression filter([&](const uint8_t* r) { return Int("N", r) % 3 != 0; });
    t.cursor.Filter = &filter;
    t.cursor.IndexID = index;
    t.cursor.Range = {};
    if (index >= 0) {
      t.cursor.Range.Applied = true;
      t.cursor.Range.StartKey = ValueBuffer(t, {{"GRP", 2}});
      t.cursor.Range.EndKey = ValueBuffer(t, {{"GRP", 7}});
    }
    auto inView = [&](const uint8_t* r) { return index < 0 ? Int("N", r) % 3 != 0 : visible(r); };
    t.cursor.RecordBitmap.Clear();
    std::mt19937 rng(static_cast<uint32_t>(index + 5));
    for (int step = 0; step < 300; ++step) {
      std::vector<TKestrinRecordID> shown = Expected(inView);
      ASSERT_EQ(t.table->GetRecordCount(t.cursor), static_cast<int64_t>(shown.size()));
      int op = static_cast<int>(rng() % 3);
      if (op == 0 || shown.empty()) {
        Add(1000 + step, static_cast<int32_t>(rng() % 10), static_cast<int32_t>(rng() % 100));
      } else {
        TKestrinRecordID target = shown[rng() % shown.size()];
        if (op == 1) {
          t.Edit(target);
          t.SetInt("GRP", static_cast<int32_t>(rng() % 10));
          t.SetInt("N", static_cast<int32_t>(rng() % 100));
          ASSERT_TRUE(t.Update());
        } else {
          ASSERT_TRUE(t.Delete(target));
        }
      }
      std::vector<TKestrinRecordID> expected = Expected(inView);
      ASSERT_TRUE(t.cursor.RecordBitmap.Active);
      ASSERT_EQ(t.cursor.RecordBitmap.Items, expected) << "step " << step << " op " << op;
      if (!t.cursor.BeforeFirst) {
        ASSERT_NE(std::find(expected.begin(), expected.end(), t.cursor.RecordID), expected.end()) << step;
      }
    }
    t.cursor.Filter = nullptr;
  }
}

TEST_F(RestrictedView, ARecordLeavingTheViewCannotBeReadAsCurrent) {
  auto small = [&](const uint8_t* r) { return Int("N", r) < 30; };
  TFakeSearchExpression filter(small);
  t.cursor.Filter = &filter;
  std::vector<TKestrinRecordID> expected = Expected(small);
  t.cursor.SetPosition({expected[0], false, false});
  ASSERT_EQ(t.table->GetRecordBuffer(t.cursor, grmCurrent), grrOK);
  t.cursor.SetPosition({{40, 0}, false, false});
  EXPECT_EQ(t.table->GetRecordBuffer(t.cursor, grmCurrent), grrError);
  EXPECT_EQ(t.table->GetRecNo(t.cursor), -1);
}

}  // namespace
}  // namespace kestrin::storage_test
