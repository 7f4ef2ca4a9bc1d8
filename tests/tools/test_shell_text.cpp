// The shell's text edges: UTF-8 to engine text with character references
// and back, and RFC 4180 CSV written and strictly read.
#include <gtest/gtest.h>

#include <string>

#include "tools/ToolMessages.h"
#include "tools/shell/Csv.h"
#include "tools/shell/ShellText.h"

namespace kestrin::shell {
namespace {

// Each case runs both ways: EngineText must give the engine bytes, and DisplayText of those bytes
// must give the UTF-8 back.
TEST(ShellText, CharactersOutsideTheCodePageTravelAsReferences) {
  const struct {
    std::string utf8, engine;
  } cases[] = {
      {"Naruto", "Naruto"},
      {"Привет ёЁ №", "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xA8 \xB9"},
      {"日本", "&#26085;&#26412;"},
      {"Pokémon", "Pok&#233;mon"},
      {"𝄞", "&#119070;"},  // beyond 16 bits: the code point, not its surrogates
      {"a\xFF" "b", "a&#65533;b"},  // invalid UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EngineText(c.utf8), c.engine) << c.utf8;
    // The invalid-UTF-8 case cannot round-trip. Its engine text holds &#65533;, which DisplayText
    // turns into the three-byte UTF-8 replacement character, not the original lone byte.
    EXPECT_EQ(DisplayText(c.engine), c.utf8 == "a\xFF" "b" ? "a\xEF\xBF\xBD" "b" : c.utf8) << c.utf8;
  }
}

TEST(ShellText, MalformedReferencesStayAsTheyAre) {
  // Each text is a reference DisplayText declines to decode: no digits, too large, no semicolon,
  // zero, a surrogate, hex form, a space after the ampersand, or one past the top.
  for (const std::string text : {"&#;", "&#99999999;", "&#12", "&#0;", "&#55296;", "&#x41;", "& #65;", "&#1114112;"})
    EXPECT_EQ(DisplayText(text), text);
  // 1114111 is the largest value that decodes, to four bytes; one more is kept as text above.
  EXPECT_EQ(DisplayText("&#65;&#1114111;"), "A\xF4\x8F\xBF\xBF");
}

TEST(Csv, WritesQuotesOnlyWhereTheyAreNeeded) {
  // Only a field holding a comma, quote, LF or CR is quoted, with inner quotes doubled; empty and
  // Cyrillic fields stay bare, and every record ends in CRLF.
  EXPECT_EQ(CsvRecord({"plain", "a,b", "say \"hi\"", "two\nlines", "cr\r", "", "Ёлка"}),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",,Ёлка\r\n");
  // At the start of a text it would read as a byte-order mark.
  EXPECT_EQ(CsvField("\xEF\xBB\xBFx"), "\"\xEF\xBB\xBFx\"");
}

// Each case is read from the given text and again from what CsvRecord writes for the expected
// records, so writer and reader must agree. A lone CR stays inside its field.
TEST(Csv, ReadsWhatItWritesAndLineEndsOfEitherKind) {
  const struct {
    std::string text;
    std::vector<TCsvRecord> records;
  } cases[] = {
      {"", {}},
      {"a", {{"a"}}},
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"\xEF\xBB\xBF" "a\n\"x\"\"y\"\n", {{"a"}, {"x\"y"}}},
      {"a,b\n\"1\n2\",\n", {{"a", "b"}, {"1\n2", ""}}},
      {"a\n\n", {{"a"}, {""}}},
      {"a\rb,c\n", {{"a\rb", "c"}}},
      {",\n,\n", {{"", ""}, {"", ""}}},
      {"\xEF\xBB\xBF\"\xEF\xBB\xBF\"", {{"\xEF\xBB\xBF"}}},
  };
  for (const auto& c : cases) {
    // The second argument caps field length in bytes; the third names the source in error
    // messages.
    EXPECT_EQ(ReadCsv(c.text, 100, "text"), c.records) << c.text;
    std::string written;
    for (const TCsvRecord& record : c.records) written += CsvRecord(record);
    EXPECT_EQ(ReadCsv(written, 100, "written"), c.records) << written;
  }
}

TEST(Csv, RefusesDamagedTextNamingTheLine) {
  const struct {
    std::string text;
    std::size_t line;
    std::string message;
  } cases[] = {
      {"a,b\n1\n", 2, "1 fields where the first record has 2"},
      {"a,b\n1,2,3\n", 2, "3 fields where the first record has 2"},
      {"a\n\"op\nen\n", 2, "a quoted field is not closed"},
      {"a\nx\"y\n", 2, "a quote inside a field that does not start with one"},
      {"a\n\"x\"y\n", 2, "text after the closing quote of a field"},
      {"a\n" + std::string(11, 'x') + "\n", 2, "a field is longer than 10 bytes"},
      {"a\n\"" + std::string(11, 'x') + "\"\n", 2, "a field is longer than 10 bytes"},
  };
  // With the cap at 10, an 11-byte field is refused whether or not it is quoted, so quotes do not
  // count toward the length.
  for (const auto& c : cases) {
    try {
      ReadCsv(c.text, 10, "data.csv");
      ADD_FAILURE() << "read: " << c.text;
    } catch (const zemlato::AppError& error) {
      // A failed ASSERT ends the whole test, so values[1] is never read out of range.
      ASSERT_GE(error.Content().values.size(), 2u) << c.text;
      EXPECT_EQ(error.Content().values[1], std::to_string(c.line)) << c.text;
      EXPECT_EQ(zemlato::ToolText(error.Content()),
                "data.csv: line " + std::to_string(c.line) + ": " + c.message)
          << c.text;
    }
  }
}

}  // namespace
}  // namespace kestrin::shell
