// JSON rendering of parsed records.
#include "app/RecordJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zemlato {
namespace {

TEST(JsonString, EscapesQuotesBackslashesAndControlCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir", "\"C:\\\\dir\""},
      {"a\nb\tc\rd\be\ff", "\"a\\nb\\tc\\rd\\be\\ff\""},
      {std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
      {"\xD0\xAF \xE6\x97\xA5 \x7F", "\"\xD0\xAF \xE6\x97\xA5 \x7F\""},  // UTF-8 and DEL as they are
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

TEST(RecordToJson, WritesEveryFieldInOrder) {
  AnimeRecord r;
  r.AID = 143;
  r.parts = 13;
  r.ryear = 2000;
  r.ann = 311;
  r.animenfo = 517;
  r.animeplanet = 1455;
  r.rating = 751;
  r.type = 1;
  r.Title = "Seikai \"no\" Senki";
  r.Synonyms = "A| B";
  r.Short = "S";
  // Stored in the single-byte Windows-1251 codepage; the expected JSON has it as UTF-8, two bytes
  // per letter.
  r.Producer = "\xC3\xE0\xEB";  // Windows-1251 Cyrillic
  r.URL = "http://x/";
  r.Picfile = "1.jpg";
  // 0x98 has no character in Windows-1251, so it is written as U+FFFD (EF BF BD).
  r.Desc = "a<br>b\x98";
  r.Jap = u"日本 C#";
  // genres[0] converts to the two bytes D1 8F; index 1 is a space, index 2 is 'B', and indices 3
  // to 38 give the 36 spaces.
  r.genres[0] = 0xFF;
  for (int i = 1; i <= 38; ++i) r.genres[i] = i == 2 ? 'B' : ' ';

  // The last argument becomes the "report" array of UTF-8 strings, written after every record
  // field.
  std::string json = RecordToJson("page.htm", r, {u"Anime #143", u"日本"});
  EXPECT_EQ(
      json,
      "{\"file\":\"page.htm\",\"AID\":143,\"parts\":13,\"ryear\":2000,\"ann\":311,\"animenfo\":517,"
      "\"animeplanet\":1455,\"rating\":751,\"type\":1,\"Title\":\"Seikai \\\"no\\\" Senki\","
      "\"Synonyms\":\"A| B\",\"Short\":\"S\",\"Producer\":\"\xD0\x93\xD0\xB0\xD0\xBB\",\"URL\":\"http://x/\","
      "\"Picfile\":\"1.jpg\",\"Desc\":\"a<br>b\xEF\xBF\xBD\",\"Jap\":\"\xE6\x97\xA5\xE6\x9C\xAC C#\","
      // "#" e "E5" g "2C", the space inside the run as "000", "#" closing it, "C+"
      "\"JapStoredHex\":\"236545356732433030302343262333353b\","
      "\"genres\":\"\xD1\x8F B" +
          std::string(36, ' ') +
          "\","
          "\"report\":[\"Anime #143\",\"\xE6\x97\xA5\xE6\x9C\xAC\"]}");
}

// What a page did not give is null, not 0.
TEST(RecordToJson, ANewRecordHasNoNumbersAndEmptyTexts) {
  // Numeric fields of a new record are null, yet type is written as 0; texts, genres and report
  // are empty.
  EXPECT_EQ(RecordToJson("x", AnimeRecord{}, {}),
            "{\"file\":\"x\",\"AID\":null,\"parts\":null,\"ryear\":null,\"ann\":null,\"animenfo\":null,"
            "\"animeplanet\":null,\"rating\":null,\"type\":0,\"Title\":\"\",\"Synonyms\":\"\",\"Short\":\"\",\"Producer\":\"\","
            "\"URL\":\"\",\"Picfile\":\"\",\"Desc\":\"\",\"Jap\":\"\",\"JapStoredHex\":\"\",\"genres\":\"\","
            "\"report\":[]}");
}

}  // namespace
}  // namespace zemlato
