// Text helpers shared by the page import, the title view and the remote
// search: finding and removing tags in raw HTML-like text without parsing
// it, extracting a simple XML element, reading a leading number, and
// splitting a comma-separated title list.
//
// All functions are stateless and work on bytes (8-bit Windows-1251 text in
// std::string), case-sensitively.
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
// first "<name>" and the first "</name>".  Nothing when either tag is
// missing or the first close does not follow the first open.
std::optional<std::string> ExtractTagText(std::string_view name, std::string_view text);

// The decimal number at the start of `text` as the standard text-to-integer
// conversion reads it: leading white space and a sign are accepted, reading
// stops at the first non-digit, no digits give 0.  Values beyond the 32-bit
// range saturate.
int32_t LeadingInt(std::string_view text);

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
