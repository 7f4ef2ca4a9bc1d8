// RFC 4180 CSV written and strictly read.
#include <gtest/gtest.h>

#include <string>

#include "tools/ToolMessages.h"
#include "tools/shell/Csv.h"

namespace kestrin::shell {
namespace {

// CsvRecord quotes a field only when it holds a comma, a quote, CR or LF, and doubles the quotes
// inside it. An empty field stays bare and non-ASCII text passes unquoted. Every record ends with
// CR LF.
TEST(Csv, WritesQuotesOnlyWhereTheyAreNeeded) {
  EXPECT_EQ(CsvRecord({"plain", "a,b", "say \"hi\"", "two\nlines", "cr\r", "", "Ёлка"}),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",,Ёлка\r\n");
  // At the start of a text it would read as a byte-order mark.
  EXPECT_EQ(CsvField("\xEF\xBB\xBFx"), "\"\xEF\xBB\xBFx\"");
}

// A lone CR inside a field is data, not a line end. A blank line reads as a record of one empty
// field. A leading byte-order mark is skipped, but one inside quotes is kept.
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
  // Each case is read with a field limit of 100. Its expected records are then written with
  // CsvRecord and read again, so reader and writer must agree in both directions.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadCsv(c.text, 100, "text"), c.records) << c.text;
    std::string written;
    for (const TCsvRecord& record : c.records) written += CsvRecord(record);
    EXPECT_EQ(ReadCsv(written, 100, "written"), c.records) << written;
  }
}

// With a limit of 10 bytes, an 11-byte field fails whether it is quoted or not. Every line number
// here is 2 because the first record is sound.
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
  for (const auto& c : cases) {
    try {
      ReadCsv(c.text, 10, "data.csv");
      // Reaching here means ReadCsv accepted text it should refuse.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const zemlato::AppError& error) {
      // The size is checked first so that values[1], the line number, is never read past the end.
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
