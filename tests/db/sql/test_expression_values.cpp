// Expressions without a table: values of literals, operators and
// functions as tables of cases, the null truth tables, aggregates over an
// operator's rows, and the parser's coded errors at their line and column.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/sql/KestrinExpression.h"
#include "db/sql/KestrinLexer.h"
#include "tests/db/sql/test_expression_parse.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// A null shows as NULL and a logical as true or false; every other type shows in its string form.
std::string Show(const TKestrinVariant& v) {
  if (v.GetIsNull()) return "NULL";
  if (v.DataType() == bftLogical) return v.GetDataAsBoolean() ? "true" : "false";
  return v.GetDataAsString();
}

// Parses `sql` as a whole value expression (or search condition) and
// shows its value.
std::string Evaluate(const std::string& sql, bool condition) {
  // rest must come back as tktNone, so a parse that stopped early and silently ignored trailing
  // text fails the test instead of passing on a prefix.
  TToken rest;
  auto expression = Parsed(sql, condition, nullptr, nullptr, &rest);
  EXPECT_EQ(rest.TokenType, tktNone) << sql << ": stopped at " << rest.Text;
  return Show(expression->GetValue(true));
}
std::string Value(const std::string& sql) { return Evaluate(sql, false); }
std::string Condition(const std::string& sql) { return Evaluate(sql, true); }

struct Case {
  std::string sql, expected;
};

