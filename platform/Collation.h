// The one locale-aware string comparison of the whole engine: the collation
// of the user's locale with punctuation counted ("string sort"), optionally
// ignoring case.  Everything that orders or equates strings (values, LIKE,
// index keys, grouping, joins) goes through here so the order is the same
// everywhere.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// <0, 0 or >0 as `a` sorts before, equal to or after `b`.  Both are
// Windows-1251 text; the whole views are compared (embedded zero bytes
// included).  `ignoreCase` compares letters without regard to case.
int CompareAnsi(std::string_view a, std::string_view b, bool ignoreCase);

// The same on two zero-terminated texts, without measuring them first.
int CompareAnsiZ(const char* a, const char* b, bool ignoreCase);

// Numbers that order zero-terminated 8-bit texts as CompareAnsiZ does
// (either case setting) wherever the numbers of two texts differ, compared
// word by word: the first 8 * `count` primary weights of `text`, a byte
// each from the most significant one of words[0] down, zero past its end.
// Equal numbers tell nothing.  False when the text has a character only
// the collator itself can weigh (or the locale needs the collator for
// everything): such text has no numbers and must be compared in full.
bool AnsiPrimaryPrefix(const char* text, uint64_t* words, int count);

// The same on UTF-16 text.
int CompareWide(std::u16string_view a, std::u16string_view b, bool ignoreCase);

// The reference implementation of CompareAnsi that always converts to
// UTF-16 and asks the collator.  CompareAnsi gives the same sign; tests use
// this to check it.
int CompareAnsiSlow(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace platform
