// Parsing one SQL text into an expression, shared by the expression tests.
#pragma once

#include <memory>
#include <string>

#include "db/sql/KestrinExpression.h"
#include "db/sql/KestrinLexer.h"

namespace kestrin {

// The first command of `sql` parsed as a search condition (`condition`) or
// a value expression, with `params` and `session`.  `rest` receives the
// token the parse stopped at (tktNone when it used every token).
inline std::unique_ptr<TKestrinExpression> Parsed(const std::string& sql, bool condition,
                                                  const TKestrinSQLParams* params = nullptr,
                                                  TKestrinExprSession* session = nullptr,
                                                  TToken* rest = nullptr) {
  TKestrinLexer lexer(sql, params);
  lexer.GetNextCommand();
  auto expression = std::make_unique<TKestrinExpression>();
  expression->Params = params;
  expression->Session = session;
  if (condition)
    expression->ParseForBooleanExpression(lexer);
  else
    expression->ParseForValueExpression(lexer);
  if (rest) lexer.GetCurrentToken(*rest);
  return expression;
}

}  // namespace kestrin
