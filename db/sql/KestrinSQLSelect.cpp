// SELECT: parsing its clauses and building its operator tree; see the
// header.
#include "db/sql/KestrinSQLSelect.h"

#include <algorithm>
#include <limits>

#include "db/sql/KestrinAOGroupBy.h"
#include "db/sql/KestrinAOTable.h"
#include "db/sql/KestrinAOTableExpr.h"
#include "db/sql/KestrinExprNode.h"
#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLNames.h"
#include "db/sql/KestrinSQLUnion.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

// Shared message formats; each is filled with the token text, its line and its column.
constexpr char kTableExpected[] = "Table name expected, but '%s' found at line %d, column %d";
constexpr char kFieldExpected[] = "Field name expected, but '%s' found at line %d, column %d";

}  // namespace

TKestrinSQLSelect::TKestrinSQLSelect(TKestrinLexer& lexer, TKestrinSQLContext& context)
    : TKestrinSQLCommand(lexer, context) {}

TKestrinSQLSelect::~TKestrinSQLSelect() = default;

// The expression reads tokens straight from the lexer, so Resync runs before token_ is used again.
std::unique_ptr<TKestrinExpression> TKestrinSQLSelect::ParseCondition() {
  auto expression = std::make_unique<TKestrinExpression>();
  Configure(*expression);
  expression->ParseForBooleanExpression(lexer_);
  Resync();
  return expression;
}

// Clauses are read in one fixed order: SELECT, ALL or DISTINCT, TOP, the list, INTO, FROM, WHERE,
// GROUP BY, HAVING, ORDER BY.
void TKestrinSQLSelect::Parse() {
  if (AtEnd()) throw EKestrinException(codes::kSelectBlankSQLCommand, "Blank SQL command");
  if (!Is(rwSELECT))
    Unexpected(codes::kSelectClauseExpected, "SQL token expected, but '%s' found at line %d, column %d");
  Advance();
  // ALL is read and dropped, the same as no quantifier at all.
  if (Is(rwALL)) {
    Advance();
  } else if (Is(rwDISTINCT)) {
    distinct_ = true;
    Advance();
  }
  if (Is(rwTOP)) {
    Advance();
    if (token_.TokenType != tktInt)
      Unexpected(codes::kTopCountExpected, "Integer expected, but '%s' found at line %d, column %d");
    // The first integer after TOP goes into topCount_ and the optional second one into topFirst_.
    // Example: "TOP 10, 5" gives topCount_ 10 and topFirst_ 5.
    topCount_ =
        IntegerValue(codes::kTopCountExpected, "Integer expected, but '%s' found at line %d, column %d");
    Advance();
    if (token_.TokenType == tktComma) {
      Advance();
      if (token_.TokenType != tktInt)
        Unexpected(codes::kTopFirstExpected, "Integer expected, but '%s' found at line %d, column %d");
      topFirst_ =
          IntegerValue(codes::kTopFirstExpected, "Integer expected, but '%s' found at line %d, column %d");
      Advance();
    }
  }
  ParseSelectList();
  // The target starts with the context's database and memory flag. MEMORY forces InMemory, and a
  // dotted name moves the first part into DatabaseName, so "INTO arc.t" gives database "arc" and
  // table "t".
  if (Is(rwINTO)) {
    Advance();
    TKestrinResultTarget target;
    target.DatabaseName = context_.DatabaseName;
    target.InMemory = context_.InMemory;
    if (Is(rwMEMORY)) {
      target.InMemory = true;
      Advance();
    }
    if (!IsName()) Unexpected(codes::kIntoTableExpected, kTableExpected);
    target.TableName = token_.Text;
    Advance();
    if (token_.TokenType == tktDot) {
      Advance();
      if (!IsName()) Unexpected(codes::kIntoTableExpectedAfterDot, kTableExpected);
      target.DatabaseName = target.TableName;
      target.TableName = token_.Text;
      Advance();
    }
    into_ = std::move(target);
  }
  Expect(rwFROM, codes::kFromExpected);
  // From the second round on, the current token is the comma, which is skipped before the next
  // reference.
  do {
    if (!from_.empty()) Advance();
    from_.push_back(ParseTableReference());
  } while (token_.TokenType == tktComma);
  if (Is(rwWHERE)) {
    Advance();
    where_ = ParseCondition();
  }
  // An INTO here has come after FROM or WHERE and gets an error of its own instead of a generic
  // token error.
  if (Is(rwINTO))
    throw EKestrinException(codes::kIntoAfterFrom, "INTO clause should be before FROM, line %d, column %d",
                            token_.LineNo, token_.ColumnNo);
  if (Is(rwGROUP)) {
    Advance();
    Expect(rwBY, codes::kByExpectedAfterGroup);
    // GROUP BY takes only plain or table-qualified field names, never expressions.
    do {
      if (!groupBy_.empty()) Advance();
      TKestrinSelectListItem item;
      if (!IsName()) Unexpected(codes::kGroupByFieldExpected, kFieldExpected);
      item.FieldName = token_.Text;
      Advance();
      if (token_.TokenType == tktDot) {
        Advance();
        if (!IsName()) Unexpected(codes::kGroupByFieldExpectedAfterDot, kFieldExpected);
        item.TableName = item.FieldName;
        item.FieldName = token_.Text;
        Advance();
      }
      groupBy_.push_back(std::move(item));
    } while (token_.TokenType == tktComma);
  }
  if (Is(rwHAVING)) {
    Advance();
    having_ = ParseCondition();
  }
  if (Is(rwORDER)) ParseOrderBy();
  // Pseudonyms from the select list are resolved in WHERE and HAVING only; ORDER BY names are
  // matched against the result names in ApplyOrderBy.
  for (TKestrinExpression* expression : {where_.get(), having_.get()})
    if (expression) ReplacePseudonyms(*expression);
}

