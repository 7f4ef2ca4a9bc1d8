// Recursive-descent parsing of expressions.  Grammar, highest level first:
//   search condition  = boolean term { OR boolean term }
//   boolean term      = boolean factor { AND boolean factor }      (one AND node)
//   boolean factor    = [NOT] EXISTS (subquery) | [NOT] boolean test
//   boolean test      = boolean primary [IS [NOT] TRUE | FALSE | UNKNOWN]
//   boolean primary   = ( search condition ) | predicate
//   predicate         = TRUE | FALSE | row value followed by a comparison,
//                       [NOT] LIKE, IS [NOT] NULL, [NOT] BETWEEN or [NOT] IN
//   value expression  = numeric expression | string expression | TOBLOB
//                       | date function | TRUE | FALSE | NULL
//   numeric expression = term { (+|-) term }   (one ADD node; "-" negates the term)
//   term              = factor { (*|/) factor }
//   factor            = [+|-] numeric primary
//   numeric primary   = value primary (not a string constant) | POS | LENGTH | LASTAUTOINC
//   string expression = character factor { (|| | +) character factor }
//   character factor  = value primary | string function
//   value primary     = literal | parameter | column | (subquery) | aggregate
//                       | ( value expression ) | CAST
#include "db/sql/KestrinExprParser.h"

#include <exception>
#include <limits>

#include "db/sql/KestrinExprAggregates.h"
#include "db/sql/KestrinExprFunctions.h"
#include "db/sql/KestrinExprSubQuery.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/NumberFormat.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

using TNode = std::unique_ptr<TKestrinExprNode>;

// Forwards its arguments to std::make_unique and returns the concrete node type, so a caller can
// set fields such as IgnoreCase before the pointer converts to TNode.
template <typename Node, typename... Args>
std::unique_ptr<Node> Make(Args&&... args) {
  return std::make_unique<Node>(std::forward<Args>(args)...);
}

// A TRUE or FALSE constant: the value is cleared to bftLogical first, then given its truth value.
TNode MakeLogical(bool value) {
  auto node = Make<TKestrinExprNodeConst>();
  node->Value.Clear(bftLogical);
  node->Value.SetDataAsBoolean(value);
  return node;
}

// A boolean node with one child, as used for NOT and IS [NOT] NULL.
TNode Wrap(TKestrinDataOperator op, TNode child) {
  auto node = Make<TKestrinExprNodeBoolean>(op);
  node->AddChild(std::move(child));
  return node;
}

// The two limit errors raised by TDepthGuard (and by SubQueryText for depth). BooleanPrimary
// rethrows these instead of backtracking, so an input over a limit fails at once rather than being
// retried along another path.
bool IsLimitError(const EKestrinException& e) {
  return e.NativeError() == codes::kExpressionNestedTooDeeply ||
         e.NativeError() == codes::kExpressionTooComplexParse;
}

}  // namespace

// Counts one level of nesting and one step of work while a rule runs.
class TKestrinExprParser::TDepthGuard {
 public:
  // Entering a guarded rule raises both counters before either check. Depth measures current
  // nesting; steps_ counts every guarded entry in the whole parse, retries after Restore included,
  // which caps the total work backtracking can cause.
  explicit TDepthGuard(TKestrinExprParser& parser) : parser_(parser) {
    if (++parser.depth_ > KestrinMaxExpressionDepth)
      throw EKestrinException(codes::kExpressionNestedTooDeeply,
                              "Expression is nested too deeply at line %d, column %d", parser.token_.LineNo,
                              parser.token_.ColumnNo);
    // maxSteps_ is fixed in the parser's constructor from the token count.
    if (++parser.steps_ > parser.maxSteps_)
      throw EKestrinException(codes::kExpressionTooComplexParse,
                              "Expression is too complex to parse at line %d, column %d",
                              parser.token_.LineNo, parser.token_.ColumnNo);
  }
  // Only the depth is given back on leaving a rule; steps_ never decreases during a parse.
  ~TDepthGuard() { --parser_.depth_; }

 private:
  TKestrinExprParser& parser_;
};

// Reads the first token and sizes the limits from the input. For 50 tokens the step budget is
// 10000 + 50 × KestrinParseStepsPerToken; the int64 cast keeps that product from overflowing 32
// bits. notNumeric_ holds one flag per token position plus one for the end.
TKestrinExprParser::TKestrinExprParser(TKestrinLexer& lexer, const TKestrinExprParseContext& context)
    : lexer_(lexer), context_(context) {
  lexer_.GetCurrentToken(token_);
  maxSteps_ = 10000 + KestrinParseStepsPerToken * static_cast<int64_t>(lexer.GetTokenCount());
  notNumeric_.assign(static_cast<size_t>(lexer.GetTokenCount()) + 1, false);
}

// Both entry points parse one rule from the current token and leave the token after it current;
// neither checks that the input is used up.
TNode TKestrinExprParser::ParseSearchCondition() { return SearchCondition(); }
TNode TKestrinExprParser::ParseValueExpression() { return ValueExpression(); }

// ---------------------------------------------------------------------------
// Tokens and errors

void TKestrinExprParser::AdvanceChecked() {
  // Used inside function syntax, where reaching the end after a token is always an error.
  Advance();
  if (AtEnd())
    throw EKestrinException(codes::kExpressionEndedEarly,
                            "Unexpected end of SQL command found at line %d, column %d", lexer_.EndLineNo(),
                            lexer_.EndColumnNo());
}

