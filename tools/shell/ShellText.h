// The shell's text edge.  People type and read UTF-8; the engine keeps
// 8-bit Windows-1251 text and writes a character its code page lacks as a
// numeric character reference ("&#26085;"), as the catalogue does.  The
// shell converts statement text one way and result text the other, so a
// character goes in and comes out the same whichever code page holds it.
#pragma once

#include <string>
#include <string_view>

namespace kestrin::shell {

// UTF-8 text as engine text: each character Windows-1251 has as its byte,
// every other one as "&#<decimal code point>;".  Invalid UTF-8 becomes
// U+FFFD, written as "&#65533;".
std::string EngineText(std::string_view utf8);

// `text` without the UTF-8 byte-order mark it may start with, as editors
// write at the start of a file.
std::string_view WithoutByteOrderMark(std::string_view text);

// Engine text as UTF-8: each "&#<decimal>;" naming a Unicode scalar value
// (1 to 7 digits, not a surrogate) becomes its character, every other byte
// is read as Windows-1251.  A malformed reference stays as it is written.
std::string DisplayText(std::string_view engine);

}  // namespace kestrin::shell