void TKestrinSQLSelect::ParseSelectList() {
  // A bare "*" leaves items_ empty.
  if (IsOperator("*")) {
    Advance();
    return;
  }
  if (AtEnd() || Is(rwFROM))
    Unexpected(codes::kFieldListExpected, "Field list expected, but '%s' found at line %d, column %d");
  do {
    if (!items_.empty()) {
      Advance();
      if (AtEnd() || Is(rwFROM)) Unexpected(codes::kSelectItemExpected, kFieldExpected);
    }
    TKestrinSelectListItem item;
    // T.* is read here; everything else is a value expression.
    TToken dot, star;
    // Looks ahead for "T.*": it keeps the token number and jumps two tokens to inspect the star.
    // When that token is not a star, the position and token_ are put back so the name is parsed
    // again as an expression.
    int32_t at = lexer_.GetCurrentTokenNo();
    if (IsName() && lexer_.LookNextToken(dot) && dot.TokenType == tktDot) {
      lexer_.SetCurrentTokenNo(at + 2, star);
      if (star.TokenType == tktString && star.Text == "*") {
        item.TableName = token_.Text;
        item.FieldName.assign(1, '*');
        item.AllFieldsOfTable = true;
        // The lexer is already on the star, so this one Advance moves past it.
        Advance();
        items_.push_back(std::move(item));
        continue;
      }
      lexer_.SetCurrentTokenNo(at, token_);
    }
    auto expression = std::make_shared<TKestrinExpression>();
    Configure(*expression);
    expression->ParseForValueExpression(lexer_);
    Resync();
    // A bare field reference is kept as table and field names; anything else keeps its parsed
    // expression.
    if (expression->IsField()) {
      expression->GetFieldInfo(item.TableName, item.FieldName);
    } else {
      item.IsExpression = true;
      item.Expression = std::move(expression);
    }
    if (Is(rwAS)) {
      Advance();
      if (!IsName())
        Unexpected(codes::kFieldPseudonymExpected,
                   "Field pseudonym expected, but '%s' found at line %d, column %d");
      item.Pseudonym = token_.Text;
      Advance();
    } else if (IsName()) {
      item.Pseudonym = token_.Text;
      Advance();
    }
    items_.push_back(std::move(item));
  } while (token_.TokenType == tktComma);
}

