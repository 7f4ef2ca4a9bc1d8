// Reading list lines: every kind of note a collection list carries, the
// numbers and years that tell titles apart, alternatives in several
// scripts, and lines of noise, binary bytes or a megabyte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CatalogueCodes.h"
#include "app/ListLineReading.h"
#include "app/Markup.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace zemlato {
namespace {

// A line typed in UTF-8, as the memo holds it.
std::string Line(std::u16string_view text) { return platform::ToStored(text).bytes; }

TEST(ListLineReading, SetsTheCopysNotesApartFromTheNames) {
  struct Case {
    std::u16string line;
    // Each pair is a name as written in the line and its bare form without the type or season
    // note; for "Ushio to Tora OVA 3" the written form keeps "OVA 3" and the bare form is "Ushio
    // to Tora".
    std::vector<std::pair<std::u16string, std::u16string>> names;  // written, bare
    // Zero means nothing was read. The number comes from a Roman numeral ("IV" gives 4), from "TV
    // 2", "2nd Season", "Season 3" or "S02E05". A year in brackets or at the end is kept in the
    // name as well.
    int type, number, year;
    std::u16string group, episodes;
  };
  // The cases are grouped: notes around a name (group, type, episodes, file extension),
  // alternatives split at "/" or "|", brackets that belong to the name, and lines that hold no
  // name at all.
  const Case cases[] = {
      {u"[HorribleSubs] Shingeki no Kyojin - 01-25 [1080p]",
       {{u"Shingeki no Kyojin", u"Shingeki no Kyojin"}}, 0, 0, 0, u"HorribleSubs", u"01-25"},
      {u"Date a Live IV (TV) 1-12", {{u"Date a Live IV", u"Date a Live IV"}}, kTypeTV, 4, 0, u"", u"1-12"},
      {u"Ushio to Tora OVA 3", {{u"Ushio to Tora OVA 3", u"Ushio to Tora"}}, kTypeOVA, 3, 0, u"", u""},
      {u"Kimagure Orange Road TV 2 1-48",
       {{u"Kimagure Orange Road TV 2", u"Kimagure Orange Road"}}, kTypeTV, 2, 0, u"", u"1-48"},
      {u"Gundam Build Divers, 1-41, 63", {{u"Gundam Build Divers", u"Gundam Build Divers"}}, 0, 0, 0, u"",
       u"1-41 63"},
      {u"Harmony Movie", {{u"Harmony Movie", u"Harmony"}}, kTypeMovie, 0, 0, u"", u""},
      {u"TENSEI SHITARA SLIME DATTA KEN (2021)",
       {{u"TENSEI SHITARA SLIME DATTA KEN (2021)", u"TENSEI SHITARA SLIME DATTA KEN (2021)"}}, 0, 0, 2021, u"",
       u""},
      {u"Tensei Shitara Slime Datta Ken 2nd Season ep 05",
       {{u"Tensei Shitara Slime Datta Ken 2nd Season", u"Tensei Shitara Slime Datta Ken"}}, 0, 2, 0, u"", u"05"},
      {u"Overlord Season 3 - 13", {{u"Overlord Season 3", u"Overlord"}}, 0, 3, 0, u"", u"13"},
      {u"Mushishi_Zoku_Shou_S02E05_[720p].mkv", {{u"Mushishi Zoku Shou", u"Mushishi Zoku Shou"}}, 0, 2, 0, u"",
       u"05"},
      {u"Slayers.Next.1-26.DVD", {{u"Slayers Next", u"Slayers Next"}}, 0, 0, 0, u"", u"1-26"},
      {u"Вандред.E03.mkv, 1-12, 14", {{u"Вандред", u"Вандред"}}, 0, 0, 0, u"", u"E03 1-12 14"},
      {u"Mobile Suit Gundam 0083 (OVA) 1 - 13", {{u"Mobile Suit Gundam 0083", u"Mobile Suit Gundam 0083"}},
       kTypeOVA, 0, 0, u"", u"1-13"},
      {u"Dirty Pair 1987", {{u"Dirty Pair 1987", u"Dirty Pair 1987"}}, 0, 0, 1987, u"", u""},
      // Alternatives after separators, in three scripts.
      {u"AO ASHI / Аоаси", {{u"AO ASHI", u"AO ASHI"}, {u"Аоаси", u"Аоаси"}}, 0, 0, 0, u"", u""},
      {u"Blade of the Immortal (2019) 1-26 / Клинок Бессмертного (2019) | 無限の住人",
       {{u"Blade of the Immortal (2019)", u"Blade of the Immortal (2019)"},
        {u"Клинок Бессмертного (2019)", u"Клинок Бессмертного (2019)"},
        {u"無限の住人", u"無限の住人"}},
       0, 0, 2019, u"", u"1-26"},
      {u"進撃の巨人 TV", {{u"進撃の巨人 TV", u"進撃の巨人"}}, kTypeTV, 0, 0, u"", u""},
      {u"【字幕組】 鬼滅の刃 第01話", {{u"鬼滅の刃 第01話", u"鬼滅の刃 第01話"}}, 0, 0, 0, u"字幕組", u""},
      {u"나 혼자만 레벨업 (TV) 1-12", {{u"나 혼자만 레벨업", u"나 혼자만 레벨업"}}, kTypeTV, 0, 0, u"", u"1-12"},
      // Parenthesised notes that are part of a name stay.
      {u"Tensei Shitara Slime Datta Ken (2021 Dai 2 Bu)",
       {{u"Tensei Shitara Slime Datta Ken (2021 Dai 2 Bu)", u"Tensei Shitara Slime Datta Ken (2021 Dai 2 Bu)"}}, 0,
       0, 0, u"", u""},
      {u"Re-Cutie Honey", {{u"Re-Cutie Honey", u"Re-Cutie Honey"}}, 0, 0, 0, u"", u""},
      {u"Dr. Stone", {{u"Dr. Stone", u"Dr. Stone"}}, 0, 0, 0, u"", u""},
      // Noise alone.
      {u"[BD] 1-26", {}, 0, 0, 0, u"BD", u"1-26"},
      {u"", {}, 0, 0, 0, u"", u""},
      {u" / | ", {}, 0, 0, 0, u"", u""},
  };
  for (const Case& c : cases) {
    // With an empty separator list, "/" and "|" still split alternatives, as the cases show.
    const ListLineReading reading = ReadListLine(Line(c.line), {});
    // The trace is in UTF-8 so that any failure names the line being read.
    SCOPED_TRACE(platform::WideToUtf8(c.line));
    std::vector<ReadName> names;
    // The expected names go through Line too, so they are compared in the same stored bytes that
    // the reading gives.
    for (const auto& [written, bare] : c.names) names.push_back({Line(written), Line(bare)});
    EXPECT_EQ(reading.names, names);
    EXPECT_EQ(reading.type, c.type);
    EXPECT_EQ(reading.number, c.number);
    EXPECT_EQ(reading.year, c.year);
    EXPECT_EQ(reading.group, Line(c.group));
    EXPECT_EQ(reading.episodes, Line(c.episodes));
  }
}

// The ";;" given here splits the line, and so does no default separator.
TEST(ListLineReading, UsesTheSeparatorsGiven) {
  const ListLineReading reading = ReadListLine("Cowboy Bebop ;; Kaubojus Bibopas", {"", ";;"});
  ASSERT_EQ(reading.names.size(), 2u);
  EXPECT_EQ(reading.names[0].written, "Cowboy Bebop");
  EXPECT_EQ(reading.names[1].written, "Kaubojus Bibopas");
}

// The 256-byte line holds every byte value, NUL included; whatever names it yields must hold no
// NUL byte.
TEST(ListLineReading, ReadsAnyBytesInBoundedTime) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  const ListLineReading binary = ReadListLine(bytes, {});
  for (const ReadName& name : binary.names) EXPECT_EQ(name.written.find('\0'), std::string::npos);
  // A megabyte line is read up to its first kMaxReadLineChars characters.
  std::string huge;
  while (huge.size() < (1u << 20)) huge += "[x] Naruto 1-2 / ";
  const ListLineReading reading = ReadListLine(huge, {});
  ASSERT_EQ(reading.names.size(), 1u);
  EXPECT_EQ(reading.names.front().written, "Naruto");
  EXPECT_LE(reading.episodes.size(), kMaxReadLineChars);
  // Unclosed brackets end the line.
  EXPECT_EQ(ReadListLine("Slayers [unclosed", {}).names.front().written, "Slayers");
  EXPECT_EQ(ReadListLine("Slayers (unclosed", {}).names.front().written, "Slayers (unclosed)");
}

}  // namespace
}  // namespace zemlato