// End of input is reported first, with the lexer's end position, so a missing token at the end
// never prints the last token's text as "found".
void TKestrinExprParser::Expect(bool ok, int32_t code, const char* expected) {
  if (AtEnd())
    throw EKestrinException(codes::kExpressionEndedEarly,
                            "Unexpected end of SQL command found at line %d, column %d", lexer_.EndLineNo(),
                            lexer_.EndColumnNo());
  if (!ok)
    throw EKestrinException(code, "Token '%s' expected, but '%s' found at line %d, column %d", expected,
                            token_.Text, token_.LineNo, token_.ColumnNo);
}

// `format` must take the token text, then line and column; at the end the text is empty and the
// end position is used.
void TKestrinExprParser::FailAtToken(int32_t code, const char* format) {
  if (AtEnd()) throw EKestrinException(code, format, "", lexer_.EndLineNo(), lexer_.EndColumnNo());
  throw EKestrinException(code, format, token_.Text, token_.LineNo, token_.ColumnNo);
}

// Reports a missing function argument at the current token, or at the end position when input has
// run out.
void TKestrinExprParser::FailArgument(int32_t code, const char* function) {
  int32_t line = AtEnd() ? lexer_.EndLineNo() : token_.LineNo;
  int32_t column = AtEnd() ? lexer_.EndColumnNo() : token_.ColumnNo;
  throw EKestrinException(code, "Argument expected for function '%s' at line %d, column %d", function, line,
                          column);
}

// Peeks at the token after the current one without moving. Operators arrive as tktString tokens,
// so only their text tells them apart. Predicate uses this so that TRUE = x is parsed as a
// comparison rather than a lone truth value.
bool TKestrinExprParser::NextIsComparison() const {
  TToken next;
  if (!lexer_.LookNextToken(next) || next.TokenType != tktString) return false;
  const std::string& t = next.Text;
  return t == "=" || t == "<>" || t == "<" || t == ">" || t == "<=" || t == ">=";
}

// ---------------------------------------------------------------------------
// Search conditions

TNode TKestrinExprParser::SearchCondition() {
  TDepthGuard guard(*this);
  // Null means no condition starts here; that is not an error, since callers may restore and try
  // another rule.
  TNode tree = BooleanTerm();
  if (!tree) return nullptr;
  // OR builds binary nodes to the left: a OR b OR c becomes OR(OR(a, b), c).
  while (Is(rwOR)) {
    Advance();
    TNode term = BooleanTerm();
    // Once OR is consumed, a term must follow.
    if (!term)
      FailAtToken(codes::kSearchConditionExpected,
                  "Boolean expression expected, but '%s' found at line %d, column %d");
    auto node = Make<TKestrinExprNodeBoolean>(doOR);
    node->AddChild(std::move(tree));
    node->AddChild(std::move(term));
    tree = std::move(node);
  }
  return tree;
}

// A single factor is returned as it is; a chain of ANDs is gathered into one node with a child per
// factor, so a AND b AND c becomes AND(a, b, c).
TNode TKestrinExprParser::BooleanTerm() {
  TNode first = BooleanFactor();
  if (!first || !Is(rwAND)) return first;
  auto node = Make<TKestrinExprNodeBoolean>(doAND);
  node->AddChild(std::move(first));
  while (Is(rwAND)) {
    Advance();
    TNode factor = BooleanFactor();
    if (!factor)
      FailAtToken(codes::kBooleanTermExpected,
                  "Boolean expression expected, but '%s' found at line %d, column %d");
    node->AddChild(std::move(factor));
  }
  return node;
}

TNode TKestrinExprParser::BooleanFactor() {
  // EXISTS is tried first because ExistsPredicate reads its own NOT; when no EXISTS follows it
  // restores the position, so the NOT is read here instead.
  if (TNode exists = ExistsPredicate()) return exists;
  if (!Is(rwNOT)) return BooleanTest();
  Advance();
  TNode test = BooleanTest();
  if (!test)
    FailAtToken(codes::kBooleanFactorExpected,
                "Boolean expression expected, but '%s' found at line %d, column %d");
  return Wrap(doNOT, std::move(test));
}

// Maps the truth-value tests onto existing nodes: IS TRUE keeps the primary, IS NOT TRUE and IS
// FALSE wrap it in NOT, IS NOT FALSE keeps it, and IS [NOT] UNKNOWN becomes IS [NOT] NULL.
TNode TKestrinExprParser::BooleanTest() {
  TNode primary = BooleanPrimary();
  if (!primary || !Is(rwIS)) return primary;
  Advance();
  bool negate = Is(rwNOT);
  if (negate) Advance();
  TNode result;
  if (Is(rwTRUE))
    result = negate ? Wrap(doNOT, std::move(primary)) : std::move(primary);
  else if (Is(rwFALSE))
    result = negate ? std::move(primary) : Wrap(doNOT, std::move(primary));
  else if (Is(rwUNKNOWN))
    result = Wrap(negate ? doISNOTNULL : doISNULL, std::move(primary));
  else
    Expect(false, codes::kTruthValueExpected, "TRUE, FALSE or UNKNOWN");
  // Reached only after TRUE, FALSE or UNKNOWN, since Expect(false, ...) always throws; this steps
  // over that word.
  Advance();
  return result;
}

