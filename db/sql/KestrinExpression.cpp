// Parsing entry points, binding and evaluation of TKestrinExpression.
#include "db/sql/KestrinExpression.h"

#include "db/sql/KestrinExprParser.h"
#include "db/sql/KestrinLexer.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/TextCase.h"
#include "platform/TrimBlanks.h"

namespace kestrin {

// false_ is a logical value set to false once, so GetValue can hand out a reference for null
// results that outlives the call.
TKestrinExpression::TKestrinExpression() : false_(bftLogical) { false_.SetDataAsBoolean(false); }

// Delegates to the default constructor first, so false_ is set up before the tree is taken over.
TKestrinExpression::TKestrinExpression(std::unique_ptr<TKestrinExprNode> root) : TKestrinExpression() {
  root_ = std::move(root);
}

TKestrinExpression::~TKestrinExpression() = default;

void TKestrinExpression::Parse(TKestrinLexer& lexer, bool boolean) {
  TToken token;
  if (!lexer.GetCurrentToken(token))
    throw EKestrinException(boolean ? codes::kConditionUnexpectedEnd : codes::kExpressionUnexpectedEnd,
                            "Unexpected end of SQL command found at line %d, column %d", lexer.EndLineNo(),
                            lexer.EndColumnNo());
  // The parser gets a copy of the options. A session set on the expression wins; otherwise the
  // bound cursor's session is used, and nullptr is passed when there is neither.
  TKestrinExprParseContext context;
  context.IgnoreCase = IgnoreCase;
  context.PartialLength = PartialLength;
  context.KeepNullResults = KeepNullResults;
  context.InMemory = InMemory;
  context.DatabaseName = DatabaseName;
  context.Params = Params;
  context.Session = Session ? Session : cursor_ ? cursor_->GetSession() : nullptr;
  TKestrinExprParser parser(lexer, context);
  std::unique_ptr<TKestrinExprNode> root =
      boolean ? parser.ParseSearchCondition() : parser.ParseValueExpression();
  // The lexer is read again because the parser may have moved it, so the error names the token
  // where parsing stopped.
  if (!root) {
    lexer.GetCurrentToken(token);
    if (boolean)
      throw EKestrinException(codes::kBooleanExpressionExpected,
                              "Boolean expression expected, but '%s' found at line %d, column %d", token.Text,
                              token.LineNo, token.ColumnNo);
    throw EKestrinException(codes::kUnexpectedToken, "Unexpected token '%s' found at line %d, column %d",
                            token.Text, token.LineNo, token.ColumnNo);
  }
  root_ = std::move(root);
  // The field cache is dropped before flattening and binding, so later field lookups see the new
  // tree. A cursor bound before parsing is applied to the new field nodes.
  TreeChanged();
  if (boolean) MoveAndNodesToRoot();
  if (cursor_) AssignCursor(cursor_);
}

void TKestrinExpression::ParseForBooleanExpression(TKestrinLexer& lexer) { Parse(lexer, true); }

void TKestrinExpression::ParseForValueExpression(TKestrinLexer& lexer) { Parse(lexer, false); }

void TKestrinExpression::ParseForFilter(TKestrinExprCursor* cursor, const std::string& text, bool ignoreCase,
                                        bool partialLength) {
  cursor_ = cursor;
  IgnoreCase = ignoreCase;
  PartialLength = partialLength;
  // The lexer gets no parameters, so a ':name' token in the filter text throws "parameter not
  // found".
  TKestrinLexer lexer(text, nullptr);
  if (!lexer.GetNextCommand())
    throw EKestrinException(codes::kExpressionBlankSQLCommand, "Blank SQL command");
  Parse(lexer, true);
  TToken rest;
  // A token still current after the condition means the parser stopped before the end of the text.
  if (lexer.GetCurrentToken(rest))
    throw EKestrinException(codes::kUnexpectedToken, "Unexpected token '%s' found at line %d, column %d",
                            rest.Text, rest.LineNo, rest.ColumnNo);
}

void TKestrinExpression::ParseForLocate(TKestrinExprCursor* cursor, const std::string& fieldNames,
                                        const std::vector<const TKestrinVariant*>& keyValues, bool ignoreCase,
                                        bool partialLength) {
  std::vector<std::string> names;
  // Splits on ';' and upper-cases each trimmed name: 'id; Name' gives ID and NAME. An empty string
  // gives one empty name, and a trailing ';' gives an empty last name.
  for (size_t from = 0;;) {
    size_t semicolon = fieldNames.find(';', from);
    std::string name =
        fieldNames.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
    names.push_back(platform::AnsiUpperCase(std::string(platform::TrimBlanks(name))));
    if (semicolon == std::string::npos) break;
    from = semicolon + 1;
  }
  if (names.size() != keyValues.size())
    throw EKestrinException(codes::kCountFieldNamesNotEqualCounts,
                            "Count of FieldNames (%d) not equal counts of KeyValues (%d)",
                            static_cast<int64_t>(names.size()), static_cast<int64_t>(keyValues.size()));
  cursor_ = cursor;
  IgnoreCase = ignoreCase;
  PartialLength = partialLength;
  KeepNullResults = false;
  std::unique_ptr<TKestrinExprNode> root;
  // With one name, the comparison itself becomes the root, with no AND around it.
  if (names.size() > 1) root = std::make_unique<TKestrinExprNodeBoolean>(doAND);
  for (size_t i = 0; i < names.size(); ++i) {
    auto comparison = std::make_unique<TKestrinExprNodeComparison>(doEQ);
    comparison->IgnoreCase = ignoreCase;
    comparison->PartialLength = partialLength;
    comparison->KeepNullResults = false;
    // Each comparison sets a field node with an empty table name against a constant that holds a
    // copy of its key value.
    comparison->AddChild(std::make_unique<TKestrinExprNodeField>(std::string(), names[i]));
    auto key = std::make_unique<TKestrinExprNodeConst>();
    key->Value.Assign(*keyValues[i], true);
    comparison->AddChild(std::move(key));
    if (root)
      root->AddChild(std::move(comparison));
    else
      root = std::move(comparison);
  }
  root_ = std::move(root);
  TreeChanged();
  // Binding after the tree is complete resolves every field node and runs PatchWideStrings over
  // the finished tree.
  AssignCursor(cursor);
}

void TKestrinExpression::MoveAndNodesToRoot() {
  // Only a root AND is flattened: AND(a, AND(b, AND(c, d)), e) becomes AND(a, b, c, d, e).
  if (!root_ || root_->Operator != doAND) return;
  std::vector<std::unique_ptr<TKestrinExprNode>> lifted;
  std::vector<std::unique_ptr<TKestrinExprNode>> pending = std::move(root_->Children);
  for (size_t i = 0; i < pending.size(); ++i) {
    // Only boolean AND nodes are dissolved; another node type carrying doAND stays as a child. The
    // emptied AND nodes are destroyed along with pending.
    if (pending[i]->Operator == doAND && dynamic_cast<TKestrinExprNodeBoolean*>(pending[i].get())) {
      // Its children take its place, in order, and are looked at in turn.
      auto children = std::move(pending[i]->Children);
      // Inserting right after position i makes the loop reach the lifted children next. Deeper
      // ANDs therefore dissolve in the same pass, and the order is kept.
      pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
      continue;
    }
    lifted.push_back(std::move(pending[i]));
  }
  root_->Children = std::move(lifted);
}

const TKestrinVariant& TKestrinExpression::GetValue(bool keepNull) {
  if (!root_) throw EKestrinException(codes::kValueNullInGetValue, "Value is Null");
  const TKestrinVariant& value = root_->GetDataValue();
  // Returns a reference to the root's own value, or to false_ for a null when keepNull is false.
  return value.GetIsNull() && !keepNull ? false_ : value;
}

bool TKestrinExpression::GetResult() {
  if (!root_) throw EKestrinException(codes::kValueNullInGetValue, "Value is Null");
  // Only a truth value of exactly 1 counts as true.
  return TruthOf(root_->GetDataValue()) == 1;
}

void TKestrinExpression::Init() {
  if (root_) root_->Init();
}

void TKestrinExpression::Accumulate() {
  if (root_) root_->Accumulate();
}

void TKestrinExpression::AssignAO(TKestrinExprOperator* op) {
  if (!root_) return;
  root_->AssignAO(op);
  root_->PatchWideStrings();
}

void TKestrinExpression::AssignCursor(TKestrinExprCursor* cursor) {
  // The cursor is stored even for an empty expression, so a later Parse binds it to the tree it
  // builds.
  cursor_ = cursor;
  if (!root_) return;
  root_->AssignCursor(cursor);
  root_->PatchWideStrings();
}

void TKestrinExpression::AssignCursorBuffer(const uint8_t* buffer) {
  if (root_) root_->AssignCursorBuffer(buffer);
}

bool TKestrinExpression::IsField() const {
  // True only when the root itself is a field node; an expression with a field deeper down gives
  // false.
  return dynamic_cast<TKestrinExprNodeField*>(root_.get()) != nullptr;
}

bool TKestrinExpression::IsConst() const {
  return dynamic_cast<TKestrinExprNodeConst*>(root_.get()) != nullptr;
}

void TKestrinExpression::GetFieldInfo(std::string& tableName, std::string& fieldName) const {
  auto* field = dynamic_cast<TKestrinExprNodeField*>(root_.get());
  if (!field) throw EKestrinException(codes::kNodeNotField, "Node is not field");
  tableName = field->TableName;
  fieldName = field->FieldName;
}

const std::vector<TKestrinExprNodeField*>& TKestrinExpression::Fields() {
  // The list is built once and reused until TreeChanged clears fieldsKnown_. It holds raw pointers
  // into the tree, which stay valid only while the tree is unchanged.
  if (!fieldsKnown_) {
    fields_.clear();
    std::vector<TKestrinExprNode*> pending;
    if (root_) pending.push_back(root_.get());
    // An explicit stack visits every node, so fields at any depth are collected.
    while (!pending.empty()) {
      TKestrinExprNode* node = pending.back();
      pending.pop_back();
      if (auto* field = dynamic_cast<TKestrinExprNodeField*>(node)) fields_.push_back(field);
      for (auto& child : node->Children) pending.push_back(child.get());
    }
    fieldsKnown_ = true;
  }
  return fields_;
}

bool TKestrinExpression::IsSatisfiedBy(const uint8_t* record) {
  // An empty expression accepts every record.
  if (!root_) return true;
  // The fields read `record` for this evaluation only, then the cursor's
  // own buffer again.
  struct TUnbind {
    const std::vector<TKestrinExprNodeField*>& fields;
    ~TUnbind() {
      for (TKestrinExprNodeField* field : fields) field->Buffer = nullptr;
    }
  } unbind{Fields()};
  for (TKestrinExprNodeField* field : unbind.fields) field->Buffer = record;
  return GetResult();
}

}  // namespace kestrin
