// The title grid's SQL: the quick filter for every form of input, the
// literal that keeps typed text from ending the string, and the orderings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SqlLiteral.h"
#include "app/TitleGridSql.h"
#include "db/sql/KestrinLexer.h"
#include "platform/Codepage.h"

namespace zemlato {
namespace {

// The tokens of every command the SQL lexer reads from `sql`.
std::vector<std::vector<kestrin::TToken>> LexCommands(const std::string& sql) {
  kestrin::TKestrinLexer lexer(sql, nullptr);
  std::vector<std::vector<kestrin::TToken>> commands;
  while (lexer.GetNextCommand()) {
    std::vector<kestrin::TToken> tokens;
    kestrin::TToken token;
    for (bool more = lexer.GetCurrentToken(token); more; more = lexer.GetNextToken(token))
      tokens.push_back(token);
    commands.push_back(tokens);
  }
  return commands;
}

TEST(QuickFilterSql, BuildsTheQueryForEachFormOfInput) {
  struct Case {
    std::u16string typed;
    std::string sql;
  };
  const Case cases[] = {
      {u"naruto",
       "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%NARUTO%\" order by AID;"},
      {u"3030",
       "select * from AnimeTitlesTemp where AID=\"3030\" or upper(Title) like \"%3030%\" order by AID;"},
      {u"12 kingdoms",
       "select * from AnimeTitlesTemp where AID=\"12\" or upper(Title) like \"%12 KINGDOMS%\" order by AID;"},
      // Enclosing quotes of either kind go; so does one leading "#" after them.
      {u"\"tokyo\"",
       "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%TOKYO%\" order by AID;"},
      {u"'tokyo'",
       "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%TOKYO%\" order by AID;"},
      {u"\"tokyo",
       "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%TOKYO%\" order by AID;"},
      {u"\"\"", "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%%\" order by AID;"},
      // "#" is written "+" by the compact form, so only a CJK run starts with "#".
      {u"C#", "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%C+%\" order by AID;"},
      {u"#1", "select * from AnimeTitlesTemp where AID=\"1\" or upper(Title) like \"%+1%\" order by AID;"},
      {u"日本",
       "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%EE5G2C%\" order by AID;"},
      // Wildcards keep their meaning.
      {u"a_b%c",
       "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%A_B%C%\" order by AID;"},
      // Empty, or a lone quote: every title by title.
      {u"", "select * from AnimeTitlesTemp order by Title;"},
      {u"\"", "select * from AnimeTitlesTemp order by Title;"},
      {u"'", "select * from AnimeTitlesTemp order by Title;"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuickFilterSql(c.typed), c.sql) << platform::WideToUtf8(c.typed);
}

TEST(QuickFilterSql, UpperCasesCyrillic) {
  EXPECT_EQ(QuickFilterSql(u"ёжик"),
            "select * from AnimeTitlesTemp where AID=\"0\" or upper(Title) like \"%" +
                platform::Utf8ToWin1251("ЁЖИК") + "%\" order by AID;");
}

TEST(QuickFilterSql, TypedQuotesAndSemicolonsStayInsideTheLiteral) {
  struct Case {
    std::u16string typed;
    std::string pattern;  // what the LIKE operand reads back as
  };
  const Case cases[] = {
      {u"say \"hi\" now", "%SAY \"HI\" NOW%"},
      {u"a\"; delete from AnimeInfo; --", "%A\"; DELETE FROM ANIMEINFO; --%"},
      {u"\"\" or 1=1 or \"\"", "%\" OR 1=1 OR \"%"},
      {u"x'y", "%X'Y%"},
  };
  for (const Case& c : cases) {
    const std::string sql = QuickFilterSql(c.typed);
    const auto commands = LexCommands(sql);
    ASSERT_EQ(commands.size(), 1u) << sql;
    const auto& tokens = commands[0];
    ASSERT_GE(tokens.size(), 4u) << sql;
    // ... like <pattern> order by AID
    const kestrin::TToken& pattern = tokens[tokens.size() - 4];
    EXPECT_EQ(pattern.TokenType, kestrin::tktQuotedString) << sql;
    EXPECT_EQ(pattern.Text, c.pattern) << sql;
    EXPECT_EQ(tokens.back().Text, "AID") << sql;
  }
}

TEST(SqlStringLiteral, DoublesOnlyTheDelimiter) {
  EXPECT_EQ(SqlStringLiteral(""), "\"\"");
  EXPECT_EQ(SqlStringLiteral("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(SqlStringLiteral("\""), "\"\"\"\"");
  EXPECT_EQ(SqlStringLiteral("it's 100%_;"), "\"it's 100%_;\"");
}

TEST(TitleGridSortSql, OrdersByTheClickedColumn) {
  EXPECT_EQ(TitleGridSortSql(0), "select * from AnimeTitlesTemp order by AID;");
  EXPECT_EQ(TitleGridSortSql(1), "select * from AnimeTitlesTemp order by Title;");
  EXPECT_EQ(TitleGridSortSql(2), "select * from AnimeTitlesTemp;");
  EXPECT_EQ(TitleGridSortSql(-1), kTitleGridInitialSql);
}

}  // namespace
}  // namespace zemlato
