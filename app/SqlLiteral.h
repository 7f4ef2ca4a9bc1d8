// Writing outside text (typed by the user, read from a file) into the SQL
// texts the catalogue builds, so that the text can only ever be data.
#pragma once

#include <string>
#include <string_view>

namespace zemlato {

// `text` as a double-quoted SQL string literal: quotes around it, and every
// double quote inside written twice, which the SQL lexer reads back as one.
// Nothing else changes: "%" and "_" keep their LIKE meaning, and ";" or an
// apostrophe inside the literal is plain text.  ‹a"b› gives ‹"a""b"›.
std::string SqlStringLiteral(std::string_view text);

}  // namespace zemlato
