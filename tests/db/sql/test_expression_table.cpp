// Expressions bound to a cursor over a memory table: filters and locates
// record by record, subqueries and LASTAUTOINC through a session, and the
// index conditions record search takes out of a filter, checked against
// the filter itself on every record.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinExpression.h"
#include "db/sql/KestrinLexer.h"
#include "db/sql/KestrinSQLParams.h"
#include "tests/db/sql/test_expression_parse.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"
#include "tests/support/EngineError.h"
#include "tests/support/ExprTestCursor.h"

namespace kestrin {
namespace {

using storage_test::TTestTable;

// A session whose subqueries answer from a table of SQL texts to their
// first-column values, and whose only table is the test table.
class TFakeSession : public TKestrinExprSession {
 public:
  // A canned subquery whose rows are the first-column values in list order. Open does nothing, the
  // record count is the list length, and the first-column value is row 0 as a signed 32-bit
  // integer; with an empty list, at(0) throws std::out_of_range rather than giving a value.
  class Query : public TKestrinExprSubQuery {
   public:
    explicit Query(std::vector<int32_t> rows) : rows_(std::move(rows)) {}
    void Open() override {}
    int64_t GetRecordCount() override { return static_cast<int64_t>(rows_.size()); }
    void GetFirstColumnValue(TKestrinVariant& value) override {
      value.Clear(bftSignedInt32);
      value.SetDataAsSignedInt32(rows_.at(0));
    }
    TKestrinAdvancedFieldType GetFirstColumnType() override { return aftInteger; }
    bool AnyFirstColumn(const std::function<bool(const TKestrinVariant&)>&) override {
      throw std::logic_error("not asked by these tests");
    }
    // A null key matches no row, so a null left side of IN finds nothing here; the first equal row
    // ends the scan, so duplicate rows change nothing.
    bool LocateFirstColumn(const TKestrinVariant& key) override {
      for (int32_t row : rows_)
        if (!key.GetIsNull() && key.GetDataAsSignedInt32() == row) return true;
      return false;
    }
    std::vector<int32_t> rows_;
  };

  explicit TFakeSession(TKestrinTableData* table) : table_(table) {}
  int32_t GetSessionID() const override { return 0; }
  // The first argument and the flag are ignored: only a name equal to the test table's name
  // resolves, and every other name yields null, which the LASTAUTOINC test expects to surface as
  // error 10303.
  TKestrinTableData* FindTableData(const std::string&, const std::string& name, bool) override {
    return name == table_->TableName() ? table_ : nullptr;
  }
  // Every text asked for is recorded before the lookup, so texts also holds a text that then
  // throws. The lookup is exact, so a key in answers must be the subquery text as the expression
  // rebuilds it, not as the filter wrote it.
  std::unique_ptr<TKestrinExprSubQuery> CreateSubQuery(const std::string& sql,
                                                       const TKestrinSQLParams*) override {
    texts.push_back(sql);
    auto answer = answers.find(sql);
    if (answer == answers.end()) throw std::logic_error("unexpected subquery: " + sql);
    return std::make_unique<Query>(answer->second);
  }

  std::map<std::string, std::vector<int32_t>> answers;
  std::vector<std::string> texts;

 private:
  TKestrinTableData* table_;
};

// AID integer, Title string(20), genres string(10); four records, one
// with a null title and genres, one with a null AID.
class ExpressionTable : public ::testing::Test {
 protected:
  // session and cursor both take table.table, and cursor reads table.buffer, so they must be
  // constructed after table; the member declaration order below gives that. ByTitle ignores case
  // and ByGenres sorts descending, which the index-condition cases depend on.
  ExpressionTable()
      : table({{"AID", aftInteger}, {"Title", aftString, 20}, {"genres", aftString, 10}},
              {{"ByAID", {"AID"}}, {"ByTitle", {"Title NOCASE"}}, {"ByGenres", {"genres DESC"}}}),
        session(table.table),
        cursor(*table.table, table.buffer.data(), &session) {
    // Records 1 to 4 in order; the -1 leaves AID unset, so record 4 has a null AID and record 3
    // has null Title and genres.
    Add(3030, "Naruto", "A");
    Add(143, "NARUTO SHIPPUUDEN", "AB");
    Add(5, nullptr, nullptr);
    Add(-1, "x", "B");
  }

