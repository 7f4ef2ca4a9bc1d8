// A query expression: SELECTs combined with UNION, EXCEPT (MINUS) and
// INTERSECT [ALL] [CORRESPONDING [BY (columns)]], INTERSECT binding
// tighter, chains nesting to the left, parentheses grouping.  Every SELECT
// statement runs as one of these; its result is the root operator's
// result table.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/sql/KestrinAO.h"
#include "db/sql/KestrinAOUnion.h"
#include "db/sql/KestrinSQLCommand.h"
#include "db/sql/KestrinSQLSelect.h"

namespace kestrin {

enum TKestrinQueryExprType : uint8_t { qetSelect, qetUnion, qetExcept, qetIntersect };

struct TKestrinQueryExprNode {
  TKestrinQueryExprType Type = qetSelect;
  std::unique_ptr<TKestrinQueryExprNode> Left, Right;
  bool All = false;
  bool Corresponding = false;
  std::vector<std::string> CorrespondingBy;
  std::unique_ptr<TKestrinSQLSelect> Select;
};

class TKestrinSQLUnion : public TKestrinSQLCommand {
 public:
  // `nested`: a subquery in FROM, which ends at its closing parenthesis
  // instead of at the end of the command.  `intoAllowed`: a statement of
  // its own, whose one SELECT may write its result INTO a new table.
  TKestrinSQLUnion(TKestrinLexer& lexer, TKestrinSQLContext& context, bool nested = false, bool intoAllowed = true)
      : TKestrinSQLCommand(lexer, context), nested_(nested), intoAllowed_(intoAllowed) {}

  // 30064 "Unexpected token '%s' found at line %d, column %d" for tokens
  // after a whole statement.
  void Parse() override;
  // Builds the operator tree and executes it into its result table.  With
  // an INTO target the result also becomes that new table: the root writes
  // its result there, or a lone table's result is copied into it.
  void ExecSQL() override;
  TKestrinAO* ResultOperator() const override { return root_.get(); }

  // The tree of the whole expression, executed: a set operation's operands
  // are results already; the root itself is executed by the caller.
  std::unique_ptr<TKestrinAO> BuildAOTree(TKestrinAOContext& context, bool live);

 private:
  std::unique_ptr<TKestrinQueryExprNode> ParseQueryExpression();
  std::unique_ptr<TKestrinQueryExprNode> ParseTerm();
  std::unique_ptr<TKestrinQueryExprNode> ParsePrimary();
  // [ALL] [CORRESPONDING [BY (columns)]] after a set operator.
  void ParseSetQuantifiers(TKestrinQueryExprNode& node);
  std::unique_ptr<TKestrinAO> Build(TKestrinAOContext& context, TKestrinQueryExprNode& node, bool live);
  // The ORDER BY of the rightmost SELECT of a set operation, which sorts
  // the whole result.
  static std::vector<TKestrinSortItem>* TrailingOrderBy(TKestrinQueryExprNode& node);

  bool nested_;
  bool intoAllowed_;
  std::unique_ptr<TKestrinQueryExprNode> query_;
  // The ORDER BY of a set operation's result.
  std::vector<TKestrinSortItem> orderBy_;
  // SELECT ... INTO: the new table that receives the result.
  std::optional<TKestrinResultTarget> into_;
  std::unique_ptr<TKestrinAOContext> aoContext_;
  std::unique_ptr<TKestrinAO> root_;
};

}  // namespace kestrin
