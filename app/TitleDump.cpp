// The title dump reader: lines to titles per AID, titles to records.
#include "app/TitleDump.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "app/CatalogueSchema.h"
#include "app/GzipText.h"
#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "app/Messages.h"
#include "app/TitleIndex.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace zemlato {

namespace {

constexpr int kPrimaryTitle = 1;
constexpr int kShortTitle = 3;
constexpr int kOfficialTitle = 4;

struct DumpTitle {
  int type = 0;
  std::string_view language;
  std::u16string text;
};

// Reads one line into `title`, with `aid`; false when it is not a title line.
bool ReadTitleLine(std::string_view line, int32_t& aid, DumpTitle& title) {
  std::string_view fields[3];
  for (std::string_view& field : fields) {
    const std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) return false;
    field = line.substr(0, bar);
    line.remove_prefix(bar + 1);
  }
  auto whole_number = [](std::string_view text, auto& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
  };
  if (!whole_number(fields[0], aid) || aid < 1 || !whole_number(fields[1], title.type) || line.empty())
    return false;
  title.language = fields[2];
  title.text = platform::Utf8ToWide(line);
  return true;
}

// True when every character is of the Latin or Cyrillic script, or
// punctuation, so that a title typed on a keyboard finds it.
bool IsLatinOrCyrillic(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) {
    return c < 0x0250 || (c >= 0x0400 && c <= 0x052F) || (c >= 0x1E00 && c <= 0x1EFF) ||
           (c >= 0x2000 && c <= 0x206F);
  });
}

// A title as a part of a "|"-separated field.
std::string ListPart(std::u16string_view text) {
  std::string part;
  for (char c : platform::ToStored(text).bytes) {
    if (c == '|')
      part += platform::CharRefText(U'|');
    else
      part.push_back(c);
  }
  return part;
}

// Names that fit no field: kept once each as extra names, unless even that
// is too long.
class Overflow {
 public:
  Overflow(std::vector<std::string>& names, std::size_t& leftOut) : names_(names), leftOut_(leftOut) {}

  void Add(const std::string& part) {
    if (std::find(names_.begin(), names_.end(), part) != names_.end()) return;
    if (part.size() > static_cast<std::size_t>(kExtraNameSize)) {
      ++leftOut_;
      return;
    }
    names_.push_back(part);
  }

 private:
  std::vector<std::string>& names_;
  std::size_t& leftOut_;
};

// Builds a "|"-separated field from titles that must fit `size` bytes.
class TitleList {
 public:
  TitleList(std::size_t size, Overflow& overflow) : size_(size), overflow_(overflow) {}

  // Counts `part` as kept without writing it, so that it is not repeated.
  void Exclude(std::string part) { parts_.push_back(std::move(part)); }

  // Adds `part` after `separator` (nothing before the first part); a part
  // already kept is dropped, one that does not fit goes to the overflow.
  // True when the part was written.
  bool Add(const std::string& part, std::string_view separator) {
    if (std::find(parts_.begin(), parts_.end(), part) != parts_.end()) return false;
    const std::size_t needed = (text_.empty() ? 0 : separator.size()) + part.size();
    if (text_.size() + needed > size_) {
      overflow_.Add(part);
      return false;
    }
    if (!text_.empty()) text_ += separator;
    text_ += part;
    parts_.push_back(part);
    return true;
  }

  const std::string& text() const { return text_; }

 private:
  std::size_t size_;
  Overflow& overflow_;
  std::string text_;
  std::vector<std::string> parts_;
};

// Order of the other titles within a script group: official ones first,
// then synonyms, then the rest.
int KindRank(int type) { return type == kOfficialTitle ? 0 : type == 2 ? 1 : 2; }

// The title of a record whose primary title does not fit the field: the
// first that fits of the other Latin or Cyrillic titles (taken out of
// `others`), then of the short titles, then of the remaining others (taken
// out too); empty when none fits.
std::string StandInTitle(std::vector<const DumpTitle*>& others, const std::vector<const DumpTitle*>& shorts) {
  auto fits = [](const DumpTitle* title) {
    return title->type != kPrimaryTitle && platform::ToStored(title->text).bytes.size() <= kTitleFieldSize;
  };
  auto take = [&](bool latin) -> std::optional<std::string> {
    for (auto it = others.begin(); it != others.end(); ++it) {
      if (IsLatinOrCyrillic((*it)->text) != latin || !fits(*it)) continue;
      std::string text = platform::ToStored((*it)->text).bytes;
      others.erase(it);
      return text;
    }
    return std::nullopt;
  };
  if (auto title = take(true)) return *title;
  for (const DumpTitle* title : shorts)
    if (fits(title)) return platform::ToStored(title->text).bytes;
  return take(false).value_or(std::string());
}

