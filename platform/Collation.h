// The one locale-aware string comparison of the whole engine: the collation
// of the user's locale with punctuation counted ("string sort"), optionally
// ignoring case.  Everything that orders or equates strings (values, LIKE,
// index keys, grouping, joins) goes through here so the order is the same
// everywhere.
#pragma once

#include <string_view>

namespace platform {

// <0, 0 or >0 as `a` sorts before, equal to or after `b`.  Both are
// Windows-1251 text; the whole views are compared (embedded zero bytes
// included).  `ignoreCase` compares letters without regard to case.
int CompareAnsi(std::string_view a, std::string_view b, bool ignoreCase);

// The same on two zero-terminated texts, without measuring them first.
int CompareAnsiZ(const char* a, const char* b, bool ignoreCase);

// The same on UTF-16 text.
int CompareWide(std::u16string_view a, std::u16string_view b, bool ignoreCase);

// The reference implementation of CompareAnsi that always converts to
// UTF-16 and asks the collator.  CompareAnsi gives the same sign; tests use
// this to check it.
int CompareAnsiSlow(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace platform
