// Reading a list line: notes, alternatives, then the words of each name
// one by one with the little lookahead that type, season and episode
// words need.
#include "app/ListLineReading.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/CatalogueCodes.h"
#include "app/Markup.h"
#include "platform/AsciiDigits.h"
#include "platform/StoredText.h"
#include "platform/TrimBlanks.h"

namespace zemlato {

namespace {

using Text = std::u16string;
using View = std::u16string_view;

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool AllDigits(View text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), platform::IsAsciiDigit<char16_t>);
}

// A letter or digit of any script: anything but blanks, ASCII punctuation
// and the general punctuation block.
bool IsNameChar(char16_t c) {
  if (c < 0x80) return platform::IsAsciiDigit(c) || IsAsciiLetter(c);
  return !(c >= 0x2000 && c <= 0x206F) && c != 0x3000 && c != 0x00A0;
}
bool HasNameChar(View text) { return std::any_of(text.begin(), text.end(), IsNameChar); }

Text Lower(View text) {
  Text lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

// The value of a short run of digits; nullopt for anything else.
std::optional<int> SmallNumber(View text, std::size_t maxDigits = 4) {
  if (!AllDigits(text) || text.size() > maxDigits) return std::nullopt;
  int value = 0;
  for (char16_t c : text) value = value * 10 + (c - u'0');
  return value;
}

std::optional<int> Year(View text) {
  std::optional<int> value = text.size() == 4 ? SmallNumber(text) : std::nullopt;
  if (value && *value >= 1900 && *value <= 2099) return value;
  return std::nullopt;
}

// The roman numerals that number the parts of a series.
std::optional<int> Roman(View lower) {
  static constexpr std::array<std::u16string_view, 9> kNumerals = {u"ii",  u"iii", u"iv", u"v",   u"vi",
                                                                   u"vii", u"viii", u"ix", u"x"};
  for (std::size_t i = 0; i < kNumerals.size(); ++i)
    if (lower == kNumerals[i]) return static_cast<int>(i) + 2;
  return std::nullopt;
}

// "1st", "2nd", "3rd", "4th" ... as their number.
std::optional<int> Ordinal(View lower) {
  if (lower.size() < 3) return std::nullopt;
  const View suffix = lower.substr(lower.size() - 2);
  if (suffix != u"st" && suffix != u"nd" && suffix != u"rd" && suffix != u"th") return std::nullopt;
  return SmallNumber(lower.substr(0, lower.size() - 2), 2);
}

struct TypeWord {
  View word;
  int type;
};
constexpr TypeWord kTypeWords[] = {
    {u"tv", kTypeTV},         {u"ova", kTypeOVA},     {u"oav", kTypeOVA},     {u"oad", kTypeOVA},
    {u"ona", kTypeOVA},       {u"movie", kTypeMovie}, {u"film", kTypeMovie},  {u"special", kTypeSpecial},
    {u"specials", kTypeSpecial}, {u"sp", kTypeSpecial},
};

// A type word, possibly with its number joined on ("TV2", "OVA3").
std::optional<std::pair<int, int>> TypeWordOf(View lower) {
  for (const TypeWord& word : kTypeWords) {
    if (!lower.starts_with(word.word)) continue;
    const View rest = lower.substr(word.word.size());
    if (rest.empty()) return std::pair{word.type, 0};
    if (std::optional<int> number = SmallNumber(rest, 2)) return std::pair{word.type, *number};
  }
  return std::nullopt;
}

// Words that describe the copy, never the title.
bool IsCopyNote(View lower) {
  static constexpr std::array<std::u16string_view, 22> kNotes = {
      u"bd",   u"bdrip", u"bluray", u"dvd",  u"dvdrip", u"web",  u"webrip", u"web-dl", u"hdtv", u"raw",  u"x264",
      u"x265", u"h264",  u"h265",   u"hevc", u"avc",    u"aac",  u"flac",   u"10bit",  u"mkv",  u"mp4", u"avi"};
  if (std::find(kNotes.begin(), kNotes.end(), lower) != kNotes.end()) return true;
  // 480p, 720p, 1080p, 1920x1080
  if (lower.size() >= 4 && lower.back() == u'p' && AllDigits(lower.substr(0, lower.size() - 1))) return true;
  const std::size_t x = lower.find(u'x');
  return x != View::npos && x >= 3 && lower.size() - x > 3 && AllDigits(lower.substr(0, x)) &&
         AllDigits(lower.substr(x + 1));
}

// "1-26", "01~12", "13-24", "1+2", with its trailing comma dropped.
bool IsEpisodeRange(View token) {
  const std::size_t at = token.find_first_of(u"-~+");
  return at != View::npos && AllDigits(token.substr(0, at)) && AllDigits(token.substr(at + 1));
}

// "ep05", "e05", "ep.05".
bool IsEpisodeMark(View lower) {
  for (View mark : {View(u"episode"), View(u"ep."), View(u"ep"), View(u"e")})
    if (lower.starts_with(mark) && AllDigits(lower.substr(mark.size()))) return true;
  return false;
}
bool IsEpisodeWord(View lower) {
  return lower == u"ep" || lower == u"ep." || lower == u"eps" || lower == u"eps." || lower == u"episode" ||
         lower == u"episodes" || lower == u"vol" || lower == u"vol.";
}

// "s2", "s01", "s01e05": the season.
std::optional<int> SeasonMark(View lower) {
  if (lower.size() < 2 || lower[0] != u's') return std::nullopt;
  View rest = lower.substr(1);
  const std::size_t e = rest.find(u'e');
  if (e != View::npos) {
    if (!AllDigits(rest.substr(e + 1))) return std::nullopt;
    rest = rest.substr(0, e);
  }
  return SmallNumber(rest, 2);
}

// Drops the extension of a video file's name at the end of `text`; true
// when there was one.
bool DropFileExtension(Text& text) {
  for (View extension : {View(u".mkv"), View(u".mp4"), View(u".avi"), View(u".ogm"), View(u".wmv")}) {
    if (text.size() >= extension.size() && Lower(View(text).substr(text.size() - extension.size())) == extension) {
      text.resize(text.size() - extension.size());
      return true;
    }
  }
  return false;
}

// Removes the notes in brackets; the first one, when it opens the line, is
// the release group.
Text TakeNotes(View line, std::string& group) {
  static constexpr std::array<std::pair<char16_t, char16_t>, 3> kBrackets = {
      std::pair{u'[', u']'}, std::pair{u'{', u'}'}, std::pair{u'\u3010', u'\u3011'}};
  Text out;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto bracket = std::find_if(kBrackets.begin(), kBrackets.end(),
                                      [&](const auto& pair) { return pair.first == line[i]; });
    if (bracket == kBrackets.end()) {
      out.push_back(line[i++]);
      continue;
    }
    const std::size_t end = line.find(bracket->second, i + 1);
    const View inner = line.substr(i + 1, end == View::npos ? View::npos : end - i - 1);
    if (group.empty() && !HasNameChar(out)) group = platform::ToStored(inner).bytes;
    out.push_back(u' ');
    i = end == View::npos ? line.size() : end + 1;
  }
  return out;
}

