// The title grid's SQL: the quick filter for every form of input, the
// literal that keeps typed text from ending the string, and the orderings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/NameSearch.h"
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
      {u"naruto", "select AID,Title from AnimeTitlesTemp where Search like \"%naruto%\" order by AID;"},
      // Digits first: that AID's rows, then the names holding the text.
      {u"3030",
       "select AID,Title from AnimeTitlesTemp where AID=3030 union all select AID,Title from AnimeTitlesTemp "
       "where AID<>3030 and Search like \"%3030%\";"},
      {u" 3030 ",
       "select AID,Title from AnimeTitlesTemp where AID=3030 union all select AID,Title from AnimeTitlesTemp "
       "where AID<>3030 and Search like \"% 3030 %\";"},
      // Digits followed by anything else are a name.
      {u"12 Kingdoms", "select AID,Title from AnimeTitlesTemp where Search like \"%12 kingdoms%\" order by AID;"},
      {u"7seeds", "select AID,Title from AnimeTitlesTemp where Search like \"%7seeds%\" order by AID;"},
      {u"12345678901", "select AID,Title from AnimeTitlesTemp where Search like \"%12345678901%\" order by AID;"},
      // Enclosing quotes of either kind go.
      {u"\"Tokyo\"", "select AID,Title from AnimeTitlesTemp where Search like \"%tokyo%\" order by AID;"},
      {u"'tokyo'", "select AID,Title from AnimeTitlesTemp where Search like \"%tokyo%\" order by AID;"},
      {u"\"tokyo", "select AID,Title from AnimeTitlesTemp where Search like \"%tokyo%\" order by AID;"},
      {u"\"\"", "select AID,Title from AnimeTitlesTemp where Search like \"%%\" order by AID;"},
      {u"C#", "select AID,Title from AnimeTitlesTemp where Search like \"%c#%\" order by AID;"},
      // Diacritics go; a typed reference is its character.
      {u"Pok\u00E9mon", "select AID,Title from AnimeTitlesTemp where Search like \"%pokemon%\" order by AID;"},
      {u"Pok&#233;mon", "select AID,Title from AnimeTitlesTemp where Search like \"%pokemon%\" order by AID;"},
      // "%" and "_" are looked for as they stand.
      {u"a_B%c",
       "select AID,Title from AnimeTitlesTemp where Search like \"%a_b%c%\" and pos(\"a_b%c\",Search)>0 order by "
       "AID;"},
      // Empty, or a lone quote: every title by title.
      {u"", "select AID,Title from AnimeTitlesTemp order by Title;"},
      {u"\"", "select AID,Title from AnimeTitlesTemp order by Title;"},
      {u"'", "select AID,Title from AnimeTitlesTemp order by Title;"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuickFilterSql(c.typed), c.sql) << platform::WideToUtf8(c.typed);
}

TEST(QuickFilterSql, SearchesTheKeyOfTheTypedText) {
  for (const std::u16string typed : {u"ЁЖИК", u"進撃", u"せい", u"Ελλάδα", u"한국"}) {
    EXPECT_EQ(QuickFilterSql(typed), "select AID,Title from AnimeTitlesTemp where Search like \"%" +
                                         TypedSearchKey(typed) + "%\" order by AID;")
        << platform::WideToUtf8(typed);
  }
}

TEST(QuickFilterSql, APastedPageLooksForNothing) {
  const std::u16string pasted = u"77 " + std::u16string(1 << 20, u'\u9032');
  EXPECT_EQ(QuickFilterSql(pasted), "select AID,Title from AnimeTitlesTemp where AID<>AID order by AID;");
}

TEST(QuickFilterSql, TypedQuotesAndSemicolonsStayInsideTheLiteral) {
  struct Case {
    std::u16string typed;
    std::string pattern;  // what the LIKE operand reads back as
  };
  const Case cases[] = {
      {u"say \"hi\" now", "%say \"hi\" now%"},
      {u"a\"; delete from AnimeInfo; --", "%a\"; delete from animeinfo; --%"},
      {u"\"\" or 1=1 or \"\"", "%\" or 1=1 or \"%"},
      {u"x'y", "%x'y%"},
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

}  // namespace
}  // namespace zemlato