std::unique_ptr<TKestrinTableReference> TKestrinSQLSelect::ParseTableReference(bool joins) {
  TNesting nesting(*this);
  auto reference = std::make_unique<TKestrinTableReference>();
  reference->DatabaseName = context_.DatabaseName;
  reference->InMemory = context_.InMemory;
  // Inside parentheses comes either a SELECT subquery or a nested table reference, and the nested
  // one replaces the reference made above.
  if (token_.TokenType == tktLeftParenthesis) {
    Advance();
    if (Is(rwSELECT)) {
      reference->TableType = attSubQuery;
      // The union parses the subquery from the lexer's current position, so Resync picks up the
      // token it stopped on.
      reference->SubQuery = std::make_unique<TKestrinSQLUnion>(lexer_, context_, true);
      reference->SubQuery->Parse();
      Resync();
    } else {
      if (token_.TokenType == tktRightParenthesis || AtEnd())
        Unexpected(codes::kParenthesisedTableExpected, kFieldExpected);
      reference = ParseTableReference();
    }
    if (token_.TokenType != tktRightParenthesis)
      Unexpected(codes::kUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
    Advance();
  } else {
    if (Is(rwMEMORY)) {
      reference->InMemory = true;
      Advance();
    }
    // Unlike INTO, FROM also accepts a reserved word as a table name.
    if (!IsName() && token_.TokenType != tktReservedWord)
      Unexpected(codes::kFromTableExpected, kTableExpected);
    reference->TableName = token_.Text;
    Advance();
    if (token_.TokenType == tktDot) {
      Advance();
      if (!IsName() && token_.TokenType != tktReservedWord)
        Unexpected(codes::kFromTableExpectedAfterDot, kTableExpected);
      reference->DatabaseName = reference->TableName;
      reference->TableName = token_.Text;
      Advance();
    }
  }
  if (Is(rwAS)) {
    Advance();
    if (!IsName()) Unexpected(codes::kTableAliasExpected, kTableExpected);
    reference->Alias = token_.Text;
    Advance();
  } else if (IsWord(token_) || token_.TokenType == tktBracketedString) {
    reference->Alias = token_.Text;
    Advance();
  }
  // The quoted password is checked and skipped; its value is not stored.
  if (Is(rwPASSWORD)) {
    Advance();
    if (token_.TokenType != tktQuotedString)
      Unexpected(
          codes::kSelectQuotedPasswordExpectedPassword,
          "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d");
    Advance();
  }
  // The right side of each JOIN is parsed with joins off, so "a JOIN b JOIN c" builds the
  // left-deep chain ((a, b), c).
  if (joins) ParseJoins(reference);
  return reference;
}

void TKestrinSQLSelect::ParseJoins(std::unique_ptr<TKestrinTableReference>& reference) {
  for (;;) {
    auto joined = std::make_unique<TKestrinTableReference>();
    joined->TableType = attJoinedTable;
    if (Is(rwCROSS)) {
      Advance();
      joined->JoinType = ajtCross;
    } else {
      if (Is(rwNATURAL)) {
        joined->Natural = true;
        Advance();
      }
      joined->JoinType = ajtInner;
      if (Is(rwINNER)) {
        Advance();
      } else if (Is(rwLEFT) || Is(rwRIGHT) || Is(rwFULL)) {
        joined->JoinType = Is(rwLEFT) ? ajtLeftOuter : Is(rwRIGHT) ? ajtRightOuter : ajtFullOuter;
        Advance();
        if (Is(rwOUTER)) Advance();
      } else if (!Is(rwJOIN)) {
        if (joined->Natural) Expect(rwJOIN, codes::kJoinExpected);
        return;
      }
    }
    Expect(rwJOIN, codes::kJoinExpected);
    if (AtEnd() ||
        (!IsName() && token_.TokenType != tktReservedWord && token_.TokenType != tktLeftParenthesis))
      Unexpected(codes::kJoinTableExpected, kTableExpected);
    joined->Right = ParseTableReference(false);
    // ON or USING is read only for joins that are neither CROSS nor NATURAL, and neither one is
    // required.
    if (joined->JoinType != ajtCross && !joined->Natural) {
      if (Is(rwON)) {
        Advance();
        joined->On = ParseCondition();
      } else if (Is(rwUSING)) {
        Advance();
        if (token_.TokenType != tktLeftParenthesis)
          Unexpected(codes::kJoinOpenExpected, "Token '(' expected, but '%s' found at line %d, column %d");
        Advance();
        joined->Using = ParseColumnList();
        if (token_.TokenType != tktRightParenthesis)
          Unexpected(codes::kUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
        Advance();
      }
    }
    // The chain built so far becomes the left side, which keeps the tree left-deep.
    joined->Left = std::move(reference);
    reference = std::move(joined);
  }
}

void TKestrinSQLSelect::ParseOrderBy() {
  Advance();
  Expect(rwBY, codes::kByExpectedAfterOrder);
  // ORDER BY INDEX takes the order from one named index, and no sort items follow it.
  if (Is(rwINDEX)) {
    Advance();
    if (!IsName())
      Unexpected(codes::kOrderByIndexNameExpected,
                 "Index name expected, but '%s' found at line %d, column %d");
    orderIndex_ = token_.Text;
    Advance();
    return;
  }
  do {
    if (!OrderBy.empty()) {
      Advance();
      if (!IsName() && token_.TokenType != tktInt)
        Unexpected(codes::kSortItemExpected,
                   "Sort specification expected, but '%s' found at line %d, column %d");
    }
    TKestrinSortItem item;
    if (token_.TokenType == tktInt) {
      // Numbers too big for 32 bits are clamped to the int32 maximum, which then fails the
      // column-range check in ApplyOrderBy.
      item.ColumnNo = static_cast<int32_t>(std::min<int64_t>(
          IntegerValue(codes::kOrderByFieldExpected, kFieldExpected), std::numeric_limits<int32_t>::max()));
    } else if (IsName()) {
      item.FieldName = token_.Text;
    } else {
      Unexpected(codes::kOrderByFieldExpected, kFieldExpected);
    }
    Advance();
    // ColumnNo stays negative for a name item, so only names can take a table prefix.
    if (item.ColumnNo < 0 && token_.TokenType == tktDot) {
      Advance();
      if (!IsName()) Unexpected(codes::kOrderByFieldExpectedAfterDot, kFieldExpected);
      item.TableName = item.FieldName;
      item.FieldName = token_.Text;
      Advance();
    }
    // Without ASC or DESC the item keeps its default direction.
    if (Is(rwASC) || Is(rwDESC)) {
      item.Descending = Is(rwDESC);
      Advance();
    }
    if (Is(rwNOCASE)) {
      item.NoCase = true;
      Advance();
    }
    OrderBy.push_back(std::move(item));
  } while (token_.TokenType == tktComma);
}

// An unqualified field named like a plain-field item's pseudonym is rewritten to that item's table
// and field, and the first match wins. Example: "SELECT price AS p ... WHERE p > 5" makes p refer
// to price.
void TKestrinSQLSelect::ReplacePseudonyms(TKestrinExpression& expression) const {
  for (TKestrinExprNodeField* field : expression.FieldNodes()) {
    if (!field->TableName.empty()) continue;
    for (const TKestrinSelectListItem& item : items_)
      if (!item.IsExpression && !item.AllFieldsOfTable && !item.Pseudonym.empty() &&
          SameSQLName(item.Pseudonym, field->FieldName)) {
        field->TableName = item.TableName;
        field->FieldName = item.FieldName;
        break;
      }
  }
}

std::unique_ptr<TKestrinAO> TKestrinSQLSelect::BuildReference(TKestrinAOContext& context,
                                                              TKestrinTableReference& reference, bool live) {
  if (reference.TableType == attTable)
    return std::make_unique<TKestrinAOTable>(context, reference.DatabaseName, reference.TableName,
                                             reference.Alias, reference.InMemory, live);
  if (reference.TableType == attSubQuery) {
    // The subquery tree is built not live and executed at once, then wrapped as a table expression
    // under the reference's alias.
    std::unique_ptr<TKestrinAO> query = reference.SubQuery->BuildAOTree(context, false);
    query->Execute(true);
    return std::make_unique<TKestrinAOTableExpr>(context, std::move(query), reference.Alias);
  }
  auto join =
      std::make_unique<TKestrinAOJoin>(context, BuildReference(context, *reference.Left, false),
                                       BuildReference(context, *reference.Right, false), reference.JoinType);
  std::vector<int32_t> leftColumns, rightColumns;
  // Each name must resolve to exactly one column on each side, or the error reports as i how many
  // pairs were already made. Both columns are checked as key columns before they are paired.
  auto pairByName = [&](const std::string& name) {
    std::vector<int32_t> l = join->Left().FieldExists(name, ""), r = join->Right().FieldExists(name, "");
    if (l.size() != 1 || r.size() != 1)
      throw EKestrinException(
          codes::kInvalidFieldJoinOperationTable,
          "Invalid field for join operation. Table name = '%s', FieldName = '%s', i = %d, "
          "FieldExists = %d",
          reference.Right->TableName, name, static_cast<int32_t>(leftColumns.size()),
          static_cast<int32_t>(l.size() == 1 ? r.size() : l.size()));
    join->Left().CheckKeyColumn(l[0]);
    join->Right().CheckKeyColumn(r[0]);
    leftColumns.push_back(l[0]);
    rightColumns.push_back(r[0]);
  };
  if (reference.Natural) {
    // NATURAL pairs every left column whose source name occurs exactly once on both sides.
    for (int32_t i = 0; i < join->Left().ColumnCount(); ++i) {
      const std::string& name = join->Left().Column(i).SourceName;
      if (join->Right().FieldExists(name, "").size() == 1 && join->Left().FieldExists(name, "").size() == 1)
        pairByName(name);
    }
  }
  for (const std::string& name : reference.Using) pairByName(name);
  if (reference.On) {
    ReplacePseudonyms(*reference.On);
    reference.On->ExtractJoinConditions(&join->Left(), &join->Right(), leftColumns, rightColumns);
  }
  // For inner and cross joins, WHERE can also supply join columns; for outer joins that would
  // change which rows go unmatched.
  if ((reference.JoinType == ajtInner || reference.JoinType == ajtCross) && where_)
    where_->ExtractJoinConditions(&join->Left(), &join->Right(), leftColumns, rightColumns);
  join->SetJoinColumns(std::move(leftColumns), std::move(rightColumns));
  // Whatever is left of ON filters inner and cross joins and must be used up completely; outer
  // joins keep it as their match condition.
  if (reference.On && !reference.On->IsEmpty()) {
    if (reference.JoinType == ajtInner || reference.JoinType == ajtCross) {
      reference.On->ApplyFilterParts(join.get(), false);
      if (!reference.On->IsEmpty())
        throw EKestrinException(codes::kSearchConditionNotApplicable, "Search condition is not applicable");
    } else {
      join->SetMatchCondition(std::move(reference.On));
    }
  }
  return join;
}

std::unique_ptr<TKestrinAO> TKestrinSQLSelect::BuildAOTree(TKestrinAOContext& context, bool live) {
  if (HasInto())
    throw EKestrinException(codes::kIntoClauseAllowedOnlySelect,
                            "INTO clause is allowed only in a SELECT statement of its own, table name = %s",
                            into_->TableName);
  // The base table can be live only when FROM names a single plain table.
  bool single = from_.size() == 1 && from_[0]->TableType == attTable;
  std::unique_ptr<TKestrinAO> tree = BuildReference(context, *from_[0], live && single);
  // Further FROM entries are cross-joined left-deep, taking their join columns from WHERE.
  for (size_t i = 1; i < from_.size(); ++i) {
    std::unique_ptr<TKestrinAO> right = BuildReference(context, *from_[i], false);
    std::vector<int32_t> leftColumns, rightColumns;
    if (where_) where_->ExtractJoinConditions(tree.get(), right.get(), leftColumns, rightColumns);
    auto join = std::make_unique<TKestrinAOJoin>(context, std::move(tree), std::move(right), ajtCross);
    join->SetJoinColumns(std::move(leftColumns), std::move(rightColumns));
    tree = std::move(join);
  }
  bool grouping = !groupBy_.empty();
  // Grouping starts when there is a GROUP BY or when any select expression is aggregated.
  for (const TKestrinSelectListItem& item : items_)
    grouping = grouping || (item.IsExpression && item.Expression->IsAggregated());
  if (where_) {
    where_->ApplyFilterParts(tree.get(), false);
    // Any WHERE part that could not be applied to the tree is an error.
    if (!where_->IsEmpty())
      throw EKestrinException(codes::kSearchConditionNotApplicable, "Search condition is not applicable");
  }
  if (grouping) {
    std::vector<int32_t> groupColumns;
    for (size_t i = 0; i < groupBy_.size(); ++i) {
      std::vector<int32_t> found = tree->FieldExists(groupBy_[i].FieldName, groupBy_[i].TableName);
      if (found.size() != 1)
        throw EKestrinException(
            codes::kInvalidFieldJoinOperationTable,
            "Invalid field for join operation. Table name = '%s', FieldName = '%s', i = %d, "
            "FieldExists = %d",
            groupBy_[i].TableName, groupBy_[i].FieldName, static_cast<int32_t>(i),
            static_cast<int32_t>(found.size()));
      tree->CheckKeyColumn(found[0]);
      groupColumns.push_back(found[0]);
    }
    auto group = std::make_unique<TKestrinAOGroupBy>(context, std::move(tree), groupColumns);
    // Plain items must be grouping columns; a "T.*" item expands to all of T's fields, and each of
    // them must be one.
    for (const TKestrinSelectListItem& item : items_) {
      if (item.IsExpression) continue;
      std::vector<int32_t> found =
          group->FieldExists(item.AllFieldsOfTable ? "*" : item.FieldName, item.TableName);
      if (found.empty())
        throw EKestrinException(codes::kCannotFindFieldTableInBuildAOTree, "Cannot find field %s in table %s",
                                item.FieldName, item.TableName);
      for (int32_t column : found)
        if (std::find(groupColumns.begin(), groupColumns.end(), column) == groupColumns.end())
          throw EKestrinException(
              codes::kFieldNotIncludedGroupList,
              "Field is not included in GROUP BY list. Table name = '%s', Field name = '%s', "
              "FieldNo = %d, Found field name = '%s'",
              item.TableName, item.FieldName, column, group->Column(column).Name);
    }
    tree = std::move(group);
  }
  // A negative topCount_ means no TOP clause was given.
  if (topCount_ >= 0) tree->SetTopRowCount(topFirst_, topCount_);
  tree->SetResultFields(items_, distinct_);
  if (having_) {
    // HAVING needs grouping and is applied after the result fields are set, with the second flag
    // true.
    if (!grouping)
      throw EKestrinException(codes::kSearchConditionNotApplicable, "Search condition is not applicable");
    having_->ApplyFilterParts(tree.get(), true);
    if (!having_->IsEmpty())
      throw EKestrinException(codes::kSearchConditionNotApplicable, "Search condition is not applicable");
  }
  ApplyOrderBy(*tree, OrderBy);
  if (!orderIndex_.empty()) {
    // ORDER BY INDEX works only when the root is a plain table operator, so any join, grouping or
    // subquery at the root raises "Index not found".
    auto* table = dynamic_cast<TKestrinAOTable*>(tree.get());
    if (!table) throw EKestrinException(codes::kIndexNotFoundInExecute, "Index not found");
    table->SetBaseIndexName(orderIndex_);
  }
  return tree;
}

// Numbers in ORDER BY are 1-based positions in the projection. Names are matched first among the
// result names, for unqualified items only, then through FieldExists, restricted to projected
// columns. Example: with projection [4, 2, 7], "ORDER BY 2" sorts on column 2, while "ORDER BY 0"
// or "ORDER BY 4" is an error.
void ApplyOrderBy(TKestrinAO& root, const std::vector<TKestrinSortItem>& orderBy) {
  std::vector<TKestrinSortColumn> sort;
  const std::vector<int32_t>& projection = root.Projection();
  for (const TKestrinSortItem& item : orderBy) {
    TKestrinSortColumn column;
    column.Descending = item.Descending;
    column.NoCase = item.NoCase;
    if (item.ColumnNo >= 0) {
      if (item.ColumnNo < 1 || item.ColumnNo > static_cast<int32_t>(projection.size()))
        throw EKestrinException(codes::kInvalidColumnNumberOrderClause,
                                "Invalid column number in ORDER BY clause = %d", item.ColumnNo);
      column.Column = projection[static_cast<size_t>(item.ColumnNo - 1)];
    } else {
      const std::vector<std::string>& names = root.ResultNames();
      for (size_t i = 0; i < names.size() && column.Column < 0; ++i)
        if (item.TableName.empty() && SameSQLName(names[i], item.FieldName)) column.Column = projection[i];
      if (column.Column < 0)
        for (int32_t found : root.FieldExists(item.FieldName, item.TableName))
          if (std::find(projection.begin(), projection.end(), found) != projection.end()) {
            column.Column = found;
            break;
          }
      if (column.Column < 0)
        throw EKestrinException(codes::kColumnFromOrderClauseNot,
                                "Column '%s' from ORDER BY clause not found", item.FieldName);
    }
    sort.push_back(column);
  }
  // All sort columns are passed together in one call, in the order they were written.
  root.SetIndex(std::move(sort));
}

}  // namespace kestrin