// For "(a + b) > c" the condition attempt parses "a + b", finds no predicate operator before ")",
// and yields nothing; the position goes back to "(" and Predicate reads the parenthesised value
// and then the comparison.
TNode TKestrinExprParser::BooleanPrimary() {
  if (!Is(tktLeftParenthesis)) return Predicate();
  // "(" may open a search condition or a value such as (a + b) > c: try the
  // condition first, then the predicate.
  const int32_t start = Save();
  // Keeps the condition attempt's error, to be raised only if the predicate attempt also finds
  // nothing.
  std::exception_ptr failure;
  try {
    Advance();
    TNode condition = SearchCondition();
    if (condition && Is(tktRightParenthesis)) {
      Advance();
      return condition;
    }
  } catch (const EKestrinException& e) {
    // Limit errors are not retried along the other path.
    if (IsLimitError(e)) throw;
    failure = std::current_exception();
  }
  Restore(start);
  TNode predicate = Predicate();
  // A predicate that parses wins over the earlier error; with neither a predicate nor an error,
  // the result is null.
  if (!predicate && failure) std::rethrow_exception(failure);
  return predicate;
}

TNode TKestrinExprParser::Predicate() {
  const int32_t start = Save();
  // A lone TRUE or FALSE becomes a constant; followed by a comparison it is left to RowValue as
  // the comparison's left side.
  if ((Is(rwTRUE) || Is(rwFALSE)) && !NextIsComparison()) {
    bool value = Is(rwTRUE);
    Advance();
    return MakeLogical(value);
  }
  // A logical parameter stands alone the same way unless a comparison follows.
  if (Is(tktParameter) && token_.ParamValue->DataType() == bftLogical && !NextIsComparison()) {
    auto node = Make<TKestrinExprNodeConst>();
    node->Value.Assign(*token_.ParamValue, true);
    Advance();
    return node;
  }
  TNode left = RowValue();
  if (!left) return nullptr;
  TNode result;
  // The six comparison operators; anything else after the row value must be one of the keyword
  // predicates below.
  if (Is(tktString) && (token_.Text == "=" || token_.Text == "<>" || token_.Text == "<" ||
                        token_.Text == ">" || token_.Text == "<=" || token_.Text == ">=")) {
    result = ComparisonRest(std::move(left));
  } else {
    // This NOT belongs to NOT LIKE, NOT BETWEEN or NOT IN; the IS branch requires no NOT, so "x
    // NOT IS NULL" yields nothing.
    bool negate = Is(rwNOT);
    if (negate) Advance();
    if (Is(rwLIKE)) {
      Advance();
      if (TNode pattern = RowValue()) {
        auto node = Make<TKestrinExprNodeBoolean>(negate ? doNOTLIKE : doLIKE);
        // LIKE nodes always carry IgnoreCase = true, whatever the context says.
        node->IgnoreCase = true;
        node->AddChild(std::move(left));
        node->AddChild(std::move(pattern));
        result = std::move(node);
      }
    } else if (Is(rwIS) && !negate) {
      Advance();
      bool notNull = Is(rwNOT);
      if (notNull) Advance();
      if (Is(rwNULL)) {
        Advance();
        result = Wrap(notNull ? doISNOTNULL : doISNULL, std::move(left));
      }
    } else if (Is(rwBETWEEN)) {
      Advance();
      TNode low = RowValue();
      // The low bound is a value expression, which never reads AND, so parsing stops at the AND
      // that separates the bounds.
      if (low && Is(rwAND)) {
        Advance();
        if (TNode high = RowValue()) {
          auto node = Make<TKestrinExprNodeBoolean>(negate ? doNOTBETWEEN : doBETWEEN);
          node->AddChild(std::move(left));
          node->AddChild(std::move(low));
          node->AddChild(std::move(high));
          result = std::move(node);
        }
      }
    } else if (Is(rwIN)) {
      Advance();
      result = InRest(std::move(left), negate);
    }
  }
  // Any incomplete form, such as "a BETWEEN 1" with no AND, puts the position back at the row
  // value, so the caller sees nothing consumed.
  if (!result) Restore(start);
  return result;
}

TNode TKestrinExprParser::ComparisonRest(TNode left) {
  static const std::pair<const char*, TKestrinDataOperator> kOperators[] = {
      {"=", doEQ}, {"<>", doNE}, {">", doGT}, {"<", doLT}, {">=", doGE}, {"<=", doLE}};
  // The current token is known to be one of the six operators, so the doEQ start value is always
  // replaced.
  TKestrinDataOperator op = doEQ;
  for (const auto& [text, code] : kOperators)
    if (token_.Text == text) op = code;
  Advance();
  // ANY and SOME give the same node; only ALL sets `all`.
  if (Is(rwANY) || Is(rwSOME) || Is(rwALL)) {
    bool all = Is(rwALL);
    Advance();
    // Without "(SELECT" this yields nothing, and Predicate restores the position.
    if (!AtSubQuery()) return nullptr;
    auto quantified =
        Make<TKestrinExprNodeSubQueryQuantified>(SubQueryText(), context_.Session, context_.Params, op, all);
    quantified->IgnoreCase = context_.IgnoreCase;
    quantified->AddChild(std::move(left));
    return quantified;
  }
  TNode right = RowValue();
  if (!right) return nullptr;
  auto node = Make<TKestrinExprNodeComparison>(op);
  node->IgnoreCase = context_.IgnoreCase;
  node->KeepNullResults = context_.KeepNullResults;
  // With PartialLength, the first string constant (left side first) whose text ends in "*" loses
  // the star and marks the comparison: 'ab*' becomes 'ab' with PartialLength true. At most one
  // side is changed, and the constant keeps its original string type.
  if (context_.PartialLength) {
    // A string constant ending in "*" compares only over its length.
    for (TKestrinExprNode* side : {left.get(), right.get()}) {
      auto* constant = dynamic_cast<TKestrinExprNodeConst*>(side);
      if (!constant || !constant->Value.IsStringDataType() || constant->Value.GetIsNull()) continue;
      std::string text = constant->Value.GetDataAsString();
      if (text.empty() || text.back() != '*') continue;
      text.pop_back();
      TKestrinBaseFieldType type = constant->Value.DataType();
      constant->Value.Clear(type);
      constant->Value.SetDataAsString(text);
      node->PartialLength = true;
      break;
    }
  }
  // Children are always left then right; IsJoinCondition and IsFieldWithConstant read them in that
  // order.
  node->AddChild(std::move(left));
  node->AddChild(std::move(right));
  return node;
}

