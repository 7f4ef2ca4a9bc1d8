// The one conversion between Unicode and the engine's stored text.  The
// engine keeps 8-bit Windows-1251 text; every character is stored by one
// rule:
// - a character Windows-1251 holds is its byte ("—" is 0x97, "Ж" is 0xC6);
// - any other character is one numeric character reference of its code
//   point, "&#<decimal>;" ("😀" is "&#128512;", never two references for
//   the halves of a surrogate pair).
// Reading stored text turns every well-formed reference back into its code
// point and every other byte into its Windows-1251 character.  What is not
// well formed stays visible and is never dropped: a reference without ";",
// of 0, of a surrogate, beyond U+10FFFF or of more than seven digits is shown
// as the text it is; the undefined byte 0x98 is shown as U+FFFD.  Text
// stored by older versions, which wrote "—" as "&#8212;" and a character
// beyond U+FFFF as the references of its two surrogates, reads as it did.
//
// Because "&" is stored as itself, text that holds a reference's spelling
// ("&#65;") reads back as the character it names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Text in the stored form, as it crosses the boundary between the catalogue
// and what shows it, so that stored and shown text are different types.
struct StoredText {
  std::string bytes;

  bool operator==(const StoredText&) const = default;
};

// A well-formed character reference found in stored text.
struct CharRef {
  char32_t code;       // the Unicode scalar value it names
  std::size_t length;  // its bytes, "&#" to the last ";" inclusive
};

// The well-formed reference starting at `at`, if one does: "&#", one to
// seven decimal digits and ";", naming a code point from 1 to U+10FFFF that
// is not a surrogate.  A reference of a high surrogate followed at once by
// one of a low surrogate (the form older versions wrote) is one reference
// of the character the pair stands for.
std::optional<CharRef> ReadCharRef(std::string_view text, std::size_t at);

// The reference of one code point, "&#<decimal>;".
std::string CharRefText(char32_t code);

// UTF-16 text in the stored form.  A lone surrogate is written as the
// reference of its value, which reads back as that text (it stays visible).
StoredText ToStored(std::u16string_view text);

// UTF-8 text in the stored form.  Each ill-formed sequence of bytes becomes
// U+FFFD (stored as "&#65533;"), so it shows where it stood.
StoredText Utf8ToStored(std::string_view utf8);

// The characters stored text stands for, as UTF-16 or as UTF-8.  Never
// fails, whatever the bytes.
std::u16string ShownText(std::string_view stored);
std::string ShownUtf8(std::string_view stored);
inline std::u16string ShownText(const StoredText& stored) { return ShownText(stored.bytes); }
inline std::string ShownUtf8(const StoredText& stored) { return ShownUtf8(stored.bytes); }

// `stored` rewritten in the form the rule above writes, meaning the same:
// a reference of a character Windows-1251 holds beyond ASCII (older
// versions wrote "—" as "&#8212;", pages may write "&#1041;") becomes its
// byte, and the two references of a surrogate pair one reference of the
// character.  References of ASCII characters stay as they are written, as
// a text may use them to keep its own separators apart ("&#124;" in a
// "|"-separated list), and so does everything that is not a reference.
StoredText CurrentStoredForm(std::string_view stored);

// Where stored text may be cut so that at most `size` bytes are kept
// without splitting a reference: the largest length up to `size` that ends
// outside every well-formed reference.  A text that fits is kept whole.
std::size_t StoredCutLength(std::string_view stored, std::size_t size);

}  // namespace platform