AnimeRecord BuildRecord(int32_t aid, const std::vector<DumpTitle>& titles, std::size_t& leftOut) {
  AnimeRecord record;
  record.AID = aid;
  std::vector<const DumpTitle*> others;
  std::vector<const DumpTitle*> shorts;
  bool havePrimary = false;
  bool haveJapanese = false;
  for (const DumpTitle& title : titles) {
    if (title.type == kShortTitle) {
      shorts.push_back(&title);
    } else if (title.type == kPrimaryTitle && !havePrimary) {
      havePrimary = true;
      std::string text = platform::ToStored(title.text).bytes;
      if (text.size() <= kTitleFieldSize)
        record.Title = std::move(text);
      else
        others.insert(others.begin(), &title);
    } else if (title.type == kOfficialTitle && title.language == "ja" && !haveJapanese) {
      haveJapanese = true;
      if (EncodeJapanese(title.text).size() <= kJapFieldSize)
        record.Jap = title.text;
      else
        others.push_back(&title);
    } else {
      others.push_back(&title);
    }
  }
  // Latin and Cyrillic first; the primary title, when it did not fit, stays
  // at the head of its group.
  std::stable_sort(others.begin(), others.end(), [&](const DumpTitle* a, const DumpTitle* b) {
    const bool aFirst = IsLatinOrCyrillic(a->text), bFirst = IsLatinOrCyrillic(b->text);
    if (aFirst != bFirst) return aFirst;
    const int aRank = a->type == kPrimaryTitle ? -1 : KindRank(a->type);
    const int bRank = b->type == kPrimaryTitle ? -1 : KindRank(b->type);
    return aRank < bRank;
  });
  if (record.Title.empty()) record.Title = StandInTitle(others, shorts);
  Overflow overflow(record.ExtraNames, leftOut);
  TitleList synonyms(kSynonymsFieldSize, overflow);
  synonyms.Exclude(ListPart(platform::ShownText(record.Title)));
  synonyms.Exclude(ListPart(record.Jap));
  // "| " opens the second group, once one of its titles is written.
  bool secondGroupOpen = false;
  for (const DumpTitle* title : others) {
    const bool latin = IsLatinOrCyrillic(title->text);
    const bool added = synonyms.Add(ListPart(title->text), latin || secondGroupOpen ? "|" : "| ");
    secondGroupOpen = secondGroupOpen || (added && !latin);
  }
  record.Synonyms = synonyms.text();
  TitleList shortList(kShortFieldSize, overflow);
  for (const DumpTitle* title : shorts) shortList.Add(ListPart(title->text), "|");
  record.Short = shortList.text();
  return record;
}

}  // namespace

TitleDump ParseTitleDump(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  TitleDump dump;
  std::map<int32_t, std::vector<DumpTitle>> byAid;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    int32_t aid = 0;
    DumpTitle title;
    if (!ReadTitleLine(line, aid, title)) {
      ++dump.counts.malformed;
      continue;
    }
    ++dump.counts.titles;
    byAid[aid].push_back(std::move(title));
  }
  dump.records.reserve(byAid.size());
  for (const auto& [aid, titles] : byAid) {
    dump.records.push_back(BuildRecord(aid, titles, dump.counts.leftOut));
    dump.counts.untitled += !IsWorkingTitle(dump.records.back().Title);
  }
  return dump;
}

TitleDump ReadTitleDump(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AppError(MessageId::kCannotRead, {file.string()});
  std::string bytes;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxTitleDumpBytes)
      throw AppError(MessageId::kTooLarge, {std::to_string(kMaxTitleDumpBytes)});
  }
  if (in.bad()) throw AppError(MessageId::kCannotRead, {file.string()});
  const std::string text = MaybeGunzip(bytes, kMaxTitleDumpBytes);
  return ParseTitleDump(text);
}

bool FillEmptyFields(AnimeInfoRow& existing, const AnimeInfoRow& dump) {
  bool changed = false;
  for (auto field :
       {&AnimeInfoRow::Title, &AnimeInfoRow::Jap, &AnimeInfoRow::Synonyms, &AnimeInfoRow::Short}) {
    if (!(existing.*field).empty() || (dump.*field).empty()) continue;
    existing.*field = dump.*field;
    changed = true;
  }
  return changed;
}

}  // namespace zemlato