  // Clear first so every field not set here stays null. The buffer is copied after Insert, so each
  // entry in records is a snapshot that later writes to table.buffer do not change.
  void Add(int32_t aid, const char* title, const char* genres) {
    table.Clear();
    if (aid >= 0) table.SetInt("AID", aid);
    if (title) table.SetText("Title", title);
    if (genres) table.SetText("genres", genres);
    table.Insert();
    records.push_back(table.buffer);
  }

  // Numbers (1-based) of the records that satisfy `expression`.
  std::vector<int> Matching(TKestrinExpression& expression) {
    std::vector<int> found;
    for (size_t i = 0; i < records.size(); ++i)
      if (expression.IsSatisfiedBy(records[i].data())) found.push_back(static_cast<int>(i) + 1);
    return found;
  }
  // The 1-based numbers of the records that pass `text` parsed as a filter on the cursor, with the
  // case and partial-length flags passed through.
  std::vector<int> Filter(const std::string& text, bool ignoreCase = false, bool partialLength = false) {
    TKestrinExpression expression;
    expression.ParseForFilter(&cursor, text, ignoreCase, partialLength);
    return Matching(expression);
  }

  TTestTable table;
  TFakeSession session;
  TExprTestCursor cursor;
  std::vector<std::vector<uint8_t>> records;
};

using Records = std::vector<int>;

// The expected lists record the rules: LIKE and = keep case while IN folds it ('naruto' finds
// record 1, 'X' finds record 4); a null AID passes <> 5 but fails = NULL; a null title drops out
// of LIKE, NOT LIKE and length; and '03030' does not find AID 3030, so the quoted constant is not
// read as that number.
TEST_F(ExpressionTable, FiltersRecordByRecord) {
  struct Case {
    std::string filter;
    Records expected;
  } cases[] = {
      {"AID = \"3030\"", {1}},
      {"AID = 3030", {1}},
      {"AID = \"03030\"", {}},
      {"upper(Title) like \"%NARU%\"", {1, 2}},
      {"Title like \"%NARU%\"", {2}},
      {"Title LIKE 'Nar_to'", {1}},
      {"upper(Title) not like '%NARU%'", {4}},
      {"genres LIKE \"%A%\" AND genres NOT LIKE \"%B%\"", {1}},
      {"length(Title) > 1", {1, 2}},
      {"AID <> 5", {1, 2, 4}},
      {"AID = NULL", {}},
      {"AID IS NULL", {4}},
      {"Title IS NOT NULL AND AID IS NOT NULL", {1, 2}},
      {"Title IN (\"naruto\", \"X\")", {1, 4}},
      {"AID BETWEEN 100 AND 3030", {1, 2}},
      {"AID > 100 AND (Title LIKE \"N%\" OR genres = \"B\")", {1, 2}},
      {"T.AID >= 143 AND NOT (T.[Title] = 'Naruto')", {2}},
      {"AID + 1 = 144 OR AID * 2 = 10", {2, 3}},
      {"upper(Title) || '!' = 'X!'", {4}},
  };
  for (const auto& c : cases) EXPECT_EQ(Filter(c.filter), c.expected) << c.filter;
  EXPECT_EQ(Filter("Title = \"naruto\"", true), Records({1}));
  EXPECT_EQ(Filter("Title = \"NARUTO S*\"", false, true), Records({2}));
  EXPECT_EQ(Filter("Title = \"NARUTO S*\""), Records());
}

// IsSatisfiedBy tests the record it is given, while GetResult tests the cursor's own buffer, which
// is table.buffer; writing AID 143 into that buffer flips GetResult to true.
TEST_F(ExpressionTable, SatisfiedByReadsTheRecordOnlyOnce) {
  TKestrinExpression expression;
  expression.ParseForFilter(&cursor, "AID = 143", false, false);
  EXPECT_TRUE(expression.IsSatisfiedBy(records[1].data()));
  // The cursor's buffer still holds the last record added (AID null).
  EXPECT_FALSE(expression.GetResult());
  table.SetInt("AID", 143);
  EXPECT_TRUE(expression.GetResult());
}

TEST_F(ExpressionTable, FilterErrors) {
  EngineError(30119, [&] { Filter(" -- nothing\n"); });
  EngineError(30115, [&] { Filter("Foo = 1"); });
  // Column 17 is where ESCAPE starts: 'Title' fills columns 1 to 5, 'LIKE' 7 to 10 and the quoted
  // 'a%' 12 to 15.
  std::string message = EngineError(30064, [&] { Filter("Title LIKE 'a%' ESCAPE '\\'"); });
  EXPECT_NE(message.find("Unexpected token 'ESCAPE' found at line 1, column 17"), std::string::npos)
      << message;
  // Parsed with no cursor: reading its value fails with 30196, yet GetFieldInfo and IsField still
  // answer from the parse alone.
  auto unbound = Parsed("AID", false);
  EngineError(30196, [&] { unbound->GetValue(true); });
  EngineError(30202, [&] { unbound->AssignCursor(nullptr); });
  EngineError(30110, [] { TKestrinExpression().GetResult(); });
  std::string table, field;
  unbound->GetFieldInfo(table, field);
  EXPECT_EQ(field, "AID");
  EXPECT_TRUE(unbound->IsField());
}

// Key names are split on ';' with spaces around them and are found in either case; the fourth
// argument true lets 'naruto' match 'Naruto'. The never-set variant is a null key, and it finds
// record 4, whose AID is null, although the filter AID = NULL finds nothing.
TEST_F(ExpressionTable, LocateKeys) {
  TKestrinVariant aid(bftSignedInt32), title(bftVarchar), none(bftSignedInt32);
  aid.SetDataAsSignedInt32(3030);
  title.SetDataAsString("naruto");
  TKestrinExpression both;
  both.ParseForLocate(&cursor, " aid ; title", {&aid, &title}, true, false);
  EXPECT_EQ(Matching(both), Records({1}));
  TKestrinExpression nullKey;
  nullKey.ParseForLocate(&cursor, "AID", {&none}, false, false);
  EXPECT_EQ(Matching(nullKey), Records({4}));
  TKestrinExpression partial;
  title.SetDataAsString("NARUTO S");
  partial.ParseForLocate(&cursor, "Title", {&title}, false, true);
  EXPECT_EQ(Matching(partial), Records({2}));
  // Two field names but one key value raise 30112.
  EngineError(30112,
              [&] { TKestrinExpression().ParseForLocate(&cursor, "AID;Title", {&aid}, false, false); });
}

// The keys show how a subquery text is rebuilt: tokens are spaced ('MAX ( AID )'), a double-quoted
// string becomes single-quoted with its quote doubled, 'x . y' is joined to 'x.y', and the
// bracketed name keeps its ']]' as written.
TEST_F(ExpressionTable, SubqueriesThroughTheSession) {
  session.answers["SELECT MAX ( AID ) FROM T"] = {3030};
  session.answers["select AID from [My ]]T] where Title = 'It''s' and x.y = :p"] = {143, 5};
  session.answers["SELECT 1 FROM T WHERE 1 = 0"] = {};
  EXPECT_EQ(Filter("AID = (SELECT MAX(AID) FROM T)"), Records({1}));
  TKestrinSQLParams params;
  params.AddCreated()->Name = "p";
  auto in = Parsed("AID IN (select AID from [My ]]T] where Title = \"It's\" and x . y = :p)", true, &params);
  in->AssignCursor(&cursor);
  EXPECT_EQ(Matching(*in), Records({2, 3}));
  EXPECT_EQ(session.texts.back(), "select AID from [My ]]T] where Title = 'It''s' and x.y = :p");
  EXPECT_EQ(Filter("NOT EXISTS (SELECT 1 FROM T WHERE 1 = 0) AND AID = 5"), Records({3}));

  session.answers["SELECT AID FROM T"] = {1, 2};
  EngineError(10849, [&] { Filter("AID = (SELECT AID FROM T)"); });
  EngineError(10848, [&] { Filter("AID = (SELECT 1 FROM T WHERE 1 = 0)"); });
}

// Wide string fields: LIKE folds case there; UPPER maps through ANSI; a
// wide constant compared with an ANSI field becomes ANSI once bound.
TEST(ExpressionWide, WideFieldsAndWideConstants) {
  // W is written straight into the buffer because it holds 16-bit text; A gets the same text as
  // 8-bit characters.
  TTestTable table({{"W", aftWideString, 20}, {"A", aftString, 20}}, {{"ByA", {"A"}}});
  const char16_t* wide = u"Naruto";
  SetFieldData(table.FieldNo("W"), table.Fields(), wide, table.buffer.data());
  table.SetText("A", "Naruto");
  TExprTestCursor cursor(*table.table, table.buffer.data());
  auto holds = [&](const std::string& filter, const TKestrinSQLParams* params = nullptr) {
    auto expression = Parsed(filter, true, params);
    expression->AssignCursor(&cursor);
    return expression->GetResult();
  };
  EXPECT_TRUE(holds("W LIKE '%naru%'"));
  EXPECT_FALSE(holds("A LIKE '%naru%'"));
  EXPECT_TRUE(holds("W = 'Naruto'"));
  EXPECT_TRUE(holds("UPPER(W) = 'NARUTO' AND LENGTH(W) = 6 AND SUBSTRING(W FROM 3) = 'ruto'"));
  TKestrinSQLParams params;
  TKestrinSQLParam* p = params.AddCreated();
  p->Name = "p";
  p->SetDataAsWideString(u"Naruto");
  // The wide parameter is compared with the ANSI field A; once bound, the right-hand constant
  // (Child(1)) holds bftVarchar, and so the comparison yields one index condition on ByA.
  auto expression = Parsed("A = :p", true, &params);
  expression->AssignCursor(&cursor);
  EXPECT_TRUE(expression->GetResult());
  auto* constant = dynamic_cast<TKestrinExprNodeConst*>(expression->Root()->Child(1));
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(constant->Value.DataType(), bftVarchar);
  TKestrinScanSearchConditionArray conditions;
  expression->ExtractIndexScanConditions(table.table->IndexDefs(), conditions);
  EXPECT_EQ(conditions.Count(), 1);
  expression->ReturnIndexScanConditions();
}

// Each ID comes from the defaults applied to the buffer before Insert, so the three inserts draw
// three autoinc values.
TEST(ExpressionSystem, LastAutoincOfASessionTable) {
  TTestTable table({{"ID", aftAutoInc}, {"Name", aftString, 10}}, {});
  for (int i = 0; i < 3; ++i) {
    table.Clear();
    table.table->ApplyDefaultValuesToRecordBuffer(0, table.buffer.data(), true);
    table.Insert();
  }
  TFakeSession session(table.table);
  auto expression = Parsed("LASTAUTOINC(MEMORY T, ID) + 0", false, nullptr, &session);
  EXPECT_EQ(expression->GetValue(true).GetDataAsSignedInt64(), table.table->LastAutoincValue(0, 0));
  EXPECT_GT(expression->GetValue(true).GetDataAsSignedInt64(), 0);
  // LASTAUTOINC is resolved while parsing: an unknown field raises 30337, and a table the session
  // cannot find raises 10303.
  EngineError(30337, [&] { Parsed("LASTAUTOINC(T, Missing)", false, nullptr, &session); });
  EngineError(10303, [&] { Parsed("LASTAUTOINC(Other, ID)", false, nullptr, &session); });
}

// The index conditions of one record against their index, as a scan would
// test them: the record's key compared with the condition's value.
bool SatisfiesConditions(const TTestTable& table, const TKestrinScanSearchConditionArray& conditions,
                         const uint8_t* record) {
  for (const TKestrinScanSearchCondition& c : conditions.Items) {
    const TKestrinIndexDef* def =
        static_cast<const TKestrinIndexDef*>(table.table->IndexDefs().GetDefByObjectId(c.IndexID));
    TKestrinBTreeKeyRef keys;
    keys.Assign(*def, table.Fields());
    keys.ComparePartCount = c.ColumnCount;
    std::vector<uint8_t> a(keys.KeySize), b(keys.KeySize);
    keys.MakeKeyFromRecordBuffer(record, a.data());
    keys.MakeKeyFromRecordBuffer(c.ValueBuffer, b.data());
    int s = keys.CompareKeys(a.data(), b.data());
    bool ok = c.Type == scEqual        ? s == 0
              : c.Type == scLower      ? s < 0
              : c.Type == scGreater    ? s > 0
              : c.Type == scLowerEqual ? s <= 0
                                       : s >= 0;
    if (!ok) return false;
  }
  return true;
}

// Each case gives the conditions as type number and index name, in extraction order. Cases with
// none show what extraction declines: a case-sensitive compare against the NOCASE index, a string
// or fractional constant for an integer, NULL, an OR, and a computed operand.
TEST_F(ExpressionTable, IndexConditionsSelectWhatTheFilterSelects) {
  struct Case {
    std::string filter;
    bool ignoreCase;
    std::vector<std::string> conditions;  // "type@index"
  } cases[] = {
      {"AID = 3030", false, {"1@ByAID"}},
      {"AID > 5 AND Title = 'x'", false, {"3@ByAID"}},
      {"5 < AID", false, {"3@ByAID"}},
      {"AID < 3030", false, {"2@ByAID", "3@ByAID"}},
      {"3030 >= AID AND AID >= 143", false, {"4@ByAID", "3@ByAID", "5@ByAID"}},
      {"genres > 'A'", false, {"2@ByGenres"}},
      {"genres <= 'AB'", false, {"5@ByGenres", "2@ByGenres"}},
      {"Title = 'naruto'", true, {"1@ByTitle"}},
      {"Title = 'naruto'", false, {}},
      {"AID = '3030'", false, {}},
      {"AID = 3030.5", false, {}},
      {"AID = NULL", false, {}},
      {"Title = 'naruto' OR AID = 1", true, {}},
      {"AID + 0 = 3030", false, {}},
  };
  for (const auto& c : cases) {
    TKestrinExpression expression;
    expression.ParseForFilter(&cursor, c.filter, c.ignoreCase, false);
    // Taken before extraction, because the expression may lose the parts it hands out as
    // conditions.
    const Records before = Matching(expression);
    TKestrinScanSearchConditionArray conditions;
    expression.ExtractIndexScanConditions(table.table->IndexDefs(), conditions);
    std::vector<std::string> got;
    for (const auto& condition : conditions.Items) {
      const auto* def = table.table->IndexDefs().GetDefByObjectId(condition.IndexID);
      got.push_back(std::to_string(condition.Type) + "@" + def->Name);
      EXPECT_EQ(condition.ColumnCount, 1);
      EXPECT_EQ(condition.Expression, nullptr);
    }
    EXPECT_EQ(got, c.conditions) << c.filter;
    Records after;
    // The conditions and what is left of the expression must together select exactly the rows the
    // whole filter selected, so extraction neither drops nor adds a record.
    for (size_t i = 0; i < records.size(); ++i)
      if (SatisfiesConditions(table, conditions, records[i].data()) &&
          expression.IsSatisfiedBy(records[i].data()))
        after.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(after, before) << c.filter;
    // After the conditions are returned, the expression on its own must again select the original
    // rows.
    expression.ReturnIndexScanConditions();
    EXPECT_EQ(Matching(expression), before) << c.filter;
  }
}

// Title holds 20 characters, so an equality with a 21-character constant can never hold; it is
// flagged even inside an AND and with the constant on the left, but not under OR, for a range, or
// at 20 characters.
TEST_F(ExpressionTable, IncompatibleEqualities) {
  auto incompatible = [&](const std::string& filter) {
    TKestrinExpression expression;
    expression.ParseForFilter(&cursor, filter, false, false);
    return expression.IsIncompatible();
  };
  EXPECT_TRUE(incompatible("Title = '" + std::string(21, 'x') + "'"));
  EXPECT_TRUE(incompatible("AID = 1 AND '" + std::string(21, 'x') + "' = Title"));
  EXPECT_FALSE(incompatible("Title = '" + std::string(20, 'x') + "'"));
  EXPECT_FALSE(incompatible("Title = '" + std::string(21, 'x') + "' OR AID = 1"));
  EXPECT_FALSE(incompatible("Title > '" + std::string(21, 'x') + "'"));
}

}  // namespace
}  // namespace kestrin
