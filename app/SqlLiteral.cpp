// Double-quoted SQL literals with the delimiter doubled.
#include "app/SqlLiteral.h"

namespace zemlato {

std::string SqlStringLiteral(std::string_view text) {
  std::string literal;
  literal.reserve(text.size() + 2);
  literal.push_back('"');
  for (char c : text) {
    if (c == '"') literal.push_back('"');
    literal.push_back(c);
  }
  literal.push_back('"');
  return literal;
}

}  // namespace zemlato