// Beyond precedence and left-to-right grouping, the cases fix how concatenation treats the empty
// string: 'x' || '' is NULL while '' || 'x' is 'x', and + joins strings like ||.
TEST(ExpressionValues, OperatorsAndPrecedence) {
  const Case cases[] = {
      {"2 * 3 + 4", "10"}, {"2 + 3 * 4", "14"},          {"(2 + 3) * 4", "20"}, {"-2 * 3", "-6"},
      {"10 - 3 - 2", "5"}, {"10 - (3 - 2)", "9"},        {"+4 - (-1)", "5"},    {"8 / 2 / 2", "2"},
      {"1.5 + 1", "2.5"},  {"'a' || 'b' || 'c'", "abc"}, {"'a' + 'b'", "ab"},   {"'x' || ''", "NULL"},
      {"'' || 'x'", "x"},  {"1 || 'x'", "1x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.sql), c.expected) << c.sql;
}

// The cases fix the edges: a SUBSTRING start of 0 behaves like 1, a length past the end is
// clipped, and a start past the end gives NULL; POS of an empty string is 0; TOBLOB with no format
// reads MIME64; empty input to TOBLOB or TODATE gives NULL.
TEST(ExpressionValues, Functions) {
  const Case cases[] = {
      {"UPPER('naruto')", "NARUTO"},
      {"lower('ABC \xC0\xC1')", "abc \xE0\xE1"},
      {"upper('x' || 'y')", "XY"},
      {"TRIM('  a b \t')", "a b"},
      {"LTRIM('  a ')", "a "},
      {"RTRIM(' a  ')", " a"},
      {"LENGTH('abcd')", "4"},
      {"LENGTH('')", "0"},
      {"LENGTH('ab') + 1", "3"},
      {"POS('c', 'abcd')", "3"},
      {"POSITION('z' IN 'abc')", "0"},
      {"POS('', 'abc')", "0"},
      {"SUBSTRING('abcdef' FROM 2 FOR 3)", "bcd"},
      {"SUBSTRING('abcdef', 0, 2)", "ab"},
      {"SUBSTRING('abc' FROM 2)", "bc"},
      {"SUBSTRING('abc', 2, 10)", "bc"},
      {"SUBSTRING('abc', 5)", "NULL"},
      {"CAST('12' AS INTEGER) + 1", "13"},
      {"CAST(3 AS VARCHAR) || 'x'", "3x"},
      {"CAST(NULL AS INTEGER)", "NULL"},
      {"TOSTRING(TODATE('13.12.2026', 'DD.MM.YYYY'), 'YYYY-MM-DD')", "2026-12-13"},
      {"TOSTRING(TODATE('13.12.2026 10:30', 'DD.MM.YYYY HH24:NN') FROM 'HH24.NN')", "10.30"},
      {"TOBLOB('414243', HEX)", "ABC"},
      {"TOBLOB('QUJD')", "ABC"},
      {"TOBLOB('QUJD', MIME64)", "ABC"},
      {"TOBLOB('')", "NULL"},
      {"TOSTRING(CAST(NULL AS DATE), 'YYYY')", "NULL"},
      {"TODATE('', 'DD.MM.YYYY')", "NULL"},
      {"TOSTRING(TODATE('10:30', 'HH24:NN'), 'HH24.NN')", "10.30"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.sql), c.expected) << c.sql;
  EXPECT_NE(Value("SYSDATE"), "NULL");
  // A string where SUBSTRING expects a number raises 30016, not NULL.
  EngineError(30016, [] { Value("SUBSTRING('abc', '', 1)"); });
}

// T, F and U (null) in every combination, as AND, OR and NOT see them.
TEST(ExpressionValues, NullTruthTables) {
  // NULL = NULL gives false in this engine (see PredicatesAndNulls), so the unknown atom is built
  // from LIKE on NULL, which does give an unknown.
  const std::pair<const char*, const char*> atoms[] = {
      {"T", "1 = 1"}, {"F", "1 = 0"}, {"U", "(NULL LIKE 'a')"}};
  auto show = [](char c) { return std::string(c == 'T' ? "true" : c == 'F' ? "false" : "NULL"); };
  // Rows follow the left atom and columns the right, both in the order T, F, U; for example
  // andTable[2][1] is 'F', because U AND F is false.
  const char* andTable[3] = {"TFU", "FFF", "UFU"};
  const char* orTable[3] = {"TTT", "TFU", "TUU"};
  const char notTable[3] = {'F', 'T', 'U'};
  for (int a = 0; a < 3; ++a) {
    std::string left = std::string("(") + atoms[a].second + ")";
    EXPECT_EQ(Condition("NOT " + left), show(notTable[a])) << atoms[a].first;
    for (int b = 0; b < 3; ++b) {
      std::string right = std::string("(") + atoms[b].second + ")";
      EXPECT_EQ(Condition(left + " AND " + right), show(andTable[a][b])) << atoms[a].first << atoms[b].first;
      EXPECT_EQ(Condition(left + " OR " + right), show(orTable[a][b])) << atoms[a].first << atoms[b].first;
    }
  }
}

// Plain comparisons with NULL stay two-valued (NULL <> 5 is true), while IN, BETWEEN and LIKE on
// NULL give unknown. In LIKE the backslash is an ordinary character, so '_' after it still matches
// any one character.
TEST(ExpressionValues, PredicatesAndNulls) {
  const Case cases[] = {
      {"NULL = NULL", "false"},
      {"NULL <> 5", "true"},
      {"NOT (NULL = 1)", "true"},
      {"NULL IS NULL", "true"},
      {"5 IS NOT NULL", "true"},
      {"'abc' = 'ABC'", "false"},
      {"'abc' IN ('x', 'ABC')", "true"},
      {"NULL IN (1, 2)", "NULL"},
      {"3 NOT IN (1, 2)", "true"},
      {"2 BETWEEN 1 AND 3", "true"},
      {"NULL BETWEEN 1 AND 3", "NULL"},
      {"5 NOT BETWEEN 1 AND 3", "true"},
      {"'b' BETWEEN 'A' AND 'C'", "true"},
      {"(1 = 1) IS FALSE", "false"},
      {"(1 = 0) IS NOT TRUE", "true"},
      {"(NULL LIKE 'a') IS UNKNOWN", "true"},
      {"(1 = 1) IS NOT UNKNOWN", "true"},
      {"TRUE", "true"},
      {"NOT FALSE AND TRUE", "true"},
      {"(1 + 2) * 2 = 6", "true"},
      {"((1 = 1))", "true"},
      {"'3030' = 3030", "true"},
      {"'a_c' LIKE 'a\\_c'", "false"},
      {"'a\\bc' LIKE 'a\\_c'", "true"},
      {"'abc' LIKE 'a%'", "true"},
      {"'abc' LIKE '_b_'", "true"},
      {"'abc' LIKE 'A%'", "false"},
      {"'a' LIKE 'a%%'", "false"},
      {"'ab' NOT LIKE 'a%'", "false"},
      {"1 LIKE '1'", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Condition(c.sql), c.expected) << c.sql;
  // LIKE between two dates raises 30120.
  EngineError(30120, [] { Condition("TODATE('01.01.2000', 'DD.MM.YYYY') LIKE SYSDATE"); });
}

// An operator over a list of rows with one column "x".
class TRowsOperator : public TKestrinExprOperator {
 public:
  // Only the name x exists, at column 0. row is set by the caller before each read, and a null
  // entry yields a null value. SetFilter keeps the expression so the planning tests can read it
  // back.
  explicit TRowsOperator(std::vector<const char*> rows) : rows_(std::move(rows)) {}
  std::vector<int32_t> FieldExists(const std::string& field, const std::string&) override {
    return field == "x" ? std::vector<int32_t>{0} : std::vector<int32_t>{};
  }
  void GetFieldValue(TKestrinVariant& value, int32_t) override {
    value.Clear(bftSignedInt32);
    if (rows_[row]) value.SetDataAsSignedInt32(std::stoi(rows_[row]));
  }
  TKestrinAdvancedFieldType GetFieldType(int32_t) override { return aftInteger; }
  int32_t GetFieldSize(int32_t) override { return 0; }
  int32_t GetFieldPrecision(int32_t) override { return 0; }
  void SetFilter(std::unique_ptr<TKestrinExpression> expression) override { filter = std::move(expression); }

  std::unique_ptr<TKestrinExpression> filter;

  std::vector<const char*> rows_;
  size_t row = 0;
};

// The calls go AssignAO, then Init, then one Accumulate per row with op.row pointing at it, then
// GetValue; IsAggregated must already be true after binding.
std::string Aggregate(const std::string& sql, std::vector<const char*> rows) {
  auto expression = Parsed(sql, false);
  TRowsOperator op(std::move(rows));
  expression->AssignAO(&op);
  EXPECT_TRUE(expression->IsAggregated());
  expression->Init();
  for (op.row = 0; op.row < op.rows_.size(); ++op.row) expression->Accumulate();
  return Show(expression->GetValue(true));
}

// COUNT(x) skips nulls while COUNT(*) counts rows; SUM and AVG over no rows give NULL. In the
// mixed case, rows 1 and 2 give SUM 3, so 3 * 2 + 2 = 8.
TEST(ExpressionValues, Aggregates) {
  struct AggregateCase {
    std::string sql;
    std::vector<const char*> rows;
    std::string expected;
    TKestrinAdvancedFieldType type;
  } cases[] = {
      {"COUNT(x)", {nullptr, nullptr}, "0", aftInteger},
      {"COUNT(*)", {nullptr, nullptr}, "2", aftInteger},
      {"COUNT(DISTINCT x)", {"1", "1", "2", nullptr}, "2", aftInteger},
      {"SUM(x)", {"1", nullptr, "2"}, "3", aftLargeint},
      {"SUM(DISTINCT x)", {"1", "1", "2"}, "3", aftLargeint},
      {"SUM DISTINCT (x)", {"1", "1", "2"}, "3", aftLargeint},
      {"SUM(x)", {}, "NULL", aftLargeint},
      {"AVG(x)", {}, "NULL", aftDouble},
      {"AVG(x)", {"1", "2", nullptr}, "1.5", aftDouble},
      {"MIN(x)", {nullptr, "5", "3", "4"}, "3", aftInteger},
      {"MAX(DISTINCT x)", {"5", nullptr, "7"}, "7", aftInteger},
      {"SUM(x) * 2 + COUNT(*)", {"1", "2"}, "8", aftLargeint},
  };
  for (const auto& c : cases) EXPECT_EQ(Aggregate(c.sql, c.rows), c.expected) << c.sql;
  auto sum = Parsed("SUM(x) + 1", false);
  TRowsOperator op({});
  sum->AssignAO(&op);
  // The sum's type stays large-integer after + 1; the type is known after binding, with nothing
  // accumulated.
  EXPECT_EQ(sum->GetDataType(), aftLargeint);
  // A field the operator lacks raises 30197 when bound, not when parsed.
  EngineError(30197, [&] { Parsed("y + 1", false)->AssignAO(&op); });
}

// An operator whose columns are named "table.column".
class TColumnsOperator : public TRowsOperator {
 public:
  explicit TColumnsOperator(std::vector<std::string> columns)
      : TRowsOperator({}), columns_(std::move(columns)) {}
  // Returns every column whose name part equals field and, when table is given, whose prefix
  // before the dot equals table; more than one index in the result means the reference is
  // ambiguous.
  std::vector<int32_t> FieldExists(const std::string& field, const std::string& table) override {
    std::vector<int32_t> found;
    for (size_t i = 0; i < columns_.size(); ++i) {
      size_t dot = columns_[i].find('.');
      if (columns_[i].substr(dot + 1) == field && (table.empty() || columns_[i].substr(0, dot) == table))
        found.push_back(static_cast<int32_t>(i));
    }
    return found;
  }
  std::vector<std::string> columns_;
};

// A join of two table operators: its columns are theirs.
class TJoinOperator : public TColumnsOperator {
 public:
  // Its columns are the left operator's then the right's, and passing says to which children
  // filter parts may be pushed.
  TJoinOperator(TColumnsOperator& left, TColumnsOperator& right, TFilterPassing passing)
      : TColumnsOperator(Both(left, right)), left_(left), right_(right), passing_(passing) {}
  TKestrinExprOperator* GetLeftChild() override { return &left_; }
  TKestrinExprOperator* GetRightChild() override { return &right_; }
  TFilterPassing GetFilterPassing() override { return passing_; }

 private:
  static std::vector<std::string> Both(const TColumnsOperator& a, const TColumnsOperator& b) {
    std::vector<std::string> all = a.columns_;
    all.insert(all.end(), b.columns_.begin(), b.columns_.end());
    return all;
  }
  TColumnsOperator& left_;
  TColumnsOperator& right_;
  TFilterPassing passing_;
};

// The field names of a filter's parts: "a" per part, parts joined by " & ".
std::string Parts(const TKestrinExpression* filter) {
  if (!filter) return "";
  std::function<std::string(const TKestrinExprNode*)> fields = [&](const TKestrinExprNode* node) {
    if (auto* field = dynamic_cast<const TKestrinExprNodeField*>(node)) return field->FieldName;
    std::string out;
    for (const auto& child : node->Children) {
      std::string f = fields(child.get());
      if (!f.empty()) out += (out.empty() ? "" : ",") + f;
    }
    return out;
  };
  const TKestrinExprNode* root = filter->Root();
  if (root->Operator != doAND) return fields(root);
  std::string out;
  for (const auto& part : root->Children) out += (out.empty() ? "" : " & ") + fields(part.get());
  return out;
}

TEST(ExpressionPlanning, FilterPartsGoToTheLowestOperator) {
  struct PlaceCase {
    TKestrinExprOperator::TFilterPassing passing;
    bool having;
    std::string left, right, join, rest;
  } cases[] = {
      {TKestrinExprOperator::fpBoth, false, "a", "b", "id,id", "x"},
      {TKestrinExprOperator::fpLeftOnly, false, "a", "", "b & id,id", "x"},
      {TKestrinExprOperator::fpRightOnly, false, "", "b", "a & id,id", "x"},
      {TKestrinExprOperator::fpNone, false, "", "", "a & b & id,id", "x"},
      {TKestrinExprOperator::fpBoth, true, "", "", "a & b & id,id", "x"},
  };
  // a belongs to t1, b to t2, the id equality to the join, and x to no operator, so x stays in the
  // condition. A part goes to a child only when passing allows that side; with having set, every
  // part stops at the join.
  for (const auto& c : cases) {
    TColumnsOperator t1({"t1.id", "t1.a"}), t2({"t2.id", "t2.b"});
    TJoinOperator join(t1, t2, c.passing);
    auto condition = Parsed("t1.a = 1 AND b > 2 AND t1.id = t2.id AND x = 3", true);
    condition->ApplyFilterParts(&join, c.having);
    EXPECT_EQ(Parts(t1.filter.get()), c.left) << c.passing << c.having;
    EXPECT_EQ(Parts(t2.filter.get()), c.right) << c.passing << c.having;
    EXPECT_EQ(Parts(join.filter.get()), c.join) << c.passing << c.having;
    EXPECT_EQ(Parts(condition.get()), c.rest) << c.passing << c.having;
  }
  // A condition that is no AND moves whole; the expression is then empty.
  TColumnsOperator t1({"t1.id", "t1.a"});
  auto condition = Parsed("a = 1 OR id = 2", true);
  condition->ApplyFilterParts(&t1, false);
  EXPECT_TRUE(condition->IsEmpty());
  EXPECT_EQ(Parts(t1.filter.get()), "a,id");
}

// The column lists are positions within each operator; b = t1.a pairs left 1 with right 1 whatever
// the order of its sides. A part left behind (a > 1) keeps the expression non-empty, while an OR
// or an equality within one side yields no pair.
TEST(ExpressionPlanning, JoinConditionsLeaveTheCondition) {
  TColumnsOperator left({"t1.id", "t1.a", "t1.c"}), right({"t2.id", "t2.b", "t2.c"});
  struct JoinCase {
    std::string condition;
    std::vector<int32_t> leftColumns, rightColumns;
    bool emptied;
  } cases[] = {
      {"t1.id = t2.id AND a > 1 AND b = t1.a", {0, 1}, {0, 1}, false},
      {"t2.c = t1.c", {2}, {2}, true},
      {"t1.id = t2.id AND b = a", {0, 1}, {0, 1}, true},
      {"t1.id = t2.id OR b = a", {}, {}, false},
      {"a = 1 AND t1.id = t1.c", {}, {}, false},
  };
  for (const auto& c : cases) {
    auto expression = Parsed(c.condition, true);
    std::vector<int32_t> leftColumns, rightColumns;
    expression->ExtractJoinConditions(&left, &right, leftColumns, rightColumns);
    EXPECT_EQ(leftColumns, c.leftColumns) << c.condition;
    EXPECT_EQ(rightColumns, c.rightColumns) << c.condition;
    EXPECT_EQ(expression->IsEmpty(), c.emptied) << c.condition;
  }
  // id and c exist on both sides, so they are ambiguous: 10404 when the ambiguous name is on the
  // left of the equality, 10405 when it is on the right.
  for (auto [condition, code] :
       {std::pair{"id = b", 10404}, std::pair{"b = id", 10405}, std::pair{"c = a", 10404}}) {
    auto expression = Parsed(condition, true);
    std::vector<int32_t> l, r;
    std::string message = EngineError(code, [&] { expression->ExtractJoinConditions(&left, &right, l, r); });
    EXPECT_NE(message.find("Ambiguous field reference to"), std::string::npos) << message;
  }
}

// Sizes add up through concatenation (3 + 2 = 5), CAST to VARCHAR gives 255, and TOSTRING takes
// the length of its format (4 for 'YYYY'); boolean cases are parsed as conditions.
TEST(ExpressionValues, ResultTypesAndSizes) {
  struct TypeCase {
    std::string sql;
    TKestrinAdvancedFieldType type;
    int32_t size;
  } cases[] = {
      {"'abc' || 'de'", aftString, 5},
      {"UPPER('abc')", aftString, 3},
      {"LENGTH('abc')", aftInteger, 0},
      {"1 + 2.5", aftDouble, 0},
      {"-3", aftInteger, 0},
      {"CAST(1 AS VARCHAR)", aftString, 255},
      {"TOSTRING(SYSDATE, 'YYYY')", aftString, 4},
      {"SYSDATE", aftDateTime, 0},
      {"1 = 1", aftBoolean, 0},
  };
  for (const auto& c : cases) {
    auto expression = Parsed(c.sql, c.type == aftBoolean);
    EXPECT_EQ(expression->GetDataType(), c.type) << c.sql;
    EXPECT_EQ(expression->GetDataSize(), c.size) << c.sql;
  }
}

TEST(ExpressionErrors, CodedAtTheirPosition) {
  struct ErrorCase {
    std::string sql;
    bool condition;
    int32_t code;
    std::string where;
  } cases[] = {
      {"UPPER 'a'", false, 30090, "Token '(' expected, but 'a' found at line 1, column 7"},
      {"UPPER('a' 'b')", false, 30091, "Token ')' expected, but 'b' found at line 1, column 11"},
      {"UPPER()", false, 30092,
       "String argument expected for function 'UPPER', but ')' found at line 1, column 7"},
      {"UPPER", false, 30063, "Unexpected end of SQL command found at line 1, column 6"},
      {"SUBSTRING('abc' 1)", false, 30100, "Token ',' or 'from' expected, but '1' found"},
      {"SUBSTRING('abc' FROM )", false, 30101,
       "Argument expected for function 'SUBSTRING' at line 1, column 22"},
      {"SUBSTRING('abc' FROM 1 'x')", false, 30103, "Token ')' or ',' or 'FOR' expected"},
      {"SUBSTRING('abc', 1, 2 3)", false, 30104, "Token ')' expected, but '3' found"},
      {"POS('a' 'b')", false, 30080, "Token ',' or 'IN' expected"},
      {"POS('a', )", false, 30081, "Argument expected for function 'POS'"},
      {"LENGTH()", false, 30085, "Argument expected for function 'LENGTH' at line 1, column 8"},
      {"LENGTH('a' 1)", false, 30084, "Token ')' expected"},
      {"TOSTRING(SYSDATE, 5)", false, 30096,
       "Const DateFormat string expected, but '5' found at line 1, column 19"},
      {"TOSTRING(SYSDATE 'YY')", false, 30095, "Token ',' expected"},
      {"TODATE('x' 'y')", false, 30108, "Token ',' expected"},
      {"TODATE('x', y)", false, 30109, "Const DateFormat string expected, but 'y' found"},
      {"TOBLOB(5)", false, 11346,
       "Const BLOB value as quoted string expected, but '5' found at line 1, column 8"},
      {"TOBLOB('QQ', BIN)", false, 11347, "BLOB value format expected, but 'BIN' found"},
      {"TOBLOB('!!', HEX)", false, 11344, "Error - cannot convert BLOB value \"!!\", format = 1"},
      {"CAST(1 AS BLOB)", false, 30077, "Cannot convert an expression to specified type: 'BLOB'"},
      {"CAST(1 AS FOO)", false, 30077, "'FOO'"},
      {"CAST(1 AS INTEGER", false, 30059, "Missing symbol ')'"},
      {"COUNT(* 1)", false, 30073, "Token ')' expected, but '1' found"},
      {"SUM 1", false, 30074, "Token '(' expected, but '1' found"},
      {"SUM(1 2)", false, 30075, "Token ')' expected, but '2' found"},
      {"SUM()", false, 30102, "Argument expected for function 'SUM' at line 1, column 5"},
      {"LASTAUTOINC(t x)", false, 30334, "Token ',' expected, but 'x' found"},
      {"1 = 1 OR", true, 30070, "Boolean expression expected, but '' found at line 1, column 9"},
      {"1 = 1 AND\n  b", true, 30069, "Boolean expression expected, but 'b' found at line 2, column 3"},
      {"NOT", true, 30068, "Boolean expression expected, but '' found at line 1, column 4"},
      {"x y", true, 30066, "Boolean expression expected, but 'x' found at line 1, column 1"},
      {"(1 = 1) IS maybe", true, 30067,
       "Token 'TRUE, FALSE or UNKNOWN' expected, but 'maybe' found at line 1, column 12"},
      {"(1 + 2 3) = 3", true, 30071, "Token ')' expected, but '3' found at line 1, column 8"},
      {"x IN (1, 2", true, 30059, "Missing symbol ')'"},
      {"1 = 99999999999", true, 30065, "Invalid number '99999999999' at line 1, column 5"},
      {"5E + 1", false, 30065, "Invalid number '5E' at line 1, column 1"},
      {"1.2.3", false, 30065, "Invalid number '1.2.3'"},
  };
  for (const auto& c : cases) {
    auto parse = [&] { Parsed(c.sql, c.condition); };
    std::string message = EngineError(c.code, parse);
    EXPECT_NE(message.find(c.where), std::string::npos) << c.sql << ": " << message;
  }
}

// Both depths exceed the nesting limit, whether through parentheses or through nested function
// calls, and raise 30400; 40 levels of parentheses still parse.
TEST(ExpressionErrors, DeepOrCostlyTextIsRefused) {
  // Nesting far beyond the limit: a coded error, never a stack overflow.
  for (int depth : {300, 20000}) {
    std::string deep = std::string(depth, '(') + "1" + std::string(depth, ')') + " = 1";
    std::string message = EngineError(30400, [&] { Condition(deep); });
    EXPECT_NE(message.find("nested too deeply"), std::string::npos);
    std::string functions;
    for (int i = 0; i < depth; ++i) functions += "UPPER(";
    functions += "'a'" + std::string(depth, ')');
    EngineError(30400, [&] { Value(functions); });
  }
  // Moderate nesting parses.
  EXPECT_EQ(Condition(std::string(40, '(') + "1 = 1" + std::string(40, ')')), "true");
  EXPECT_EQ(Value(std::string(40, '(') + "'a' || 'b'" + std::string(40, ')') + " || 'c'"), "abc");
  // Strings nested in strings, each level reparsed as a string after
  // failing as a number, stay well within the work allowed.
  std::string nested = "'a'";
  // Each pass wraps the previous text as ( ... || 'b'), so 60 passes give 'a' followed by 60 b's.
  for (int i = 0; i < 60; ++i) nested = "(" + nested + " || 'b')";
  EXPECT_EQ(Value(nested), "a" + std::string(60, 'b'));
}

}  // namespace
}  // namespace kestrin
