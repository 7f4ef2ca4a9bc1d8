// The quick filter's SQL as the manual-SQL field shows it: a key that spells
// nothing readable is written as the text typed, and nothing else of the
// query changes (the query the filter builds is the oracle).
#include <gtest/gtest.h>

#include "app/NameSearch.h"
#include "app/ReadableSql.h"
#include "app/TitleGridSql.h"
#include "platform/Codepage.h"

namespace zemlato {
namespace {

TEST(ReadableQuickFilterSql, WritesAnUnreadableKeyAsTheTypedText) {
  struct Case {
    std::u16string typed;
    std::u16string shownKey;  // what stands in the literal; empty: the query as it is
  };
  const Case cases[] = {
      {u"進撃", u"進撃"},
      {u"ナルト", u"ナルト"},
      {u"소년", u"소년"},
      {u"\"進撃\"", u"進撃"},     // the quotes the filter drops
      {u"進\"撃", u"進\"\"撃"},   // a quote inside, doubled as in the literal
      {u"3030 進撃", u"3030 進撃"},  // the AID's union keeps its number
      {u"naruto", u""},          // a Latin key reads as it is
      {u"Cowboy Bebop", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    const std::string sql = QuickFilterSql(c.typed);
    const std::u16string shown = ReadableQuickFilterSql(sql, c.typed);
    const std::string trace = platform::WideToUtf8(c.typed);
    if (c.shownKey.empty()) {
      EXPECT_EQ(shown, platform::Win1251ToWide(sql)) << trace;
      continue;
    }
    const std::u16string literal = u"\"%" + c.shownKey + u"%\"";
    const std::size_t at = shown.find(literal);
    ASSERT_NE(at, std::u16string::npos) << trace << ": " << platform::WideToUtf8(shown);
    // Everything around the literal is the query's own text.
    const std::u16string query = platform::Win1251ToWide(sql);
    EXPECT_EQ(shown.substr(0, at), query.substr(0, at)) << trace;
    EXPECT_TRUE(query.ends_with(shown.substr(at + literal.size()))) << trace;
  }
}

}  // namespace
}  // namespace zemlato
