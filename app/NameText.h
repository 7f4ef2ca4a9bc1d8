// Names as people read them.  The catalogue keeps a name as 8-bit
// Windows-1251 text in one of two stored forms: numeric character
// references ("Pok&#233;mon", the form of titles, synonyms and short names)
// or the compact form of the Japanese title (Markup.h, EncodeJapanese).
// These functions turn either form into the characters it stands for, for
// every place that shows a name; they never fail, whatever the bytes.
#pragma once

#include <string>
#include <string_view>

namespace zemlato {

// Which stored form a text is in.
enum class NameForm {
  kReferences,  // Windows-1251 with "&#<decimal>;" for everything else
  kCompact,     // AnimeInfo.Jap: "#"-framed runs, references, Windows-1251
};

// The characters of the stored name `stored`, as UTF-16:
// - "&#<decimal>;" is the character of that code point (a supplementary one
//   as its surrogate pair; references of two halves of a pair join up);
// - a reference that is malformed ("&#;", no ";" after the digits) or names
//   no character (0, above U+10FFFF, more than seven digits) stays as the
//   text it is, so nothing of the stored name is lost from view;
// - in the compact form, each complete triple of a run is one character
//   ("000" the blank it stands for); a run cut short ends the name there;
// - every other byte is its Windows-1251 character (Cyrillic included, also
//   in the compact form);
// - a surrogate left without its other half becomes U+FFFD.
std::u16string NameText(std::string_view stored, NameForm form = NameForm::kReferences);

// NameText as UTF-8.
std::string NameUtf8(std::string_view stored, NameForm form = NameForm::kReferences);

// Where `text` (8-bit text in the references form or the compact form) may
// be cut so that the first `size` bytes are kept without splitting a
// character reference or a triple of a compact run: the largest length up to
// `size` that ends outside both.  A text that fits is kept whole.
std::size_t SafeCutLength(std::string_view text, std::size_t size, NameForm form = NameForm::kReferences);

}  // namespace zemlato
