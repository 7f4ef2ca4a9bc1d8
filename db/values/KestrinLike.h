// The pattern matchers behind SQL LIKE, for 8-bit (Windows-1251) and UTF-16
// text.  Only two pattern characters are special: "%" matches any run of
// characters and "_" exactly one; there is no escape character.  Other
// characters are compared one at a time, as one-character strings, with the
// engine's locale collation (platform::CompareAnsi / CompareWide).
//
// Two rules differ from the usual LIKE: a "%" that is not the pattern's last
// character needs at least one text character for the rest of the pattern,
// and a pattern ending in two or more "%" does not match once the text is
// exhausted ('a' does not match 'a%%', '' does not match '%%', while '' does
// match '%').  Matching takes at most O(text x pattern) steps.  A null
// pointer stands for the empty text, as an empty string is null in the
// engine.
#pragma once

namespace kestrin {

// Zero-terminated ANSI `text` against `pattern`; `caseSensitive` false folds
// case.  Per-byte equality is taken from tables derived once from the
// collation (and rebuilt when the user's locale changes).
bool IsStrMatchPattern(const char* text, const char* pattern, bool caseSensitive);

// Whether platform::AnsiUpperCase(text) matches `pattern` case-sensitively,
// answered without building the upper-cased copy: each text byte meets the
// pattern through the collation table of its upper-case form.
bool IsUpperStrMatchPattern(const char* text, const char* pattern);

// Whether the collation takes bytes `a` and `b`, as one-character strings,
// for equal (platform::CompareAnsi(...) == 0), answered from a table built
// once per case mode and locale.
bool AnsiCharsEqual(unsigned char a, unsigned char b, bool ignoreCase);

// Zero-terminated UTF-16 `text` against `pattern`.  Note the flag's sense is
// the opposite of IsStrMatchPattern: true folds case.
bool IsWideStrMatchPattern(const char16_t* text, const char16_t* pattern, bool ignoreCase);

}  // namespace kestrin