// Splits `text` at every one of `separators`.
std::vector<Text> SplitAlternatives(const Text& text, const std::vector<Text>& separators) {
  std::vector<Text> pieces = {text};
  for (const Text& separator : separators) {
    std::vector<Text> next;
    for (const Text& piece : pieces) {
      std::size_t start = 0;
      for (std::size_t at = piece.find(separator); at != Text::npos; at = piece.find(separator, start)) {
        next.push_back(piece.substr(start, at - start));
        start = at + separator.size();
      }
      next.push_back(piece.substr(start));
    }
    pieces = std::move(next);
  }
  return pieces;
}

// The words of one alternative and what they say.
class NameReader {
 public:
  explicit NameReader(ListLineReading& reading) : reading_(reading) {}

  ReadName Read(View piece) {
    written_.clear();
    bare_.clear();
    std::vector<Text> tokens = Tokens(TakeParentheses(piece));
    inEpisodes_ = false;
    plainNumber_ = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) i += Word(tokens, i);
    // A number or roman numeral that ends the name numbers its part.
    if (!bare_.empty() && reading_.number == 0) {
      const Text last = Lower(bare_.back());
      if (std::optional<int> n = SmallNumber(last, 2); n && *n > 0) reading_.number = *n;
      else if (std::optional<int> roman = Roman(last)) reading_.number = *roman;
    }
    return {Join(written_), Join(bare_)};
  }

 private:
  // Takes type words and copy notes out of "(...)"; a year or anything else
  // stays in the name with its parentheses.
  Text TakeParentheses(View piece) {
    Text out;
    std::size_t i = 0;
    while (i < piece.size()) {
      if (piece[i] != u'(') {
        out.push_back(piece[i++]);
        continue;
      }
      const std::size_t end = piece.find(u')', i + 1);
      const View inner = platform::TrimBlanks(piece.substr(i + 1, end == View::npos ? View::npos : end - i - 1));
      const Text lower = Lower(inner);
      if (std::optional<std::pair<int, int>> type = TypeWordOf(lower)) {
        SetType(*type);
      } else if (IsCopyNote(lower) || !HasNameChar(inner)) {
      } else {
        if (std::optional<int> year = Year(inner); year && reading_.year == 0) reading_.year = *year;
        out += u" (";
        out += inner;
        out += u") ";
      }
      out.push_back(u' ');
      i = end == View::npos ? piece.size() : end + 1;
    }
    return out;
  }

  // The words divided by blanks; a file name among them ("Title.E05.mkv")
  // is divided at its dots, without its extension.
  static std::vector<Text> Tokens(View text) {
    std::vector<Text> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && text[i] == u' ') ++i;
      const std::size_t start = i;
      while (i < text.size() && text[i] != u' ') ++i;
      if (i == start) continue;
      const Text token(text.substr(start, i - start));
      // A comma after the file name ("Title.E03.mkv, 1-12") goes on its
      // last piece.
      const bool comma = token.size() > 1 && token.back() == u',';
      Text file = comma ? token.substr(0, token.size() - 1) : token;
      if (!DropFileExtension(file)) {
        tokens.push_back(token);
        continue;
      }
      const std::size_t first = tokens.size();
      for (std::size_t from = 0; from <= file.size();) {
        std::size_t dot = file.find(u'.', from);
        if (dot == Text::npos) dot = file.size();
        if (dot > from) tokens.push_back(file.substr(from, dot - from));
        from = dot + 1;
      }
      if (comma && tokens.size() > first) tokens.back().push_back(u',');
    }
    return tokens;
  }

  // Reads the word at `i`; returns how many of the words after it it took.
  std::size_t Word(const std::vector<Text>& tokens, std::size_t i) {
    Text token = tokens[i];
    // A comma ends a name before an episode list ("Divers, 1-41, 63").
    const bool comma = !token.empty() && token.back() == u',';
    if (comma) token.pop_back();
    const Text lower = Lower(token);
    const Text next = i + 1 < tokens.size() ? Lower(tokens[i + 1]) : Text();
    const View nextWord = !next.empty() && next.back() == u',' ? View(next).substr(0, next.size() - 1) : View(next);
    if (token.empty()) return 0;

    if (IsEpisodeRange(token) || IsEpisodeMark(lower) || (inEpisodes_ && AllDigits(token))) {
      Episodes(token);
      return 0;
    }
    if ((token == u"-" || token == u"~") && AllDigits(nextWord)) {
      // "1 - 26", "01 - 12", "13 - 24": the number before was the first
      // episode.  After any other number ("Title 2 - 05") or a word, the
      // number after the dash is an episode of its own.
      const Text before = plainNumber_ ? written_.back() : Text();
      const std::optional<int> first = SmallNumber(before);
      if (first && (*first == 1 || before.front() == u'0' || *first >= 10) && SmallNumber(nextWord) > first) {
        written_.pop_back();
        if (!bare_.empty() && bare_.back() == before) bare_.pop_back();
        Episodes(before + u"-" + Text(nextWord));
      } else {
        Episodes(Text(nextWord));
      }
      return 1;
    }
    if (IsEpisodeWord(lower) && (AllDigits(nextWord) || IsEpisodeRange(nextWord))) {
      Episodes(Text(nextWord));
      return 1;
    }
    if (comma && AllDigits(token) && !written_.empty()) {
      Episodes(token);
      return 0;
    }
    if (IsCopyNote(lower)) return 0;
    if (std::optional<int> season = SeasonMark(lower)) {
      // "S2" may be part of a name ("kimisen s2"); "S01E05" names an episode.
      reading_.number = *season;
      if (const std::size_t e = lower.find(u'e'); e != Text::npos)
        Episodes(lower.substr(e + 1));
      else
        Keep(token, false);
      return 0;
    }
    if (lower == u"season" && SmallNumber(nextWord, 2)) {
      reading_.number = *SmallNumber(nextWord, 2);
      Keep(token, false);
      Keep(Text(nextWord), false);
      return 1;
    }
    if (std::optional<int> ordinal = Ordinal(lower); ordinal && nextWord == u"season") {
      reading_.number = *ordinal;
      Keep(token, false);
      Keep(tokens[i + 1], false);
      return 1;
    }
    std::optional<std::pair<int, int>> type = TypeWordOf(lower);
    // "Special" inside a name ("Special Edition") is a word of it.
    if (type && type->first == kTypeSpecial && i + 1 < tokens.size()) type.reset();
    if (type) {
      // "TV 2", "OVA 3", "Movie 2": the number is the type's.
      std::size_t took = 0;
      if (type->second == 0 && SmallNumber(nextWord, 2) && !IsEpisodeRange(next)) {
        type->second = *SmallNumber(nextWord, 2);
        took = 1;
      }
      SetType(*type);
      Keep(token, false);
      if (took) Keep(Text(nextWord), false);
      return took;
    }
    if (std::optional<int> year = Year(token); year && reading_.year == 0) reading_.year = *year;
    // The comma stays with the word ("Yondemasu yo, Azazel-san."); one
    // left at the end of the name goes with the other hanging punctuation.
    Keep(tokens[i], true);
    plainNumber_ = AllDigits(token);
    if (comma) inEpisodes_ = true;
    return 0;
  }

  void SetType(std::pair<int, int> type) {
    reading_.type = type.first;
    if (type.second != 0) reading_.number = type.second;
  }
  void Keep(const Text& token, bool inBare) {
    inEpisodes_ = false;
    plainNumber_ = false;
    written_.push_back(token);
    if (inBare) bare_.push_back(token);
  }
  void Episodes(const Text& token) {
    inEpisodes_ = true;
    plainNumber_ = false;
    if (!reading_.episodes.empty()) reading_.episodes += ' ';
    reading_.episodes += platform::ToStored(token).bytes;
  }

  // The words joined by blanks, without punctuation left hanging at either
  // end ("Title -", ": Title"); a final "." may be part of a name.
  static std::string Join(const std::vector<Text>& words) {
    Text text;
    for (const Text& word : words) {
      if (!text.empty()) text.push_back(u' ');
      text += word;
    }
    std::size_t start = 0, end = text.size();
    const auto hanging = [](char16_t c) { return c == u' ' || c == u'-' || c == u',' || c == u':' || c == u'~'; };
    while (start < end && hanging(text[start])) ++start;
    while (end > start && hanging(text[end - 1])) --end;
    return platform::ToStored(View(text).substr(start, end - start)).bytes;
  }

  ListLineReading& reading_;
  std::vector<Text> written_;
  std::vector<Text> bare_;
  bool inEpisodes_ = false;
  bool plainNumber_ = false;  // the word kept last is a number of the name
};

}  // namespace

