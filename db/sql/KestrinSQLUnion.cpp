// Query expressions: parsing the set operations over SELECTs and building
// their operator tree; see the header.
#include "db/sql/KestrinSQLUnion.h"

#include "db/sql/KestrinAOTable.h"
#include "db/sql/KestrinSQLHost.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// A whole statement must end after the expression; a nested one stops at whatever follows it, such
// as its closing parenthesis.
void TKestrinSQLUnion::Parse() {
  // A statement that is one SELECT gives a single qetSelect node, whose ORDER BY stays with that
  // SELECT instead of moving to orderBy_.
  query_ = ParseQueryExpression();
  if (!nested_ && !AtEnd())
    Unexpected(codes::kUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
  // The ORDER BY written after the last operand sorts the whole result.
  if (query_->Type != qetSelect)
    if (std::vector<TKestrinSortItem>* trailing = TrailingOrderBy(*query_)) orderBy_.swap(*trailing);
  // A statement that is one SELECT takes its INTO target; anywhere else
  // (a set operation's operand, a subquery) building the tree refuses it.
  if (query_->Type == qetSelect && !nested_ && intoAllowed_ && !context_.SubQuery)
    into_ = query_->Select->TakeInto();
}

// Set operations split into terms, and chains nest to the left: "A UNION B INTERSECT C EXCEPT D"
// gives Except(Union(A, Intersect(B, C)), D).
std::unique_ptr<TKestrinQueryExprNode> TKestrinSQLUnion::ParseQueryExpression() {
  std::unique_ptr<TKestrinQueryExprNode> left = ParseTerm();
  while (Is(rwUNION) || Is(rwEXCEPT) || Is(rwMINUS)) {
    auto node = std::make_unique<TKestrinQueryExprNode>();
    // MINUS and EXCEPT build the same node type.
    node->Type = Is(rwUNION) ? qetUnion : qetExcept;
    Advance();
    ParseSetQuantifiers(*node);
    node->Left = std::move(left);
    node->Right = ParseTerm();
    left = std::move(node);
  }
  return left;
}

// Each INTERSECT chain is grouped here before ParseQueryExpression sees it, which is why INTERSECT
// binds tighter than UNION and EXCEPT.
std::unique_ptr<TKestrinQueryExprNode> TKestrinSQLUnion::ParseTerm() {
  std::unique_ptr<TKestrinQueryExprNode> left = ParsePrimary();
  while (Is(rwINTERSECT)) {
    auto node = std::make_unique<TKestrinQueryExprNode>();
    node->Type = qetIntersect;
    Advance();
    ParseSetQuantifiers(*node);
    node->Left = std::move(left);
    node->Right = ParsePrimary();
    left = std::move(node);
  }
  return left;
}

std::unique_ptr<TKestrinQueryExprNode> TKestrinSQLUnion::ParsePrimary() {
  // The nesting guard stays alive for the whole primary, including a parenthesised inner
  // expression parsed through recursion.
  TNesting nesting(*this);
  if (token_.TokenType == tktLeftParenthesis) {
    Advance();
    std::unique_ptr<TKestrinQueryExprNode> inner = ParseQueryExpression();
    if (token_.TokenType != tktRightParenthesis)
      Unexpected(codes::kUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
    Advance();
    return inner;
  }
  // At the end of the command the error carries no format text; otherwise the message names SELECT
  // and the token found.
  if (!Is(rwSELECT)) {
    if (AtEnd()) Unexpected(codes::kSelectExpected, "");
    throw EKestrinException(codes::kSelectExpected,
                            "Token '%s' expected, but '%s' found at line %d, column %d",
                            std::string("SELECT"), token_.Text, token_.LineNo, token_.ColumnNo);
  }
  auto node = std::make_unique<TKestrinQueryExprNode>();
  // The SELECT gets the same lexer_ and context_, so it reads its tokens from the same stream as
  // this command.
  node->Select = std::make_unique<TKestrinSQLSelect>(lexer_, context_);
  node->Select->Parse();
  Resync();
  return node;
}

void TKestrinSQLUnion::ParseSetQuantifiers(TKestrinQueryExprNode& node) {
  if (Is(rwALL)) {
    node.All = true;
    Advance();
  }
  // CORRESPONDING without BY sets the flag and leaves CorrespondingBy empty.
  if (!Is(rwCORRESPONDING)) return;
  node.Corresponding = true;
  Advance();
  if (!Is(rwBY)) return;
  Advance();
  if (token_.TokenType != tktLeftParenthesis)
    Unexpected(codes::kCorrespondingByOpenExpected,
               "Token '(' expected, but '%s' found at line %d, column %d");
  Advance();
  node.CorrespondingBy = ParseColumnList();
  if (token_.TokenType != tktRightParenthesis)
    Unexpected(codes::kUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
  Advance();
}

// Follows only Right links, so for Except(Union(A, B), C) the node found is C, and for Union(A, (B
// UNION C)) it is C inside the parentheses.
std::vector<TKestrinSortItem>* TKestrinSQLUnion::TrailingOrderBy(TKestrinQueryExprNode& node) {
  TKestrinQueryExprNode* last = &node;
  while (last->Right) last = last->Right.get();
  return last->Select ? &last->Select->OrderBy : nullptr;
}

std::unique_ptr<TKestrinAO> TKestrinSQLUnion::Build(TKestrinAOContext& context, TKestrinQueryExprNode& node,
                                                    bool live) {
  // Only a SELECT at the root receives `live`; operands of set operations are always built with
  // live false.
  if (node.Type == qetSelect) return node.Select->BuildAOTree(context, live);
  std::unique_ptr<TKestrinAO> left = Build(context, *node.Left, false);
  // Each operand is executed before the next one is built, so both results exist when the union
  // operator is constructed.
  left->Execute(true);
  std::unique_ptr<TKestrinAO> right = Build(context, *node.Right, false);
  right->Execute(true);
  TKestrinUnionType type = node.Type == qetUnion    ? autUnion
                           : node.Type == qetExcept ? autExcept
                                                    : autIntersect;
  return std::make_unique<TKestrinAOUnion>(context, std::move(left), std::move(right), type, node.All,
                                           node.Corresponding, node.CorrespondingBy);
}

std::unique_ptr<TKestrinAO> TKestrinSQLUnion::BuildAOTree(TKestrinAOContext& context, bool live) {
  std::unique_ptr<TKestrinAO> root = Build(context, *query_, live);
  // orderBy_ is filled only for a set operation; a lone SELECT keeps and applies its own ORDER BY.
  if (!orderBy_.empty()) ApplyOrderBy(*root, orderBy_);
  return root;
}

void TKestrinSQLUnion::ExecSQL() {
  // Drops the previous run's tree first, because that tree was built against the aoContext_ that
  // is replaced on the next line.
  root_.reset();
  aoContext_ = std::make_unique<TKestrinAOContext>(
      TKestrinAOContext{*context_.Host, context_.Session, context_.Host->GetSessionID()});
  root_ = BuildAOTree(*aoContext_, context_.RequestLive);
  // When the root is a plain table operator, its result is copied into the INTO table after
  // execution instead of being set as the result target beforehand.
  bool table = dynamic_cast<TKestrinAOTable*>(root_.get()) != nullptr;
  if (into_ && !table) root_->SetResultTable(*into_);
  root_->Execute(true);
  if (into_ && table) root_->CopyResultInto(*into_);
}

}  // namespace kestrin
