// Record search: the merge table of index conditions checked against a
// brute-force filter, the four scan strategies in both directions and from
// every position, the choice of scan conditions, Locate and FindKey, and the
// search's coded errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "tests/db/storage/search/test_search_fixture.h"
#include "tests/support/EngineError.h"

namespace kestrin::storage_test {
namespace {

// --- merging -------------------------------------------------------------------

// A grid of (A, B) records, A 0..9 and B 0..4, plus one record with a null A,
// under an index on (A, B).
class MergeTable : public ::testing::Test {
 protected:
  // Builds the 10 × 5 grid of (A, B) records. The last record gets only B after Clear, so it is
  // the one with a null A. Every case below checks its result against this same set of 51 records.
  MergeTable() : t({{"A", aftInteger}, {"B", aftInteger}}, {{"AB", {"A", "B"}}}) {
    for (int a = 0; a < 10; ++a)
      for (int b = 0; b < 5; ++b) {
        t.Clear();
        t.SetInt("A", a);
        t.SetInt("B", b);
        t.Insert();
      }
    t.Clear();
    t.SetInt("B", 0);
    t.Insert();
    // Keeps all 51 records in record order, since an empty order name means no index. They are the
    // universe the brute-force oracle filters, so they must be read after the last insert.
    rows = RowsInOrder(t, "");
  }

  // One comparison on index AB: A and B are the values to compare against, and columns says how
  // many leading index columns count. For example, {scLower, 5, 2, 2} means (A, B) < (5, 2), while
  // {scLower, 5, 2, 1} means only A < 5.
  struct TCondition {
    TKestrinSearchCondition type;
    int32_t a, b, columns;
  };

  // The value buffer always holds both A and B. With ColumnCount 1, the B in it is simply not
  // compared.
  TFakeSearchExpression::TComparison Comparison(const TCondition& c) {
    TFakeSearchExpression::TComparison comparison;
    comparison.IndexID = t.IndexID("AB");
    comparison.Type = c.type;
    comparison.Value = ValueBuffer(t, {{"A", c.a}, {"B", c.b}});
    comparison.ColumnCount = c.columns;
    return comparison;
  }
  // Brute-force test of one record. It compares with AB's own record comparator over the
  // condition's column count, then maps the result through the condition type. This way the oracle
  // orders nulls and prefixes exactly as the index does.
  bool Satisfies(const TFakeSearchExpression::TComparison& c, const uint8_t* record) {
    return ComparisonSatisfies(t.Index("AB")->CompareRecordBuffersByIndex(record, c.Value.data(), c.ColumnCount), c.Type);
  }

  // The records both conditions select, by brute force and by a search with
  // the cursor in record order and in (A, B) order.
  void ExpectSearchMatchesBruteForce(const TCondition& kept, const TCondition& added) {
    // Both comparisons are built once, so the oracle and the searched filter use the very same
    // value buffers.
    TFakeSearchExpression::TComparison first = Comparison(kept), second = Comparison(added);
    std::set<int32_t> expected;
    for (const TRow& row : rows)
      if (Satisfies(first, row.data.data()) && Satisfies(second, row.data.data())) expected.insert(int32_t{row.id.PageNo});
    // The search runs once in record order and once in AB order. Results are compared as sets,
    // because the bitmap's order follows the cursor's order.
    for (const char* order : {"", "AB"}) {
      TFakeSearchExpression filter;
      filter.And(first).And(second);
      // An empty order name means no index, shown as IndexID -1.
      t.cursor.IndexID = *order ? t.IndexID(order) : -1;
      // Each search starts from a fresh cursor position, so the second run is not affected by the
      // first.
      t.cursor.SetPosition({});
      TKestrinRecordBitmap found;
      TKestrinRecordID unused;
      // Given a bitmap, FindRecord gathers every match into it and returns false. The last
      // argument true searches from the start rather than from the cursor.
      EXPECT_FALSE(t.table->FindRecord(t.cursor, &filter, nullptr, &found, unused, true, true));
      std::set<int32_t> got;
      for (const TKestrinRecordID& id : found.Items) got.insert(int32_t{id.PageNo});
      EXPECT_EQ(got, expected) << "order '" << order << "'";
      // Both comparisons must be taken out of the expression and handed back. This holds whether
      // the search merged them, kept both or found a contradiction.
      EXPECT_EQ(filter.Extracted, 2);
      EXPECT_EQ(filter.Returned, 2);
    }
    // Restores record order so the next case starts from the same cursor state.
    t.cursor.IndexID = -1;
  }

