// Turning one free-text line of a personal title list ("Naruto 1-26 (TV)
// [fansub]") into the text the title search looks for, plus the type and
// the number the line names.  Pure text functions on 8-bit (Windows-1251)
// text; the SQL searches built from the result live elsewhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zemlato {

// What one line reduces to.
struct TitleSearch {
  std::string bare;   // the title words without type and number
  std::string title;  // bare, then " " + type name when a type was found,
                      // then " " + number when a number was found
  int type = 0;       // type code (CatalogueCodes.h), 0 when none was found
  int number = 0;     // season or part number, 0 when none was found
};

// The words of `text`, in order: maximal runs of A-Z, a-z, 0-9, and runs of
// two or more character references side by side (a name in a script
// outside Windows-1251).  Every other byte, 128 and above included,
// separates, and so does a lone character reference.  The words "OAV1"/"OVA1"
// to "OAV4"/"OVA4" become "OVA 1" to "OVA 4" and "TV1" to "TV3" become
// "TV 1" to "TV 3".
std::vector<std::string> SplitWords(std::string_view text);

// True when `text` has at least 3 characters, at least 4 of them Latin
// letters, and letters make up at least half of it (integer division).
bool LooksLatin(std::string_view text);

// Replaces each number range or list whose separator ("-" or ",") follows a
// digit, such as ‹1-26› or ‹1, 2, 5›, by one blank; the run takes in the
// digits, blanks, "-", "," and "+" on both sides.  ‹Naruto 1-26 (TV)› gives
// ‹Naruto (TV)›; ‹Re-Cutie› stays as it is.
std::string RemoveNumberRuns(std::string_view text);

// Removes every "[...]" part (to the first "]" after its "[", or to the end
// when there is none); where that leaves two blanks side by side, one goes.
// A "]" before any "[" stays.
std::string RemoveBracketedParts(std::string_view text);

// Removes from `text` the first occurrence of each type and number token
// (" TV 1" ... " OVA4", " TV", " OVA", "Movie", in that order); each token
// found sets `type` and `number`, later ones overwriting earlier ones.
void TakeTypeTokens(std::string& text, int& type, int& number);

// Cuts `text` at the first of `separators` (in order, empty ones skipped)
// that it holds: when the part before it looks Latin that part is the text
// and the search ends; otherwise the text after it (at most 10000
// characters) goes on to the next separator.
std::string ApplySeparators(std::string_view text, const std::vector<std::string>& separators);

// Underscores and zero bytes become blanks, apostrophes grave accents, double quotes, "%"
// and "*" go, runs of blanks shrink to one; then one final "." and then one
// final "1" are dropped, and the result is trimmed.  The result holds
// nothing that would break a double-quoted SQL literal or a LIKE pattern.
std::string CleanTitleText(std::string_view text);

// Removes every "(...)" part like RemoveBracketedParts; the trimmed text in
// each one that is a type word ("TV", "OVA"/"OAV", "Movie" in any case,
// "OVA1".."OVA4"/"OAV1".."OAV4", "TV1".."TV3") sets `type` and, when it
// carries one, `number`.
std::string TakeParenthesisedParts(std::string_view text, int& type, int& number);

// The whole reduction of one line: bracketed parts, number runs, type
// tokens, separators, cleaning, parenthesised parts; then the bare title
// with its blanks collapsed and the search title built from it.
TitleSearch PrepareTitleLine(std::string_view line, const std::vector<std::string>& separators);

}  // namespace zemlato