// "x IN (1, 2)" gives IN(x, 1, 2): child 0 is the tested value and each later child a list item.
// An empty list "()" yields nothing, because the first item is required.
TNode TKestrinExprParser::InRest(TNode left, bool negate) {
  if (!Is(tktLeftParenthesis)) return nullptr;
  // "(SELECT ..." builds a subquery IN node; its text is taken here and parsed later.
  if (AtSubQuery()) {
    auto node = Make<TKestrinExprNodeSubQueryIN>(SubQueryText(), context_.Session, context_.Params, negate);
    node->AddChild(std::move(left));
    return node;
  }
  auto node = Make<TKestrinExprNodeBoolean>(negate ? doNOTIN : doIN);
  node->AddChild(std::move(left));
  do {
    // Steps over "(" on the first pass and over each comma after.
    Advance();
    TNode item = ValueExpression();
    if (!item) return nullptr;
    node->AddChild(std::move(item));
  } while (Is(tktComma));
  // A list not closed by ")" yields nothing, and Predicate restores the position.
  if (!Is(tktRightParenthesis)) return nullptr;
  Advance();
  return node;
}

// Both NOT and EXISTS are given back unless "(SELECT" follows, so a plain NOT is still read by
// BooleanFactor.
TNode TKestrinExprParser::ExistsPredicate() {
  const int32_t start = Save();
  bool negate = Is(rwNOT);
  if (negate) Advance();
  if (!Is(rwEXISTS)) {
    Restore(start);
    return nullptr;
  }
  Advance();
  if (!AtSubQuery()) {
    Restore(start);
    return nullptr;
  }
  return Make<TKestrinExprNodeSubQueryExists>(SubQueryText(), context_.Session, context_.Params, negate);
}

// NULL becomes a constant cleared to bftSignedInt32 and given no data; every other row value is a
// value expression.
TNode TKestrinExprParser::RowValue() {
  if (!Is(rwNULL)) return ValueExpression();
  Advance();
  auto node = Make<TKestrinExprNodeConst>();
  node->Value.Clear(bftSignedInt32);
  return node;
}

// ---------------------------------------------------------------------------
// Value expressions

TNode TKestrinExprParser::ValueExpression() {
  // Alternatives in order: numeric, string, TOBLOB, date function, TRUE/FALSE, NULL. The position
  // is restored after each failed attempt that may have consumed tokens. Numeric comes first, and
  // columns and parameters pass as numeric primaries, so only string constants, string functions
  // and "||" reach the string rule.
  TDepthGuard guard(*this);
  const int32_t start = Save();
  if (TNode numeric = NumericExpression()) return numeric;
  Restore(start);
  if (TNode text = StringExpression()) return text;
  Restore(start);
  if (TNode blob = BlobFunction()) return blob;
  if (TNode date = DateFunction()) return date;
  if (Is(rwTRUE) || Is(rwFALSE)) {
    bool value = Is(rwTRUE);
    Advance();
    return MakeLogical(value);
  }
  return Is(rwNULL) ? RowValue() : nullptr;
}

// Remembers each token position where no numeric expression could start; a later attempt from the
// same position returns null at once instead of parsing it again, which keeps repeated
// backtracking cheap.
TNode TKestrinExprParser::NumericExpression() {
  TDepthGuard guard(*this);
  const int32_t start = Save();
  const size_t at = static_cast<size_t>(start);
  // The bounds test guards positions beyond the flags sized in the constructor.
  if (at < notNumeric_.size() && notNumeric_[at]) return nullptr;
  TNode node = NumericChain();
  if (!node && at < notNumeric_.size()) notNumeric_[at] = true;
  return node;
}

// The "+" or "-" between terms is not consumed here: Factor reads it as the next term's sign, so
// "a - b + c" becomes ADD(a, SUB(b), c), where the one-child doSUB negates.
TNode TKestrinExprParser::NumericChain() {
  const int32_t start = Save();
  TNode first = Term();
  if (!first) return nullptr;
  std::unique_ptr<TKestrinExprNode> sum;
  while (IsOperator("+") || IsOperator("-")) {
    TNode term = Term();  // takes the sign with it
    if (!term) {
      // A sign with no term after it gives back the whole chain.
      Restore(start);
      return nullptr;
    }
    if (!sum) {
      sum = Make<TKestrinExprNodeArithmetic>(doADD);
      sum->AddChild(std::move(first));
    }
    sum->AddChild(std::move(term));
  }
  // "a || b" parses "a" as a number; the "||" means the string rule must read the whole
  // expression, so this gives it back, and NumericExpression marks the position as not numeric.
  if (IsOperator("||")) {  // a string expression: the string rule takes over
    Restore(start);
    return nullptr;
  }
  return sum ? std::move(sum) : std::move(first);
}