ListLineReading ReadListLine(std::string_view line, const std::vector<std::string>& separators) {
  ListLineReading reading;
  Text text = platform::ShownText(line);
  if (text.size() > kMaxReadLineChars) text.resize(kMaxReadLineChars);
  for (char16_t& c : text)
    if (c < 0x20 || c == 0x7F || c == 0xFFFD || c == 0x3000 || c == 0x00A0) c = u' ';
  text = TakeNotes(text, reading.group);
  std::replace(text.begin(), text.end(), u'_', u' ');
  // A file name: dots stand for blanks.
  if (text.find(u' ') == Text::npos || std::count(text.begin(), text.end(), u'.') >= 3)
    std::replace(text.begin(), text.end(), u'.', u' ');

  std::vector<Text> dividers;
  for (const std::string& separator : separators)
    if (!separator.empty()) dividers.push_back(platform::ShownText(separator));
  dividers.insert(dividers.end(), {u" / ", u" | "});
  NameReader reader(reading);
  for (const Text& piece : SplitAlternatives(text, dividers)) {
    ReadName name = reader.Read(piece);
    if (!HasNameChar(platform::ShownText(name.written)) && !HasNameChar(platform::ShownText(name.bare)))
      continue;
    if (std::find(reading.names.begin(), reading.names.end(), name) == reading.names.end())
      reading.names.push_back(std::move(name));
  }
  return reading;
}

}  // namespace zemlato
