// Text helpers shared by the page import, the title view, the quick filter
// and the remote search: finding and removing tags in raw HTML-like text
// without parsing it, extracting a simple XML element, numeric character
// references, the compact stored form of Japanese titles, and splitting a
// comma-separated title list.
//
// All functions are stateless and work on bytes (8-bit Windows-1251 text in
// std::string) or UTF-16 code units (std::u16string), case-sensitively.
// Positions are 0-based offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/Messages.h"

namespace zemlato {

// Receives the warning FindCloseTag raises (meant for a modal message box;
// the search goes on after it returns).
using TagWarning = std::function<void(const Message& message)>;

// The longest piece of page text quoted in a FindCloseTag warning.
inline constexpr std::size_t kTagWarningExcerpt = 80;

// Nesting-aware search for the closing tag "</" + `tag` that ends the
// current level of `text`, counting only tables: an opening "<table" deepens
// the level, a "</table" closes one.  Returns the offset of the "<" of the
// match, or text.size() when there is none.  Callers pass the text starting
// just after the opening tag they want closed.
//
// A "</table" met at level 0 while looking for another tag calls `warn`
// with kTableNesting and the text from the fifth character after its "<"
// (at most kTagWarningExcerpt bytes of it, then "..." when cut), and the
// search goes on.
std::size_t FindCloseTag(std::string_view text, std::string_view tag, const TagWarning& warn = {});

// The position just after the first ">" at or after the first occurrence of
// `marker` at or after `from`; nothing when either is missing.
std::optional<std::size_t> SkipPastTag(std::string_view text, std::size_t from, std::string_view marker);

// `text` without its tags: every character from a "<" up to and including
// the next ">" is left out (a "<" without a later ">" drops the rest).
std::string StripTags(std::string_view text);

// The content of element `name` in `text`: the characters between the
// first "<name>" and the first "</name>".  Returns 0 and sets `output`, or
// -1 (leaving `output` alone) when either tag is missing or the first close
// does not follow the first open.
int ExtractTagText(std::string_view name, std::string_view text, std::string& output);

// `text` without leading and trailing blanks and control characters (bytes
// up to 0x20).
std::string_view TrimText(std::string_view text);

// The decimal number at the start of `text` as the standard text-to-integer
// conversion reads it: leading white space and a sign are accepted, reading
// stops at the first non-digit, no digits give 0.  Values beyond the 32-bit
// range saturate.
int32_t LeadingInt(std::string_view text);

// Turns the numeric character references ("&#", decimal number, ";") of an
// 8-bit text into UTF-16 code units (the number's low 16 bits); the rest is
// converted through Windows-1251.  A reference without a ";" after it, or
// whose ";" is the last character, ends the text.
std::u16string DecodeCharRefs(std::string_view text);

// 8-bit text for a UTF-16 text: characters below 0x7F and Cyrillic U+0400
// to U+0451 as their Windows-1251 bytes ("?" when the code page lacks one),
// the ideographic space U+3000 as " ", anything else as "&#<decimal>;".
std::string WideToCharRefs(std::u16string_view text);

// The compact form kept in AnimeInfo.Jap: runs of characters from U+3000 up
// open with "#" and hold each character as its raw high byte and its low
// byte in "%2X" form (a space inside a run is "000"); ASCII and Cyrillic
// close a run with "#" and are written as their bytes ("#" as "+"); other
// characters are numeric character references.  ‹日本› gives ‹#eE5g2C›.
std::string EncodeJapanese(std::u16string_view text);

// Reads the compact form back: references become their code units, "#"
// toggles a run, in a run each byte and the two hexadecimal characters after
// it form one code unit, and outside a run each byte is the code unit of
// the same value (bytes 128..255 are Latin-1, not Windows-1251).
std::u16string DecodeJapanese(std::string_view form);

// Asks the user to confirm how a comma-separated title list is split:
// window caption, prompt (the list as it came) and the proposed answer.
// Returns the answer (the proposal when the question is dismissed).
using SplitQuestion =
    std::function<std::string(std::string_view caption, std::string_view prompt, std::string_view proposal)>;

// Turns a comma-separated list of titles into a "|"-separated one.  The
// text is trimmed and one trailing "," dropped.  Without commas the text is
// the result; when `caption` (a title of the same page) has no comma every
// "," becomes "|".  Otherwise, guessing that every title holds as many
// commas as the caption, every (n + 1)-th comma becomes "|" and `ask` gets
// that proposal; its answer is the result (with no `ask`, the proposal).
std::string SplitCommaList(std::string_view caption, std::string_view text, const SplitQuestion& ask = {});

}  // namespace zemlato