// "*" and "/" build binary nodes to the left: a * b / c becomes DIV(MUL(a, b), c). A missing right
// factor yields null, and the caller restores the position.
TNode TKestrinExprParser::Term() {
  TNode left = Factor();
  while (left && (IsOperator("*") || IsOperator("/"))) {
    TKestrinDataOperator op = IsOperator("*") ? doMUL : doDIV;
    Advance();
    TNode right = Factor();
    if (!right) return nullptr;
    auto node = Make<TKestrinExprNodeArithmetic>(op);
    node->AddChild(std::move(left));
    node->AddChild(std::move(right));
    left = std::move(node);
  }
  return left;
}

TNode TKestrinExprParser::Factor() {
  // The sign a chain hands on, and any signs written after it (a - -1,
  // a + -b): an odd number of minus signs negates.
  bool negate = false;
  // "a - -1": the chain hands on "-" and the written "-" follows it; two minus signs leave negate
  // false, so the term is just 1 and the result is ADD(a, 1). Each "+" is skipped without changing
  // the sign.
  for (; IsOperator("-") || IsOperator("+"); Advance()) negate ^= IsOperator("-");
  TNode primary = NumericPrimary();
  // Negation is a doSUB node with the single child.
  if (!primary || !negate) return primary;
  auto node = Make<TKestrinExprNodeArithmetic>(doSUB);
  node->AddChild(std::move(primary));
  return node;
}

TNode TKestrinExprParser::NumericPrimary() {
  const int32_t start = Save();
  if (TNode value = ValuePrimary()) {
    // A non-null string or blob constant is given back so the string rule takes it: in 'x' + 'y'
    // the "+" then concatenates. Null constants and columns of any type stay numeric; their types
    // are settled later.
    auto* constant = dynamic_cast<TKestrinExprNodeConst*>(value.get());
    bool text = constant && !constant->Value.GetIsNull() &&
                (constant->Value.IsStringDataType() || constant->Value.IsBlobDataType());
    if (!text) return value;
    Restore(start);
    return nullptr;
  }
  // Reached only when no value primary starts here.
  return NumericFunction();
}

// "||" and "+" both concatenate into one node: 'a' || b + 'c' becomes CONCAT('a', b, 'c'). A
// single factor is returned without a CONCAT node.
TNode TKestrinExprParser::StringExpression() {
  TDepthGuard guard(*this);
  const int32_t start = Save();
  TNode first = CharacterFactor();
  // When the first factor fails, nothing has been read that needs restoring here; ValueExpression
  // restores afterwards.
  if (!first || !(IsOperator("||") || IsOperator("+"))) return first;
  auto concat = Make<TKestrinExprNodeStringFunction>(doCONCAT);
  concat->AddChild(std::move(first));
  while (IsOperator("||") || IsOperator("+")) {
    Advance();
    TNode factor = CharacterFactor();
    if (!factor) {
      // A concatenation operator with no factor after it gives back the whole expression.
      Restore(start);
      return nullptr;
    }
    concat->AddChild(std::move(factor));
  }
  return concat;
}

TNode TKestrinExprParser::CharacterFactor() {
  if (TNode value = ValuePrimary()) return value;
  return StringFunction();
}

// The subquery is tried before the parenthesised value, so "(SELECT" is never read as an
// expression in parentheses.
TNode TKestrinExprParser::ValuePrimary() {
  if (TNode literal = Literal()) return literal;
  if (TNode column = ColumnReference()) return column;
  if (TNode subquery = ScalarSubQuery()) return subquery;
  if (TNode aggregate = Aggregate()) return aggregate;
  if (Is(tktLeftParenthesis)) {
    const int32_t start = Save();
    Advance();
    TNode inner = ValueExpression();
    if (!inner) {
      Restore(start);
      return nullptr;
    }
    // Once a value has been read inside "(", a missing ")" is an error, not a backtrack;
    // BooleanPrimary may still recover from it by trying its other path.
    Expect(Is(tktRightParenthesis), codes::kParenthesisCloseExpected, ")");
    Advance();
    return inner;
  }
  return Cast();
}

// A token that is not a literal yields null without advancing; the constant made for it is simply
// dropped.
TNode TKestrinExprParser::Literal() {
  auto node = Make<TKestrinExprNodeConst>();
  switch (token_.TokenType) {
    case tktInt: {
      int64_t value = 0;
      // Integers must fit in 32 bits: "3000000000" is above the int32 maximum and raises
      // kInvalidNumber rather than becoming a wider type.
      if (!platform::TextToInt64(token_.Text, value) || value < std::numeric_limits<int32_t>::min() ||
          value > std::numeric_limits<int32_t>::max())
        throw EKestrinException(codes::kInvalidNumber, "Invalid number '%s' at line %d, column %d",
                                token_.Text, token_.LineNo, token_.ColumnNo);
      node->Value.Clear(bftSignedInt32);
      node->Value.SetDataAsSignedInt32(static_cast<int32_t>(value));
      break;
    }
    case tktFloat: {
      double value = 0;
      if (!platform::TextToFloat(token_.Text, value))
        throw EKestrinException(codes::kInvalidNumber, "Invalid number '%s' at line %d, column %d",
                                token_.Text, token_.LineNo, token_.ColumnNo);
      node->Value.Clear(bftDouble);
      node->Value.SetDataAsDouble(value);
      break;
    }
    case tktQuotedString:
      node->Value.Clear(bftVarchar);
      node->Value.SetDataAsString(token_.Text);
      break;
    case tktParameter:
      node->Value.Assign(*token_.ParamValue, true);
      break;
    default:
      return nullptr;
  }
  Advance();
  return node;
}

