// One SELECT block (no set operators): its clauses as parsed - select list,
// DISTINCT, TOP, FROM with its table references and joins, WHERE, GROUP
// BY, HAVING, ORDER BY - and the building of the tree of relational
// operators that evaluates it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/sql/KestrinAO.h"
#include "db/sql/KestrinAOJoin.h"
#include "db/sql/KestrinSQLCommand.h"

namespace kestrin {

class TKestrinSQLUnion;

struct TKestrinSortItem {
  std::string TableName;
  std::string FieldName;
  int32_t ColumnNo = -1;  // 1-based select-list position, -1 for a name
  bool Descending = false;
  bool NoCase = false;
};

enum TKestrinTableType : uint8_t { attTable, attJoinedTable, attSubQuery };

struct TKestrinTableReference {
  TKestrinTableType TableType = attTable;
  std::string DatabaseName;
  std::string TableName;
  std::string Alias;
  bool InMemory = true;
  bool Natural = false;
  TKestrinJoinType JoinType = ajtCross;
  std::unique_ptr<TKestrinTableReference> Left, Right;
  std::vector<std::string> Using;
  std::unique_ptr<TKestrinExpression> On;
  std::unique_ptr<TKestrinSQLUnion> SubQuery;
};

class TKestrinSQLSelect : public TKestrinSQLCommand {
 public:
  TKestrinSQLSelect(TKestrinLexer& lexer, TKestrinSQLContext& context);
  ~TKestrinSQLSelect() override;

  // SELECT [ALL | DISTINCT] [TOP n [, m]] list [INTO ...] FROM references
  // [WHERE c] [GROUP BY columns] [HAVING c] [ORDER BY items].
  void Parse() override;
  // A SELECT is run through its query expression (TKestrinSQLUnion).
  void ExecSQL() override {}

  // The operator tree, not yet executed.  `live` lets a lone table be the
  // result itself.  30144 "Search condition is not applicable" when a part
  // of WHERE or HAVING fits no operator; 30399 "INTO clause is allowed
  // only in a SELECT statement of its own, table name = %s" while the
  // SELECT still has an INTO target (the statement takes it first).
  std::unique_ptr<TKestrinAO> BuildAOTree(TKestrinAOContext& context, bool live);

  std::vector<TKestrinSortItem> OrderBy;
  // The INTO target (SELECT ... INTO [MEMORY] [database.]table), if any;
  // TakeInto hands it over to the statement.
  bool HasInto() const { return into_.has_value(); }
  std::optional<TKestrinResultTarget> TakeInto() { return std::exchange(into_, std::nullopt); }

 private:
  void ParseSelectList();
  // One FROM item: a table or derived table with its alias and, with
  // `joins`, the JOINs that follow it, joined left to right (a JOIN's right
  // side is a single item, or a parenthesised join).
  std::unique_ptr<TKestrinTableReference> ParseTableReference(bool joins = true);
  void ParseJoins(std::unique_ptr<TKestrinTableReference>& reference);
  void ParseOrderBy();
  std::unique_ptr<TKestrinExpression> ParseCondition();
  // Aliases of plain select-list columns used in `expression` become the
  // columns they stand for.
  void ReplacePseudonyms(TKestrinExpression& expression) const;

  std::unique_ptr<TKestrinAO> BuildReference(TKestrinAOContext& context, TKestrinTableReference& reference,
                                             bool live);

  std::vector<TKestrinSelectListItem> items_;  // empty for a bare *
  bool distinct_ = false;
  int64_t topCount_ = -1;
  int64_t topFirst_ = -1;
  std::optional<TKestrinResultTarget> into_;
  std::vector<std::unique_ptr<TKestrinTableReference>> from_;
  std::unique_ptr<TKestrinExpression> where_;
  std::vector<TKestrinSelectListItem> groupBy_;
  std::unique_ptr<TKestrinExpression> having_;
  // ORDER BY INDEX name: the rows in that index's order of the one table.
  std::string orderIndex_;
};

// Sets the result index of an executed-to-be root from ORDER BY: by
// 1-based output position (11395 "Invalid column number in ORDER BY clause
// = %d") or by name among the output columns (30195 "Column '%s' from
// ORDER BY clause not found").
void ApplyOrderBy(TKestrinAO& root, const std::vector<TKestrinSortItem>& orderBy);

}  // namespace kestrin
