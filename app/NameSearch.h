// The search key of a name: the form in which the title index keeps every
// name a second time, so that one plain LIKE on it finds a name typed in any
// script, in any letter case, and a Latin name typed without its
// diacritics.  The typed text goes through the same function, so a run of
// characters of a name is a run of bytes of its key.
//
// The key is 8-bit text.  Characters are folded (compatibility forms, case
// folding in every script that has case, Latin letters to their plain ASCII
// letters, "ё" to "е"); then ASCII and the Russian lower-case letters are
// written as their Windows-1251 bytes, and every other character in three
// bytes (four above U+FFFF): a lead byte "A".."P" holding its top four bits
// ("Q".."X" its top three above U+FFFF), then six bits a byte in bytes
// 0xA0..0xDF.  Folded text holds no upper-case letter, Latin or Cyrillic,
// and none of those bytes, so they only ever stand inside an encoded
// character: a typed digit or letter never matches part of one, and a match
// always starts and ends on a character of the name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zemlato {

// The search key of a name given as characters.
std::string SearchKey(std::u16string_view text);

// The search key of a stored name (the characters it stands for,
// platform/StoredText.h, then SearchKey).
std::string StoredSearchKey(std::string_view stored);

// The search key of what a person typed: character references in it
// ("&#233;") stand for their characters, as in a stored name.
std::string TypedSearchKey(std::u16string_view typed);

}  // namespace zemlato