TNode TKestrinExprParser::ColumnReference() {
  // A name is a tktString whose first character is not an operator character, or a bracketed name.
  auto isName = [this] {
    return (Is(tktString) && std::string_view("+-*/=<>|").find(token_.Text[0]) == std::string_view::npos) ||
           Is(tktBracketedString);
  };
  // A reserved word may start a reference only as a table name before a dot.
  if (!isName() && !Is(tktReservedWord)) return nullptr;
  const int32_t start = Save();
  TToken first = token_;
  Advance();
  if (Is(tktDot)) {
    Advance();
    if (isName()) {
      TToken second = token_;
      Advance();
      // "t.a" becomes a field of table t; a "(" after the second name means a function call, so
      // the reference is given back.
      if (!Is(tktLeftParenthesis)) return Make<TKestrinExprNodeField>(first.Text, second.Text);
    }
  } else if (first.TokenType != tktReservedWord && !Is(tktLeftParenthesis)) {
    // "a" becomes a field with an empty table name; a reserved word alone, or a name followed by
    // "(", is given back.
    return Make<TKestrinExprNodeField>(std::string(), first.Text);
  }
  Restore(start);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Subqueries

bool TKestrinExprParser::AtSubQuery() const {
  TToken next;
  // Peeks past "(" for SELECT without moving the position.
  return Is(tktLeftParenthesis) && lexer_.LookNextToken(next) && IsReservedWord(next, rwSELECT);
}

// Rebuilds the subquery's text from its tokens, starting just after "(" and stopping at its
// matching ")". In "(SELECT MAX(x) FROM t)" the "(" after MAX raises depth to 1, its ")" brings it
// back to 0, and the last ")" ends the text.
std::string TKestrinExprParser::SubQueryText() {
  std::string text;
  int32_t depth = 0;
  bool joinNext = true;
  for (Advance(); !AtEnd(); Advance()) {
    // The subquery is parsed later, by a parser of its own: its nesting
    // counts here, before its text is taken.
    if (Is(tktLeftParenthesis) && ++depth + depth_ > KestrinMaxExpressionDepth)
      throw EKestrinException(codes::kExpressionNestedTooDeeply,
                              "Expression is nested too deeply at line %d, column %d", token_.LineNo,
                              token_.ColumnNo);
    if (Is(tktRightParenthesis) && depth-- == 0) break;
    std::string piece;
    switch (token_.TokenType) {
      case tktQuotedString:
      case tktBracketedString: {
        // Quoted strings and bracketed names are quoted again, doubling the closing character
        // inside: O'Brien becomes 'O''Brien'.
        const char close = Is(tktQuotedString) ? '\'' : ']';
        piece.assign(1, Is(tktQuotedString) ? '\'' : '[');
        for (char c : token_.Text) {
          piece += c;
          if (c == close) piece += c;
        }
        piece += close;
        break;
      }
      case tktParameter:
        // Parameters get back their ":" prefix.
        piece.assign(1, ':').append(token_.Text);
        break;
      default:
        piece = token_.Text;
    }
    // Pieces are separated by one space, except that a dot joins both its neighbours: "t . a"
    // becomes "t.a". joinNext starts true, so the text has no leading space.
    bool dot = Is(tktDot);
    if (!joinNext && !dot) text += ' ';
    text += piece;
    joinNext = dot;
  }
  // Steps over the closing ")".
  Advance();
  return text;
}

TNode TKestrinExprParser::ScalarSubQuery() {
  if (!AtSubQuery()) return nullptr;
  return Make<TKestrinExprNodeSubQuery>(SubQueryText(), context_.Session, context_.Params);
}

// ---------------------------------------------------------------------------
// Functions

TNode TKestrinExprParser::Aggregate() {
  // DISTINCT is accepted before "(" or inside it, so "COUNT DISTINCT (x)" and "COUNT(DISTINCT x)"
  // give the same node.
  TKestrinDataOperator op;
  if (Is(rwSUM))
    op = doSUM;
  else if (Is(rwAVG))
    op = doAVG;
  else if (Is(rwMIN))
    op = doMIN;
  else if (Is(rwMAX))
    op = doMAX;
  else if (Is(rwCOUNT))
    op = doCOUNT;
  else
    return nullptr;
  const std::string name = GetOperatorName(op);
  AdvanceChecked();
  bool distinct = Is(rwDISTINCT);
  if (distinct) AdvanceChecked();
  Expect(Is(tktLeftParenthesis), codes::kAggregateOpenExpected, "(");
  AdvanceChecked();
  // COUNT(*) becomes a doCOUNTALL node with no child and no DISTINCT.
  if (op == doCOUNT && IsOperator("*")) {
    AdvanceChecked();
    Expect(Is(tktRightParenthesis), codes::kCountCloseExpected, ")");
    Advance();
    return Make<TKestrinExprNodeAggregated>(doCOUNTALL, false);
  }
  if (Is(rwDISTINCT)) {
    distinct = true;
    AdvanceChecked();
  }
  TNode argument = ValueExpression();
  if (!argument) FailArgument(codes::kAggregateArgumentExpected, name.c_str());
  Expect(Is(tktRightParenthesis), codes::kAggregateCloseExpected, ")");
  Advance();
  auto node = Make<TKestrinExprNodeAggregated>(op, distinct);
  node->AddChild(std::move(argument));
  return node;
}

// Accepts CAST(x AS type) and CAST(x, type).
TNode TKestrinExprParser::Cast() {
  if (!Is(rwCAST)) return nullptr;
  AdvanceChecked();
  Expect(Is(tktLeftParenthesis), codes::kCastCloseExpected, "(");
  AdvanceChecked();
  TNode argument;
  if (Is(rwNULL)) {
    argument = RowValue();
  } else {
    argument = ValueExpression();
    if (!argument) FailAtToken(codes::kUnexpectedToken, "Unexpected token '%s' found at line %d, column %d");
  }
  Expect(Is(rwAS) || Is(tktComma), codes::kCastCloseExpected, "AS' or ',");
  AdvanceChecked();
  // The type name is matched in upper case against SQLFieldTypes; an unknown name keeps aftUnknown
  // and goes to the same convertibility check.
  const std::string typeName = platform::AnsiUpperCase(token_.Text);
  TKestrinAdvancedFieldType target = aftUnknown;
  for (const TSQLFieldType& type : SQLFieldTypes)
    if (typeName == type.Name) {
      target = type.AdvancedFieldType;
      break;
    }
  if (!IsConvertableFieldType(target))
    throw EKestrinException(codes::kCannotConvertExpressionSpecifiedType,
                            "Cannot convert an expression to specified type: '%s'", token_.Text);
  AdvanceChecked();
  // A size written after the type, as in VARCHAR(20), changes nothing.
  if (Is(tktLeftParenthesis)) {
    while (!AtEnd() && !Is(tktRightParenthesis)) AdvanceChecked();
    AdvanceChecked();
  }
  Expect(Is(tktRightParenthesis), codes::kCastCloseExpected, ")");
  Advance();
  auto node = Make<TKestrinExprNodeCast>(target);
  node->AddChild(std::move(argument));
  return node;
}

TNode TKestrinExprParser::StringFunction() {
  // UPPER, LOWER, TRIM, LTRIM and RTRIM each take one string expression.
  if (Is(rwUPPER) || Is(rwLOWER) || Is(rwTRIM) || Is(rwLTRIM) || Is(rwRTRIM)) {
    TKestrinDataOperator op = Is(rwUPPER)   ? doUPPER
                              : Is(rwLOWER) ? doLOWER
                              : Is(rwTRIM)  ? doTRIM
                              : Is(rwLTRIM) ? doLTRIM
                                            : doRTRIM;
    const std::string name = GetOperatorName(op);
    AdvanceChecked();
    Expect(Is(tktLeftParenthesis), codes::kCaseFunctionOpenExpected, "(");
    AdvanceChecked();
    TNode argument = StringExpression();
    if (!argument)
      throw EKestrinException(
          codes::kStringArgumentExpected,
          "String argument expected for function '%s', but '%s' found at line %d, column %d", name,
          token_.Text, token_.LineNo, token_.ColumnNo);
    Expect(Is(tktRightParenthesis), codes::kCaseFunctionCloseExpected, ")");
    Advance();
    auto node = Make<TKestrinExprNodeStringFunction>(op);
    node->AddChild(std::move(argument));
    return node;
  }
  // SUBSTRING(s FROM n [FOR m]), with commas accepted in place of FROM and FOR; the node gets two
  // or three children in the order text, start, count.
  if (!Is(rwSUBSTRING)) return nullptr;
  AdvanceChecked();
  Expect(Is(tktLeftParenthesis), codes::kSubstringOpenExpected, "(");
  AdvanceChecked();
  auto node = Make<TKestrinExprNodeStringFunction>(doSUBSTRING);
  TNode text = StringExpression();
  if (!text) FailArgument(codes::kSubstringTextArgumentExpected, "SUBSTRING");
  node->AddChild(std::move(text));
  Expect(Is(rwFROM) || Is(tktComma), codes::kSubstringFromExpected, ",' or 'from");
  AdvanceChecked();
  TNode start = NumericExpression();
  if (!start) FailArgument(codes::kSubstringNumberArgumentExpected, "SUBSTRING");
  node->AddChild(std::move(start));
  if (Is(rwFOR) || Is(tktComma)) {
    AdvanceChecked();
    TNode count = NumericExpression();
    if (!count) FailArgument(codes::kSubstringNumberArgumentExpected, "SUBSTRING");
    node->AddChild(std::move(count));
    Expect(Is(tktRightParenthesis), codes::kSubstringCloseAfterCountExpected, ")");
  } else {
    Expect(Is(tktRightParenthesis), codes::kSubstringCloseExpected, ")' or ',' or 'FOR");
  }
  Advance();
  return node;
}

TNode TKestrinExprParser::NumericFunction() {
  // POSITION and POS take the pattern first and then the text (IN or a comma between them), and
  // the node's children keep that order.
  if (Is(rwPOSITION) || Is(rwPOS)) {
    AdvanceChecked();
    Expect(Is(tktLeftParenthesis), codes::kPosOpenExpected, "(");
    AdvanceChecked();
    auto node = Make<TKestrinExprNodeStringFunction>(doPOS);
    TNode sub = StringExpression();
    if (!sub) FailArgument(codes::kPosPatternArgumentExpected, "POS");
    node->AddChild(std::move(sub));
    Expect(Is(rwIN) || Is(tktComma), codes::kPosSeparatorExpected, ",' or 'IN");
    AdvanceChecked();
    TNode text = StringExpression();
    if (!text) FailArgument(codes::kPosTextArgumentExpected, "POS");
    node->AddChild(std::move(text));
    Expect(Is(tktRightParenthesis), codes::kPosCloseExpected, ")");
    Advance();
    return node;
  }
  if (Is(rwLENGTH)) {
    AdvanceChecked();
    Expect(Is(tktLeftParenthesis), codes::kLengthOpenExpected, "(");
    AdvanceChecked();
    TNode text = StringExpression();
    if (!text) FailArgument(codes::kLengthArgumentExpected, "LENGTH");
    Expect(Is(tktRightParenthesis), codes::kLengthCloseExpected, ")");
    Advance();
    auto node = Make<TKestrinExprNodeStringFunction>(doLENGTH);
    node->AddChild(std::move(text));
    return node;
  }
  // LASTAUTOINC([MEMORY] table, field): MEMORY forces the in-memory flag, otherwise the context's
  // flag is used. The table and field names are the raw text of whatever tokens stand there.
  if (!Is(rwLAST_AUTOINC)) return nullptr;
  AdvanceChecked();
  Expect(Is(tktLeftParenthesis), codes::kNumericFunctionOpenExpected, "(");
  AdvanceChecked();
  bool inMemory = context_.InMemory;
  if (Is(rwMEMORY)) {
    inMemory = true;
    AdvanceChecked();
  }
  std::string table = token_.Text;
  AdvanceChecked();
  Expect(Is(tktComma), codes::kNumericFunctionCommaExpected, ",");
  AdvanceChecked();
  std::string field = token_.Text;
  AdvanceChecked();
  Expect(Is(tktRightParenthesis), codes::kNumericFunctionCloseExpected, ")");
  Advance();
  return Make<TKestrinExprNodeSystem>(context_.Session, context_.DatabaseName, table, field, inMemory);
}

// TOBLOB('text' [, HEX | MIME64]), MIME64 by default. The text is decoded here, at parse time,
// into the node's Value.
TNode TKestrinExprParser::BlobFunction() {
  if (!Is(rwTOBLOB)) return nullptr;
  AdvanceChecked();
  Expect(Is(tktLeftParenthesis), codes::kBlobFunctionOpenExpected, "(");
  AdvanceChecked();
  if (!Is(tktQuotedString))
    FailAtToken(codes::kConstBlobValueAsQuoted,
                "Const BLOB value as quoted string expected, but '%s' found at line %d, column %d");
  const std::string text = token_.Text;
  AdvanceChecked();
  TKestrinBLOBValueFormat format = bvfMIME64;
  if (Is(tktComma)) {
    AdvanceChecked();
    if (!Is(rwHEX) && !Is(rwMIME64))
      FailAtToken(codes::kBlobValueFormatExpected,
                  "BLOB value format expected, but '%s' found at line %d, column %d");
    format = Is(rwHEX) ? bvfHEX : bvfMIME64;
    AdvanceChecked();
  }
  Expect(Is(tktRightParenthesis), codes::kBlobFunctionCloseExpected, ")");
  Advance();
  auto node = Make<TKestrinExprNodeBLOBFunction>();
  DecodeBLOBLiteral(text, format, node->Value);
  return node;
}

TNode TKestrinExprParser::DateFunction() {
  // SYSDATE, NOW and CURRENT_TIMESTAMP all become doSYSDATE; none of these takes parentheses.
  if (Is(rwSYSDATE) || Is(rwNOW) || Is(rwCURRENT_TIMESTAMP) || Is(rwCURRENT_DATE) || Is(rwCURRENT_TIME)) {
    TKestrinDataOperator op = Is(rwCURRENT_DATE)   ? doCURRENT_DATE
                              : Is(rwCURRENT_TIME) ? doCURRENT_TIME
                                                   : doSYSDATE;
    Advance();
    return Make<TKestrinExprNodeDateFunction>(op, std::string());
  }
  const bool toString = Is(rwTOSTRING);
  if (!toString && !Is(rwTODATE)) return nullptr;
  AdvanceChecked();
  Expect(Is(tktLeftParenthesis), toString ? codes::kToStringOpenExpected : codes::kToDateOpenExpected, "(");
  AdvanceChecked();
  // TOSTRING takes any value expression, TODATE only a string expression; both require a quoted
  // format constant, and TOSTRING also accepts FROM in place of the comma.
  TNode argument = toString ? ValueExpression() : StringExpression();
  if (!argument)
    FailArgument(toString ? codes::kToStringArgumentExpected : codes::kToDateArgumentExpected,
                 toString ? "ToString" : "ToDate");
  Expect(Is(tktComma) || (toString && Is(rwFROM)),
         toString ? codes::kToStringCommaExpected : codes::kToDateCommaExpected, ",");
  AdvanceChecked();
  if (!Is(tktQuotedString))
    FailAtToken(toString ? codes::kToStringFormatExpected : codes::kToDateFormatExpected,
                "Const DateFormat string expected, but '%s' found at line %d, column %d");
  const std::string format = token_.Text;
  AdvanceChecked();
  Expect(Is(tktRightParenthesis), toString ? codes::kToStringCloseExpected : codes::kToDateCloseExpected,
         ")");
  Advance();
  auto node = Make<TKestrinExprNodeDateFunction>(toString ? doTOSTRING : doTODATE, format);
  node->AddChild(std::move(argument));
  return node;
}

}  // namespace kestrin