  TTestTable t;
  std::vector<TRow> rows;
};

TEST_F(MergeTable, EveryCellAgreesWithBruteForce) {
  // Outcome: E contradiction, B both stay, K kept, N new, S shorter, L
  // longer, Q longer as an equality.
  struct Case {
    // For example, kept A = 3 with new A < 5 is 'K', because A = 3 already implies A < 5. Kept A =
    // 5 with new (A, B) < (5, 2) is 'B', because neither implies the other and both are needed for
    // rows A = 5, B 0..1.
    TCondition kept, added;
    char outcome;
  } cases[] = {
      {{scEqual, 5, 0, 1}, {scEqual, 5, 0, 1}, 'L'},
      {{scEqual, 5, 0, 1}, {scEqual, 5, 2, 2}, 'L'},
      {{scEqual, 5, 0, 1}, {scEqual, 6, 0, 1}, 'E'},
      {{scEqual, 3, 0, 1}, {scLower, 5, 0, 1}, 'K'},
      {{scEqual, 5, 0, 1}, {scLower, 5, 0, 1}, 'E'},
      {{scEqual, 5, 0, 1}, {scLower, 5, 2, 2}, 'B'},
      {{scEqual, 7, 0, 1}, {scGreater, 5, 0, 1}, 'K'},
      {{scEqual, 5, 0, 1}, {scGreater, 5, 0, 1}, 'E'},
      {{scEqual, 5, 0, 1}, {scGreater, 5, 2, 2}, 'B'},
      {{scEqual, 6, 0, 1}, {scLowerEqual, 5, 0, 1}, 'E'},
      {{scEqual, 5, 0, 1}, {scLowerEqual, 5, 0, 1}, 'K'},
      {{scEqual, 5, 0, 1}, {scLowerEqual, 5, 2, 2}, 'B'},
      {{scEqual, 5, 2, 2}, {scLowerEqual, 5, 0, 1}, 'K'},
      {{scEqual, 4, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'E'},
      {{scEqual, 5, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'K'},
      {{scEqual, 5, 0, 1}, {scGreaterEqual, 5, 2, 2}, 'B'},
      {{scLower, 5, 0, 1}, {scEqual, 3, 0, 1}, 'N'},
      {{scLower, 5, 0, 1}, {scEqual, 5, 0, 1}, 'E'},
      {{scLower, 5, 2, 2}, {scEqual, 5, 0, 1}, 'B'},
      {{scLower, 3, 0, 1}, {scLower, 5, 0, 1}, 'K'},
      {{scLower, 5, 0, 1}, {scLower, 3, 0, 1}, 'N'},
      {{scLower, 5, 0, 1}, {scLower, 5, 2, 2}, 'S'},
      {{scLower, 5, 2, 2}, {scLower, 5, 0, 1}, 'S'},
      {{scLower, 5, 0, 1}, {scGreater, 5, 0, 1}, 'E'},
      {{scLower, 7, 0, 1}, {scGreater, 3, 0, 1}, 'B'},
      {{scLower, 5, 0, 1}, {scLowerEqual, 5, 0, 1}, 'K'},
      {{scLower, 5, 0, 1}, {scLowerEqual, 3, 0, 1}, 'N'},
      {{scLower, 5, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'E'},
      {{scLower, 5, 2, 2}, {scGreaterEqual, 5, 0, 1}, 'B'},
      {{scLower, 3, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'E'},
      {{scGreater, 5, 0, 1}, {scEqual, 7, 0, 1}, 'N'},
      {{scGreater, 5, 0, 1}, {scEqual, 5, 0, 1}, 'E'},
      {{scGreater, 5, 2, 2}, {scEqual, 5, 0, 1}, 'B'},
      {{scGreater, 5, 0, 1}, {scLower, 5, 0, 1}, 'E'},
      {{scGreater, 3, 0, 1}, {scLower, 7, 0, 1}, 'B'},
      {{scGreater, 7, 0, 1}, {scGreater, 5, 0, 1}, 'K'},
      {{scGreater, 3, 0, 1}, {scGreater, 5, 0, 1}, 'N'},
      {{scGreater, 5, 0, 1}, {scGreater, 5, 2, 2}, 'S'},
      {{scGreater, 5, 0, 1}, {scLowerEqual, 5, 0, 1}, 'E'},
      {{scGreater, 5, 2, 2}, {scLowerEqual, 5, 0, 1}, 'B'},
      {{scGreater, 5, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'K'},
      {{scGreater, 3, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'N'},
      {{scLowerEqual, 3, 0, 1}, {scEqual, 5, 0, 1}, 'E'},
      {{scLowerEqual, 5, 0, 1}, {scEqual, 5, 0, 1}, 'N'},
      {{scLowerEqual, 5, 2, 2}, {scEqual, 5, 0, 1}, 'B'},
      {{scLowerEqual, 7, 0, 1}, {scEqual, 5, 0, 1}, 'N'},
      {{scLowerEqual, 3, 0, 1}, {scLower, 5, 0, 1}, 'K'},
      {{scLowerEqual, 7, 0, 1}, {scLower, 5, 0, 1}, 'N'},
      {{scLowerEqual, 5, 0, 1}, {scLower, 5, 0, 1}, 'B'},
      {{scLowerEqual, 5, 0, 1}, {scGreater, 5, 0, 1}, 'E'},
      {{scLowerEqual, 5, 0, 1}, {scGreater, 5, 2, 2}, 'B'},
      {{scLowerEqual, 3, 0, 1}, {scLowerEqual, 5, 0, 1}, 'K'},
      {{scLowerEqual, 5, 0, 1}, {scLowerEqual, 5, 2, 2}, 'L'},
      {{scLowerEqual, 7, 0, 1}, {scLowerEqual, 5, 0, 1}, 'N'},
      {{scLowerEqual, 5, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'Q'},
      {{scLowerEqual, 3, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'E'},
      {{scLowerEqual, 5, 0, 1}, {scGreaterEqual, 5, 2, 2}, 'B'},
      {{scLowerEqual, 7, 0, 1}, {scGreaterEqual, 3, 0, 1}, 'B'},
      {{scGreaterEqual, 7, 0, 1}, {scEqual, 5, 0, 1}, 'E'},
      {{scGreaterEqual, 5, 0, 1}, {scEqual, 5, 0, 1}, 'N'},
      {{scGreaterEqual, 5, 2, 2}, {scEqual, 5, 0, 1}, 'B'},
      {{scGreaterEqual, 3, 0, 1}, {scEqual, 5, 0, 1}, 'N'},
      {{scGreaterEqual, 7, 0, 1}, {scLower, 5, 0, 1}, 'E'},
      {{scGreaterEqual, 5, 0, 1}, {scLower, 5, 0, 1}, 'E'},
      {{scGreaterEqual, 5, 0, 1}, {scLower, 5, 2, 2}, 'B'},
      {{scGreaterEqual, 3, 0, 1}, {scLower, 7, 0, 1}, 'B'},
      {{scGreaterEqual, 5, 0, 1}, {scGreater, 5, 0, 1}, 'N'},
      {{scGreaterEqual, 7, 0, 1}, {scGreater, 5, 0, 1}, 'K'},
      {{scGreaterEqual, 7, 0, 1}, {scLowerEqual, 5, 0, 1}, 'E'},
      {{scGreaterEqual, 5, 0, 1}, {scLowerEqual, 5, 0, 1}, 'Q'},
      {{scGreaterEqual, 3, 0, 1}, {scLowerEqual, 7, 0, 1}, 'B'},
      {{scGreaterEqual, 7, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'K'},
      {{scGreaterEqual, 3, 0, 1}, {scGreaterEqual, 5, 0, 1}, 'N'},
      {{scGreaterEqual, 5, 0, 1}, {scGreaterEqual, 5, 2, 2}, 'L'},
  };
  // The merge compares the two values through the index manager, which knows AB's column layout.
  TKestrinBaseIndexManager& indexes = *t.table->IndexManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kept " << int(c.kept.type) << " (" << c.kept.a << "," << c.kept.b << ")/"
                                    << c.kept.columns << ", new " << int(c.added.type) << " (" << c.added.a << ","
                                    << c.added.b << ")/" << c.added.columns);
    TFakeSearchExpression::TComparison kept = Comparison(c.kept), added = Comparison(c.added);
    // Copies a comparison into a scan condition that points at the comparison's own buffer. That
    // lets the check below tell, by pointer, which input the merge kept.
    auto condition = [](const TFakeSearchExpression::TComparison& x) {
      TKestrinScanSearchCondition s;
      s.Type = x.Type;
      s.ValueBuffer = x.Value.data();
      s.ColumnCount = x.ColumnCount;
      s.IndexID = x.IndexID;
      return s;
    };
    TKestrinScanSearchCondition merged;
    TKestrinMergeResult result =
        MergeAndCheckSearchConditionsCompatibility(indexes, condition(kept), condition(added), merged);
    // A contradiction or a both-stay outcome has no merged condition to inspect. Only the merged
    // outcomes go on to the pointer and type checks.
    switch (c.outcome) {
      case 'E': EXPECT_EQ(result, mrContradiction); break;
      case 'B': EXPECT_EQ(result, mrBoth); break;
      default: {
        // ASSERT rather than EXPECT, because a wrong result leaves `merged` unset. On failure it
        // leaves the whole test, so later cases do not run.
        ASSERT_EQ(result, mrMerged);
        // The survivor is chosen as follows: 'K' keeps kept, 'N' takes added, 'S' takes the
        // shorter one and 'L' or 'Q' the longer one. On equal column counts kept wins. For
        // example, {scEqual, 5, 0, 1} twice is 'L' with equal counts, so kept's buffer is
        // expected.
        const TFakeSearchExpression::TComparison* expected = &kept;
        if (c.outcome == 'N') expected = &added;
        if (c.outcome == 'S' && added.ColumnCount < kept.ColumnCount) expected = &added;
        if ((c.outcome == 'L' || c.outcome == 'Q') && added.ColumnCount > kept.ColumnCount) expected = &added;
        EXPECT_EQ(merged.ValueBuffer, expected->Value.data());
        EXPECT_EQ(merged.ColumnCount, expected->ColumnCount);
        // 'Q' joins A <= 5 and A >= 5 into A = 5, so the type turns into scEqual while the buffer
        // stays the survivor's.
        EXPECT_EQ(merged.Type, c.outcome == 'Q' ? scEqual : expected->Type);
      }
    }
    // Each table cell is also checked end to end, so a wrong expectation letter cannot hide a
    // wrong search result.
    ExpectSearchMatchesBruteForce(c.kept, c.added);
  }
}

// An exhaustive check of 5 types × A in {4, 5, 6} × 1 or 2 columns, which gives 30 conditions and
// 900 ordered pairs. B is fixed at 2, and each pair is searched in both orders.
TEST_F(MergeTable, EveryPairOfConditionsAgreesWithBruteForce) {
  const TKestrinSearchCondition types[] = {scEqual, scLower, scGreater, scLowerEqual, scGreaterEqual};
  std::vector<TCondition> conditions;
  for (TKestrinSearchCondition type : types)
    for (int32_t a : {4, 5, 6})
      for (int32_t columns : {1, 2}) conditions.push_back({type, a, 2, columns});
  for (const TCondition& kept : conditions)
    for (const TCondition& added : conditions) {
      SCOPED_TRACE(testing::Message() << int(kept.type) << "/" << kept.a << "/" << kept.columns << " and "
                                      << int(added.type) << "/" << added.a << "/" << added.columns);
      ExpectSearchMatchesBruteForce(kept, added);
    }
}

// A >= 7 and A <= 7 on the same value and one column should collapse into a single equality scan.
TEST_F(MergeTable, GreaterEqualAndLowerEqualOnOneValueBecomeOneEquality) {
  TFakeSearchExpression filter;
  // The fake expression has no predicate of its own here, so only the two comparisons restrict it.
  filter.And(Comparison({scGreaterEqual, 7, 0, 1})).And(Comparison({scLowerEqual, 7, 0, 1}));
  TKestrinSearchConditions conditions;
  conditions.AddExpression(&filter);
  conditions.ExtractConditionsFromExpressions(t.table->IndexDefs());
  ASSERT_TRUE(OptimizeSearchConditions(*t.table->IndexManager(), conditions));
  ASSERT_EQ(conditions.Count(), 2);  // the equality, then the emptied expression
  EXPECT_EQ(conditions[0].Type, scEqual);
  EXPECT_EQ(conditions[0].IndexID, t.IndexID("AB"));
  EXPECT_EQ(conditions[1].Expression, &filter);
  ExpectSearchMatchesBruteForce({scGreaterEqual, 7, 0, 1}, {scLowerEqual, 7, 0, 1});
}

// AcceptRecord counts every record that reaches the cursor's callback. It always returns true, so
// any record read would show up in `accepted`.
TEST_F(MergeTable, ContradictoryOrIncompatibleFiltersReadNothing) {
  int accepted = 0;
  t.cursor.AcceptRecord = [&](const uint8_t*) { return ++accepted > 0; };
  // The filters accept every record. Zero Evaluations therefore shows that no record was read at
  // all, not merely that none matched.
  TFakeSearchExpression contradictory([](const uint8_t*) { return true; });
  // A > 5 and A < 3 cannot both hold.
  contradictory.And(Comparison({scGreater, 5, 0, 1})).And(Comparison({scLower, 3, 0, 1}));
  TFakeSearchExpression incompatible([](const uint8_t*) { return true; });
  incompatible.Incompatible = true;
  for (TFakeSearchExpression* filter : {&contradictory, &incompatible}) {
    TKestrinRecordID id;
    EXPECT_FALSE(t.table->FindRecord(t.cursor, filter, nullptr, nullptr, id, true, true));
    EXPECT_EQ(filter->Evaluations, 0);
    // Even when the search reads nothing, each extracted comparison is handed back.
    EXPECT_EQ(filter->Returned, filter->Extracted);
  }
  EXPECT_EQ(accepted, 0);
}

// --- scanning ------------------------------------------------------------------

// 1000 records: ID 1..1000 unique, GRP 0..199 five records each, TITLE in an
// order of its own, N the insertion number; stored in shuffled ID order.
class ScanTable : public ::testing::Test {
 protected:
  // ById is the index declared unique, by its third argument. ByGrp and ByTitle allow duplicates.
  ScanTable()
      : t({{"ID", aftInteger}, {"GRP", aftInteger}, {"TITLE", aftString, 20}, {"N", aftInteger}},
          {{"ById", {"ID"}, true}, {"ByGrp", {"GRP"}}, {"ByTitle", {"TITLE"}}}) {
    for (int32_t n = 0; n < 1000; ++n) {
      // 379 shares no factor with 1000, so n 0..999 hits each residue once. For example, n = 0, 1,
      // 2, 3 give IDs 1, 380, 759, 138. Record order therefore differs from ID order.
      int32_t id = (n * 379) % 1000 + 1;
      t.Clear();
      t.SetInt("ID", id);
      // This gives five records per group; group 17, for example, holds IDs 17, 217, 417, 617 and
      // 817.
      t.SetInt("GRP", id % 200);
      // 7919 is odd and not a multiple of 5, so each ID gets its own title. Adding 10000 keeps
      // every number at five digits, so text order equals numeric order.
      t.SetText("TITLE", "T" + std::to_string((id * 7919) % 1000 + 10000));
      t.SetInt("N", n);
      t.Insert();
    }
  }

  // The chosen scan conditions for `filter` searched from the start.
  std::vector<TKestrinScanSearchCondition> Chosen(TFakeSearchExpression& filter, bool forward = true) {
    // This repeats the search's own preparation: extract the comparisons, optimize them, then ask
    // which to scan. The chosen results are indexes into `conditions`.
    TKestrinSearchConditions conditions;
    conditions.AddExpression(&filter);
    conditions.ExtractConditionsFromExpressions(t.table->IndexDefs());
    EXPECT_TRUE(OptimizeSearchConditions(*t.table->IndexManager(), conditions));
    std::vector<TKestrinScanSearchCondition> chosen;
    for (int32_t i : ChooseScanConditions(*t.table, t.cursor, conditions, forward, true))
      chosen.push_back(conditions[i]);
    return chosen;
  }

  // With the cursor in the order of `order`: the bitmap of every match,
  // stepping forward from before the first and backward from after the last
  // one match at a time, and the first and last from the ends, all agree
  // with the unrestricted order filtered by `matches`.
  void ExpectSearchAgrees(const std::string& order, TFakeSearchExpression& filter,
                          const std::function<bool(const uint8_t*)>& matches) {
    // The oracle walks the order with no restriction and keeps what `matches` accepts.
    std::vector<TKestrinRecordID> expected;
    for (const TRow& row : RowsInOrder(t, order))
      if (matches(row.data.data())) expected.push_back(row.id);
    // The expected list must not be empty, because front() and back() are read below.
    ASSERT_FALSE(expected.empty());
    t.cursor.IndexID = order.empty() ? -1 : t.IndexID(order);

    t.cursor.SetPosition({});
    TKestrinRecordBitmap all;
    TKestrinRecordID id;
    // Unlike MergeTable, the bitmap is compared as a vector here, so it must also hold the matches
    // in the cursor's order.
    EXPECT_FALSE(t.table->FindRecord(t.cursor, &filter, nullptr, &all, id, true, true));
    EXPECT_EQ(all.Items, expected);

    for (bool forward : {true, false}) {
      std::vector<TKestrinRecordID> stepped;
      // A forward walk starts before the first record and a backward walk after the last.
      t.cursor.SetPosition({{}, forward, !forward});
      // The last argument false searches on from the cursor. Setting each hit as the new position
      // makes the next call look past it.
      while (t.table->FindRecord(t.cursor, &filter, nullptr, nullptr, id, forward, false)) {
        stepped.push_back(id);
        t.cursor.SetPosition({id, false, false});
        // Stops an endless loop if the search keeps returning records.
        ASSERT_LE(stepped.size(), expected.size());
      }
      // Backward hits arrive last first, so they are reversed before comparing.
      if (!forward) std::reverse(stepped.begin(), stepped.end());
      EXPECT_EQ(stepped, expected) << (forward ? "forward" : "backward");
      // From the ends, wherever the cursor stands.
      ASSERT_TRUE(t.table->FindRecord(t.cursor, &filter, nullptr, nullptr, id, forward, true));
      EXPECT_EQ(id, forward ? expected.front() : expected.back());
    }
    // Checked over every search above, the comparisons taken out must all have come back.
    EXPECT_EQ(filter.Returned, filter.Extracted);
    // Restores record order and the default position for the next caller.
    t.cursor.IndexID = -1;
    t.cursor.SetPosition({});
  }

  int32_t Int(const std::string& field, const uint8_t* record) const { return IntOf(t, field, record); }

  TTestTable t;
};

TEST_F(ScanTable, WithoutIndexConditionsTheCursorsOrderIsWalked) {
  auto third = [&](const uint8_t* r) { return Int("N", r) % 3 == 0; };
  for (const char* order : {"", "ByTitle"}) {
    TFakeSearchExpression filter(third);
    t.cursor.IndexID = *order ? t.IndexID(order) : -1;
    // A filter with only a predicate has nothing for an index scan.
    EXPECT_TRUE(Chosen(filter).empty());
    ExpectSearchAgrees(order, filter, third);
  }
}

TEST_F(ScanTable, AConditionOnTheCursorsIndexScansItsRange) {
  auto even = [&](const uint8_t* r) { return Int("N", r) % 2 == 0; };
  TFakeSearchExpression filter(even);
  // GRP in [10, 14) covers four groups, or 20 records, half of which also pass the even-N
  // predicate.
  filter.And(Compare(t, "ByGrp", "GRP", scGreaterEqual, 10)).And(Compare(t, "ByGrp", "GRP", scLower, 14));
  t.cursor.IndexID = t.IndexID("ByGrp");
  ASSERT_EQ(Chosen(filter).size(), 2u);
  EXPECT_EQ(Chosen(filter)[0].Type, scGreaterEqual);
  // Searching backward starts the scan from the upper bound, so scLower comes first.
  EXPECT_EQ(Chosen(filter, false)[0].Type, scLower);
  ExpectSearchAgrees("ByGrp", filter, [&](const uint8_t* r) {
    return even(r) && Int("GRP", r) >= 10 && Int("GRP", r) < 14;
  });
}

TEST_F(ScanTable, AConditionOnAnotherIndexIsSortedIntoRecordOrder) {
  TFakeSearchExpression filter;
  // GRP 17 matches five records, found through ByGrp while the cursor walks record order.
  filter.And(Compare(t, "ByGrp", "GRP", scEqual, 17));
  ASSERT_EQ(Chosen(filter).size(), 1u);
  ExpectSearchAgrees("", filter, [&](const uint8_t* r) { return Int("GRP", r) == 17; });
}

TEST_F(ScanTable, AConditionOnAnotherIndexIsSortedIntoTheCursorsIndexOrder) {
  TFakeSearchExpression filter;
  // GRP 21..23 matches 15 records, found through ByGrp but returned in ByTitle order.
  filter.And(Compare(t, "ByGrp", "GRP", scGreater, 20)).And(Compare(t, "ByGrp", "GRP", scLowerEqual, 23));
  t.cursor.IndexID = t.IndexID("ByTitle");
  ASSERT_EQ(Chosen(filter).size(), 2u);
  ExpectSearchAgrees("ByTitle", filter, [&](const uint8_t* r) { return Int("GRP", r) > 20 && Int("GRP", r) <= 23; });
}

TEST_F(ScanTable, LargeRangesAreWalkedAndUniqueEqualitiesAlwaysScanned) {
  t.cursor.IndexID = t.IndexID("ByTitle");
  TFakeSearchExpression wide;
  // GRP >= 50 covers 150 of 200 groups, which is 750 of 1000 records. The test expects no scan
  // condition for it.
  wide.And(Compare(t, "ByGrp", "GRP", scGreaterEqual, 50));
  EXPECT_TRUE(Chosen(wide).empty());
  TFakeSearchExpression unique;
  // 403 mod 200 is 3, so the record with ID 403 is also in group 3 and a match exists. Only the
  // unique ById equality is expected to be chosen.
  unique.And(Compare(t, "ByGrp", "GRP", scEqual, 3)).And(Compare(t, "ById", "ID", scEqual, 403));
  std::vector<TKestrinScanSearchCondition> chosen = Chosen(unique);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].IndexID, t.IndexID("ById"));
  ExpectSearchAgrees("ByTitle", unique, [&](const uint8_t* r) { return Int("ID", r) == 403; });
}

TEST(RecordSearch, AnAutoincrementFirstColumnMakesAnEqualityUnique) {
  // ByK is not declared unique. Its autoincrement first column alone is what the test expects to
  // make K = 9 the only chosen condition.
  TTestTable t({{"K", aftAutoIncInteger}, {"G", aftInteger}}, {{"ByK", {"K"}}, {"ByG", {"G"}}});
  for (int32_t k = 1; k <= 50; ++k) {
    t.Clear();
    t.SetInt("K", k);
    t.SetInt("G", k % 2);
    t.Insert();
  }
  TFakeSearchExpression filter;
  // G = 1 matches 25 records, while K = 9 matches one.
  filter.And(Compare(t, "ByG", "G", scEqual, 1)).And(Compare(t, "ByK", "K", scEqual, 9));
  TKestrinSearchConditions conditions;
  conditions.AddExpression(&filter);
  conditions.ExtractConditionsFromExpressions(t.table->IndexDefs());
  ASSERT_TRUE(OptimizeSearchConditions(*t.table->IndexManager(), conditions));
  std::vector<int32_t> chosen = ChooseScanConditions(*t.table, t.cursor, conditions, true, true);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(conditions[chosen[0]].IndexID, t.IndexID("ByK"));
}

TEST(RecordSearch, TitleOrderedCursorWithAidFilterReturnsTitleOrder) {
  TTestTable t({{"AID", aftInteger}, {"TITLE", aftString, 20}}, {{"ByAid", {"AID"}}, {"ByTitle", {"TITLE"}}});
  const char* titles[] = {"Naruto", "Bleach", "Monster", "Akira", "Zetman", "Gantz", "Kanon", "Berserk"};
  // This builds 30 AIDs × 8 titles, giving 240 records. Each title gets the suffix aid % 3, which
  // is "1" for AID 7.
  for (int32_t aid = 1; aid <= 30; ++aid)
    for (const char* title : titles) {
      t.Clear();
      t.SetInt("AID", aid);
      t.SetText("TITLE", std::string(title) + std::to_string(aid % 3));
      t.Insert();
    }
  TFakeSearchExpression filter;
  filter.And(Compare(t, "ByAid", "AID", scEqual, 7));
  // The filter sits on the cursor itself, so plain next-record reads and the record count both see
  // only AID 7.
  t.cursor.Filter = &filter;
  t.cursor.IndexID = t.IndexID("ByTitle");
  t.cursor.SetPosition({});
  std::vector<std::string> seen;
  // Reads until the cursor reports anything other than grrOK, which here is the end of the
  // filtered view.
  while (t.table->GetRecordBuffer(t.cursor, grmNext) == grrOK) {
    EXPECT_EQ(t.Int("AID"), 7);
    seen.push_back(t.Text("TITLE"));
  }
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(t.table->GetRecordCount(t.cursor), 8);
}

// --- Locate and FindKey -----------------------------------------------------------

TEST_F(ScanTable, LocateStandsOnTheFirstMatchOrStaysWhereItWas) {
  // Stands on the tenth record in title order and loads it, so there is a known position and
  // buffer to compare against.
  t.cursor.IndexID = t.IndexID("ByTitle");
  t.table->SetRecNo(t.cursor, 10);
  ASSERT_EQ(t.table->GetRecordBuffer(t.cursor, grmCurrent), grrOK);
  TKestrinCursorPosition before = t.cursor.Position();
  // A snapshot of the shown buffer, to prove a failed Locate does not overwrite it.
  std::vector<uint8_t> shown = t.buffer;

  TFakeSearchExpression missing;
  missing.And(Compare(t, "ById", "ID", scEqual, 5000));
  // No ID reaches 5000, because IDs run 1..1000.
  EXPECT_FALSE(t.table->Locate(t.cursor, &missing));
  EXPECT_EQ(t.cursor.RecordID, before.RecordID);
  EXPECT_FALSE(t.cursor.BeforeFirst || t.cursor.AfterLast);
  EXPECT_EQ(t.buffer, shown);
  // A search that fails on the way leaves the cursor where it was too.
  TFakeSearchExpression failing([](const uint8_t*) -> bool { throw std::runtime_error("predicate failed"); });
  EXPECT_THROW(t.table->Locate(t.cursor, &failing), std::runtime_error);
  EXPECT_EQ(t.cursor.RecordID, before.RecordID);
  EXPECT_FALSE(t.cursor.BeforeFirst || t.cursor.AfterLast);

  // GRP 33 in title order: the first of its five records by title.
  TFakeSearchExpression group;
  group.And(Compare(t, "ByGrp", "GRP", scEqual, 33));
  ASSERT_TRUE(t.table->Locate(t.cursor, &group));
  EXPECT_EQ(t.Int("GRP"), 33);
  // Finds the first GRP-33 record in title order, which Locate must have chosen.
  for (const TRow& row : RowsInOrder(t, "ByTitle"))
    if (IntOf(t, "GRP", row.data.data()) == 33) {
      EXPECT_EQ(row.id, t.cursor.RecordID);
      break;
    }
  // A null filter is expected to fail with coded error 11375.
  EngineError(11375, [&] { t.table->Locate(t.cursor, nullptr); });
}

TEST_F(ScanTable, FindKeyPositionsOnTheCurrentIndex) {
  t.cursor.IndexID = t.IndexID("ByGrp");
  // The key is a whole record buffer with GRP set, of which only the first index column is
  // compared.
  t.cursor.KeyBuffer = ValueBuffer(t, {{"GRP", 41}});
  t.cursor.KeyColumnCount = 1;
  // GRP 41 exists, so >= lands on it exactly.
  ASSERT_TRUE(t.table->FindKey(t.cursor, scGreaterEqual));
  ASSERT_EQ(t.table->GetRecordBuffer(t.cursor, grmCurrent), grrOK);
  EXPECT_EQ(t.Int("GRP"), 41);
  TKestrinCursorPosition there = t.cursor.Position();
  // No GRP reaches 500, because GRP runs 0..199. A failed equality must leave the cursor on GRP
  // 41.
  t.cursor.KeyBuffer = ValueBuffer(t, {{"GRP", 500}});
  EXPECT_FALSE(t.table->FindKey(t.cursor, scEqual));
  EXPECT_EQ(t.cursor.RecordID, there.RecordID);
  // Every GRP is below 500. The test expects the cursor at GRP 0, the start of the index order.
  ASSERT_TRUE(t.table->FindKey(t.cursor, scLower));
  ASSERT_EQ(t.table->GetRecordBuffer(t.cursor, grmCurrent), grrOK);
  EXPECT_EQ(t.Int("GRP"), 0);
}

TEST_F(ScanTable, BrokenConditionsAreCodedErrors) {
  TKestrinSearchConditions conditions;
  // An empty condition is expected to fail with 10388, and deleting from an empty list with 10413.
  EngineError(10388, [&] { conditions.AddCondition({}); });
  EngineError(10413, [&] { conditions.Delete(0); });
  // A null expression is ignored rather than added.
  conditions.AddExpression(nullptr);
  EXPECT_EQ(conditions.Count(), 0);
  // FindKey needs a whole record buffer as its key, and an existing index.
  t.cursor.IndexID = t.IndexID("ByGrp");
  // An empty key buffer is expected to fail with 10388, even though the index exists.
  t.cursor.KeyBuffer.clear();
  EngineError(10388, [&] { t.table->FindKey(t.cursor, scEqual); });
  t.cursor.KeyBuffer = ValueBuffer(t, {{"GRP", 1}});
  // 9999 names no index of this table.
  t.cursor.IndexID = 9999;
  EngineError(20058, [&] { t.table->FindKey(t.cursor, scEqual); });
  // The cursor's index must exist to order what another index found.
  TFakeSearchExpression filter;
  filter.And(Compare(t, "ByGrp", "GRP", scEqual, 3));
  TKestrinRecordID id;
  // The cursor's IndexID is still 9999, so ordering what ByGrp found must fail with 20059.
  EngineError(20059, [&] { t.table->FindRecord(t.cursor, &filter, nullptr, nullptr, id, true, true); });
  // Even a failed search hands back the comparison it took out.
  EXPECT_EQ(filter.Returned, filter.Extracted);
}

TEST_F(ScanTable, ExtractedComparisonsComeBackWhenTheSearchFails) {
  // The predicate throws a coded engine error, code 1, on its first evaluation.
  TFakeSearchExpression failing([](const uint8_t*) -> bool { throw EKestrinException(1, "evaluation failed"); });
  failing.And(Compare(t, "ByGrp", "GRP", scEqual, 3));
  TKestrinRecordID id;
  // The coded error must pass through unchanged, after the extracted comparison has been handed
  // back.
  EngineError(1, [&] { t.table->FindRecord(t.cursor, &failing, nullptr, nullptr, id, true, true); });
  EXPECT_EQ(failing.Extracted, 1);
  EXPECT_EQ(failing.Returned, 1);
  TFakeSearchExpression unextractable;
  // The fake fails while its comparisons are being taken out, so FindRecord must let the
  // std::runtime_error through.
  unextractable.FailExtraction = true;
  EXPECT_THROW(t.table->FindRecord(t.cursor, &unextractable, nullptr, nullptr, id, true, true), std::runtime_error);
}

TEST(RecordSearch, EqualityRunsOfOneKeyAndOfSeveralPages) {
  TTestTable t({{"A", aftInteger}, {"N", aftInteger}}, {{"ByA", {"A"}}});
  // Multiples of 3 keep their own value, 500 of them from 0 to 1497. The other 1000 records all
  // get A = 7.
  for (int32_t n = 0; n < 1500; ++n) {
    t.Clear();
    t.SetInt("A", n % 3 == 0 ? n : 7);  // 7 fills several leaves; the others stand alone
    t.SetInt("N", n);
    t.Insert();
  }
  t.cursor.IndexID = t.IndexID("ByA");
  // 7 matches 1000 records and 3 and 1497 match one each. 5 matches none, because it is neither a
  // multiple of 3 nor 7.
  for (auto [key, count] : {std::pair{7, 1000}, std::pair{3, 1}, std::pair{1497, 1}, std::pair{5, 0}}) {
    for (bool forward : {true, false}) {
      TFakeSearchExpression filter;
      filter.And(Compare(t, "ByA", "A", scEqual, key));
      TKestrinRecordBitmap found;
      TKestrinRecordID id;
      t.cursor.SetPosition({});
      // Each key is searched in both directions from a fresh position, so runs of one key spread
      // over several pages are counted from either end.
      EXPECT_FALSE(t.table->FindRecord(t.cursor, &filter, nullptr, &found, id, forward, true));
      EXPECT_EQ(found.Count(), count) << key;
      // A single search from the ends finds a record exactly when the bitmap count is above zero.
      EXPECT_EQ(t.table->FindRecord(t.cursor, &filter, nullptr, nullptr, id, forward, true), count > 0);
    }
  }
}

TEST(RecordSearch, EmptyTableFindsNothing) {
  TTestTable t({{"A", aftInteger}}, {{"ByA", {"A"}}});
  // The filter accepts everything, so any miss comes from the table being empty.
  TFakeSearchExpression filter([](const uint8_t*) { return true; });
  TKestrinRecordID id;
  EXPECT_FALSE(t.table->FindRecord(t.cursor, &filter, nullptr, nullptr, id, true, true));
  // The filter has no comparisons, so nothing is taken out.
  EXPECT_EQ(filter.Extracted, 0);
  EXPECT_FALSE(t.table->Locate(t.cursor, &filter));
}

}  // namespace
}  // namespace kestrin::storage_test
