// The page parser: the AID and picture markers, then the layout walk to the
// data table (header table, layout table, rule, two tables, the "Title"
// row), the label/value rows of the data table, and the description cell
// after it.  Every search moves forward, so a page costs a few linear
// passes however it is damaged.
#include "app/PageParser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "app/CatalogueCodes.h"
#include "platform/AsciiDigits.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "platform/TrimBlanks.h"

namespace zemlato {

namespace {

// "genid=<i>\"" for each genre i: the double quote keeps the link of genre
// 12 from counting for genre 1.
const std::array<std::string, kGenreCount + 1>& GenreLinkKeys() {
  static const std::array<std::string, kGenreCount + 1> keys = [] {
    std::array<std::string, kGenreCount + 1> made;
    for (int i = 1; i <= kGenreCount; ++i) made[i] = "genid=" + std::to_string(i) + "\"";
    return made;
  }();
  return keys;
}

// The decimal number at the start of `value` times 100, truncated toward
// zero.  The product is taken in extended precision, so 7.52 (stored just
// below 7.52) gives 751.  No number gives 0.
int32_t RatingTimes100(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  // Only a digit or a decimal point may start the number ("inf", "nan" and
  // "N/A" are not ratings).
  if (i >= value.size() || !(platform::IsAsciiDigit(value[i]) || value[i] == '.')) return 0;
  double number = 0;
  auto [end, error] = std::from_chars(value.data() + i, value.data() + value.size(), number);
  if (error != std::errc()) return 0;
  long double product = static_cast<long double>(negative ? -number : number) * 100.0L;
  product = std::trunc(product);
  if (product >= static_cast<long double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (product <= static_cast<long double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(product);
}

class PageWalk {
 public:
  PageWalk(std::string_view page, AnimeRecord& record, ParseReport& report, const SplitQuestion& ask)
      : page_(page), record_(record), report_(report), ask_(ask) {
    warn_ = [this](const Message& message) {
      if (++warnings_ <= kMaxTagWarnings) report_.ShowMessage(message);
    };
  }

  void Run() {
    report_.BeginPage(page_);
    std::size_t aid = page_.find(kAidMarker);
    if (aid == std::string_view::npos) {
      report_.AddFinding({MessageId::kReportNotAnimePage, {}});
      return;
    }
    record_.AID = LeadingInt(page_.substr(aid + kAidMarker.size()));
    std::size_t picture = page_.find(kPictureMarker);
    if (picture != std::string_view::npos) {
      std::size_t start = picture + kPictureMarker.size();
      std::size_t quote = page_.find('"', start);
      if (quote != std::string_view::npos) record_.Picfile = page_.substr(start, quote - start);
    }
    report_.AddFinding({MessageId::kReportAnime, {std::to_string(record_.AID)}});
    if (std::optional<Message> failure = ReadDataTable()) report_.AddFinding(*failure);
  }

 private:
  // The report line of layout step `step` not matching while looking for
  // `table`.
  static Message Failed(int step, const char* table) {
    return {MessageId::kReportLayoutFailed, {std::to_string(step), table}};
  }

  // Walks to the data table and reads it and the description.  Returns the
  // report line of the first layout step that does not match, or nothing.
  std::optional<Message> ReadDataTable() {
    const std::size_t n = page_.size();
    std::size_t header = page_.find("<table");
    if (header == std::string_view::npos) return Failed(1, "tabheader");
    std::size_t headerEnd = CloseTag(header + 1, "table");
    if (headerEnd == n) return Failed(2, "tabheader");
    std::size_t headerClose = page_.find('>', headerEnd);
    if (headerClose == std::string_view::npos) return Failed(3, "tabheader");

    auto at = SkipPastTag(page_, headerClose + 1, "<table");
    if (!at) return Failed(1, "tabdesc");
    for (std::string_view marker : {"<hr", "<table", "<table"}) {
      at = SkipPastTag(page_, *at, marker);
      if (!at) return Failed(3, "tabdesc");
    }
    at = SkipPastTag(page_, *at, "Title");
    if (!at) return Failed(4, "tabdesc");
    auto cell = SkipPastTag(page_, *at, "<td");
    if (!cell) return Failed(50, "tabdesc");
    std::size_t cellEnd = CloseTag(*cell, "td");
    if (cellEnd == n) return Failed(50, "tabdesc");
    std::string_view title = platform::TrimBlanks(page_.substr(*cell, cellEnd - *cell));
    std::size_t tableEnd = CloseTag(cellEnd, "table");
    if (tableEnd == n) return Failed(5, "tabdesc");
    // The title is kept only once the data table is known to be whole, so a
    // page that fails above yields nothing but its AID and picture.
    // Names are kept in the catalogue's own stored form, whatever references
    // the page wrote for them.
    record_.Title = platform::CurrentStoredForm(title).bytes;
    report_.AddFinding({MessageId::kReportTitle, {Utf8(record_.Title)}});

    ReadRows(cellEnd, tableEnd);

    auto desc = SkipPastTag(page_, tableEnd + 7, "<td");
    if (!desc) return std::nullopt;
    std::size_t descEnd = CloseTag(*desc, "td");
    record_.Desc = platform::TrimBlanks(page_.substr(*desc, descEnd - *desc));
    Line(record_.Desc);
    return std::nullopt;
  }

  // The label/value rows between `position` and the data table's end.
  void ReadRows(std::size_t position, std::size_t tableEnd) {
    while (position < tableEnd) {
      auto label = SkipPastTag(page_, position, "<td");
      if (!label || *label >= tableEnd) return;
      // The value cell is searched from the label cell's start.
      auto value = SkipPastTag(page_, *label, "<td");
      if (!value || *value >= tableEnd) return;
      std::size_t valueEnd = CloseTag(*value, "td");
      // A label cell reaching past its value cell's end (a table left open
      // inside it) is cut there; otherwise every row would rescan the rest
      // of the page.
      std::size_t labelEnd = *label + FindCloseTag(page_.substr(*label, valueEnd - *label), "td", warn_);
      ApplyRow(page_.substr(*label, labelEnd - *label), platform::TrimBlanks(page_.substr(*value, valueEnd - *value)));
      position = valueEnd;
    }
  }

  void ApplyRow(std::string_view label, std::string_view value) {
    auto has = [label](std::string_view marker) { return label.find(marker) != std::string_view::npos; };
    if (has("Jap. Kanji:")) {
      record_.Jap = platform::ShownText(value);
      report_.AddLine(record_.Jap, kJapaneseFont);
    } else if (has("English:") || has("Synonyms:") || has("Other:")) {
      // Rows are separated by "| ", which is not written twice when a blank
      // row left one at the end.
      std::string& synonyms = record_.Synonyms;
      if (!synonyms.empty() && (synonyms.size() < 2 || synonyms[synonyms.size() - 2] != '|')) synonyms += "| ";
      synonyms += SplitCommaList(record_.Title, platform::CurrentStoredForm(value).bytes, ask_);
    } else if (has("Short:")) {
      record_.Short = SplitCommaList({}, platform::CurrentStoredForm(value).bytes, ask_);
    } else if (has("Genre:")) {
      ReadGenres(value);
    } else if (has("Type:")) {
      if (value == "TV") record_.type = kTypeTV;
      else if (value == "OVA") record_.type = kTypeOVA;
      else if (value == "Movie") record_.type = kTypeMovie;
    } else if (has("Parts:") || has("Episodes:")) {
      record_.parts = LeadingInt(value);
    } else if (has("Year:")) {
      record_.ryear = LeadingInt(value);
    } else if (has("Producer:") || has("Companies:")) {
      record_.Producer = StripTags(value);
    } else if (has("URL:")) {
      record_.URL = StripTags(value);
    } else if (has("ANN:")) {
      NumberAfter(value, "ID: ", record_.ann);
    } else if (has("Animenfo:")) {
      NumberAfter(value, "ID: ", record_.animenfo);
    } else if (has("Relations:")) {
    } else if (has("Rating:") && !has("Tmp. Rating:")) {
      record_.rating = RatingTimes100(value);
    } else if (has("Tmp. Rating:") || has("Reviews:")) {
    } else if (has("Similar Animes:") && value.find("animerec/") != std::string_view::npos) {
      NumberAfter(value, "animerec/", record_.animeplanet);
    } else if (has("Notification:") || has("Wishlist:")) {
    } else {
      report_.AddFinding({MessageId::kReportUnknownRow, {Utf8(label), Utf8(value)}});
    }
  }

  void ReadGenres(std::string_view value) {
    const auto& keys = GenreLinkKeys();
    record_.genres[0] = kGenreMarker;
    for (int i = 1; i <= kGenreCount; ++i)
      record_.genres[i] = value.find(keys[i]) != std::string_view::npos ? GenreLetter(i) : ' ';
  }

  static void NumberAfter(std::string_view value, std::string_view marker, int32_t& field) {
    std::size_t at = value.find(marker);
    if (at != std::string_view::npos) field = LeadingInt(value.substr(at + marker.size()));
  }

  // The offset in the page of the close of `tag` for text starting at `from`.
  std::size_t CloseTag(std::size_t from, std::string_view tag) const {
    return from + FindCloseTag(page_.substr(from), tag, warn_);
  }

  void Line(std::string_view text) { report_.AddLine(platform::Win1251ToWide(text), kReportFont); }

  // Page text (Windows-1251) as a message's value; references stay as
  // written, as in the page text lines.
  static std::string Utf8(std::string_view text) {
    return platform::WideToUtf8(platform::Win1251ToWide(text));
  }

  std::string_view page_;
  AnimeRecord& record_;
  ParseReport& report_;
  const SplitQuestion& ask_;
  TagWarning warn_;
  int warnings_ = 0;
};

}  // namespace

void ParsePageText(std::string_view fileBytes, AnimeRecord& record, ParseReport& report,
                   const SplitQuestion& ask) {
  record = AnimeRecord{};
  std::string_view page = fileBytes.substr(0, fileBytes.find('\0'));
  PageWalk(page, record, report, ask).Run();
}

bool ParsePage(const std::filesystem::path& file, AnimeRecord& record, ParseReport& report,
               const SplitQuestion& ask) {
  record = AnimeRecord{};
  std::string bytes;
  bool readable = false;
  if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
    // Only the bytes before the first zero byte are page text, so reading
    // stops there.
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
      const void* zero = std::memchr(buffer, 0, got);
      if (zero) {
        bytes.append(buffer, static_cast<const char*>(zero) - buffer);
        break;
      }
      bytes.append(buffer, got);
    }
    readable = !std::ferror(in);
    std::fclose(in);
  }
  if (!readable) {
    report.ShowMessage({MessageId::kCannotProcess, {file.string()}});
    return false;
  }
  ParsePageText(bytes, record, report, ask);
  return true;
}

}  // namespace zemlato
