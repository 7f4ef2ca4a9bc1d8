// The SQL lexer: SQL text in, tokens (kind, text, position) out; commands
// cut at ";"; every coded error at its line and column; parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/sql/KestrinLexer.h"
#include "db/sql/KestrinSQLParams.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// One letter per token type, then the text: "R:select", "Q:3030".
std::string Describe(const TToken& t) {
  // Indexed by the token's type value, so the letters must follow the order of the token type
  // enum; a new token type needs its letter added here at the matching place.
  static const char kinds[] = "-SQBIFRP(),.";
  return std::string(1, kinds[t.TokenType]) + ":" + t.Text;
}

// Returns the described tokens of the first command of sql only, that is everything up to the
// first ";", or an empty vector when the script holds no command; lexer errors are not caught
// here.
std::vector<std::string> Tokens(const std::string& sql, const TKestrinSQLParams* params = nullptr) {
  TKestrinLexer lexer(sql, params);
  std::vector<std::string> out;
  // GetNextCommand has to run before any token is read, since it is what moves the lexer onto a
  // command.
  if (!lexer.GetNextCommand()) return out;
  TToken t;
  // GetCurrentToken yields the first token and GetNextToken each later one; the loop ends when
  // either returns false at the end of the command, so the ";" and anything after it never appear.
  for (bool ok = lexer.GetCurrentToken(t); ok; ok = lexer.GetNextToken(t)) out.push_back(Describe(t));
  return out;
}

using V = std::vector<std::string>;

// Covers quote doubling ('' and "" inside strings, ]] inside brackets), the only joined operators
// <>, <=, >= and ||, case-blind reserved words that keep their own spelling, and comments dropped
// even when they hold a ";".
TEST(Lexer, TokensOfCommands) {
  struct Case {
    std::string sql;
    V tokens;
  } cases[] = {
      {"select * from AnimeTitlesTemp where AID=\"3030\";",
       {"R:select", "S:*", "R:from", "S:AnimeTitlesTemp", "R:where", "S:AID", "S:=", "Q:3030"}},
      {"AnimeInfo.Synonyms", {"S:AnimeInfo", ".:.", "S:Synonyms"}},
      {"3.14 .5 1e-5 2E+3 12-3", {"F:3.14", "F:.5", "F:1e-5", "F:2E+3", "I:12", "S:-", "I:3"}},
      {"'It''s' [Order Id] [a]]b] \"x\"\"y\"", {"Q:It's", "B:Order Id", "B:a]b", "Q:x\"y"}},
      {"a<>b a<=b a>=b a||b",
       {"S:a", "S:<>", "S:b", "S:a", "S:<=", "S:b", "S:a", "S:>=", "S:b", "S:a", "S:||", "S:b"}},
      {"a!=b", {"S:a!", "S:=", "S:b"}},
      {"x<y>z|w", {"S:x", "S:<", "S:y", "S:>", "S:z", "S:|", "S:w"}},
      {"Select SELECT select sElEcT", {"R:Select", "R:SELECT", "R:select", "R:sElEcT"}},
      {"what? #a (b,c)", {"S:what?", "S:#a", "(:(", "S:b", ",:,", "S:c", "):)"}},
      {"a+b-c*d/e", {"S:a", "S:+", "S:b", "S:-", "S:c", "S:*", "S:d", "S:/", "S:e"}},
      {"-5 +.5", {"S:-", "I:5", "S:+", "F:.5"}},
      // A "-" always ends a word, so END-EXEC cannot be written as one token.
      {"t.[Desc] END-EXEC lastautoinc", {"S:t", ".:.", "B:Desc", "R:END", "S:-", "R:EXEC", "R:lastautoinc"}},
      {"a--comment\nb/*x;y*/c d", {"S:a", "S:b", "S:c", "S:d"}},
      {"a/*x*/b", {"S:a", "S:b"}},
      {"x..y", {"S:x", ".:.", ".:.", "S:y"}},
      {"'a;b' [c;d]", {"Q:a;b", "B:c;d"}},
      {"a'b", {"S:a'b"}},
      {"''", {"Q:"}},
  };
  // Streaming the SQL names the failing case in the report.
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.sql), c.tokens) << c.sql;
}

TEST(Lexer, ReservedWordsAndPositions) {
  TKestrinLexer lexer("SELECT\n  a,\r\n\tlastautoinc /* two\nlines */ x", nullptr);
  ASSERT_TRUE(lexer.GetNextCommand());
  struct Want {
    TTokenType type;
    TReservedWord word;
    int32_t line, column;
  } wants[] = {{tktReservedWord, rwSELECT, 1, 1},
               {tktString, rwNone, 2, 3},
               {tktComma, rwNone, 2, 4},
               {tktReservedWord, rwLAST_AUTOINC, 3, 2},
               {tktString, rwNone, 4, 10}};
  TToken t;
  for (const Want& w : wants) {
    ASSERT_TRUE(lexer.GetCurrentToken(t));
    EXPECT_EQ(t.TokenType, w.type) << t.Text;
    EXPECT_EQ(t.ReservedWord, w.word) << t.Text;
    EXPECT_EQ(t.LineNo, w.line) << t.Text;
    EXPECT_EQ(t.ColumnNo, w.column) << t.Text;
    // The result is not checked here; after the last wanted token it returns false, which the
    // check below confirms.
    lexer.GetNextToken(t);
  }
  // Past the end GetCurrentToken returns false and also resets the token to tktNone.
  EXPECT_FALSE(lexer.GetCurrentToken(t));
  EXPECT_EQ(t.TokenType, tktNone);
  // IsReservedWord looks at the token type and, when a word is passed, at that word too, so a
  // string token spelled "from" is not reserved.
  TToken from{tktReservedWord, rwFROM, "from"};
  EXPECT_TRUE(IsReservedWord(from));
  EXPECT_TRUE(IsReservedWord(from, rwFROM));
  EXPECT_FALSE(IsReservedWord(from, rwSELECT));
  EXPECT_FALSE(IsReservedWord(TToken{tktString, rwNone, "from"}));
}

TEST(Lexer, ReservedWordTable) {
  // The count must equal the size of KestrinSQLReservedWords and changes whenever a word is added.
  EXPECT_EQ(KestrinSQLReservedWordCount, 265);
  EXPECT_EQ(GetReservedWord(rwABSOLUTE), "ABSOLUTE");
  EXPECT_EQ(GetReservedWord(rwEND_EXEC), "END-EXEC");
  EXPECT_EQ(GetReservedWord(rwLAST_AUTOINC), "LASTAUTOINC");
  EXPECT_EQ(GetReservedWord(rwRENAME), "RENAME");
  EXPECT_EQ(GetReservedWord(rwNone), "");
  // Each entry must be found at its own index, so the table must hold no spelling twice.
  for (int32_t i = 0; i < KestrinSQLReservedWordCount; ++i)
    EXPECT_EQ(FindReservedWord(KestrinSQLReservedWords[i]), i) << KestrinSQLReservedWords[i];
  EXPECT_EQ(FindReservedWord("Title"), rwNone);
}

TEST(Lexer, CommandsAndNavigation) {
  TKestrinLexer lexer("select 1; select 2 ;;select 3", nullptr);
  TToken t;
  ASSERT_TRUE(lexer.GetNextCommand());
  EXPECT_EQ(lexer.GetCommandNo(), 0);
  // LookNextToken peeks one token ahead without moving: the current token number is still 0
  // afterwards.
  EXPECT_TRUE(lexer.LookNextToken(t));
  EXPECT_EQ(t.Text, "1");
  EXPECT_EQ(lexer.GetCurrentTokenNo(), 0);
  // Command 0 holds two tokens, so the first GetNextToken succeeds and the second fails, leaving
  // the current number at 2, one past the last token.
  EXPECT_FALSE(lexer.GetNextToken(t) && lexer.GetNextToken(t));
  EXPECT_EQ(lexer.GetCurrentTokenNo(), 2);
  // SetCurrentTokenNo moves back and loads that token into t in the same call.
  EXPECT_TRUE(lexer.SetCurrentTokenNo(0, t));
  EXPECT_EQ(t.Text, "select");
  ASSERT_TRUE(lexer.GetNextCommand());
  // The space before ";" adds no token, so "select 2 " counts 2.
  EXPECT_EQ(lexer.GetTokenCount(), 2);
  // The empty command between ";;" ends the script.
  EXPECT_FALSE(lexer.GetNextCommand());

  // Comments alone make no command, so even the first GetNextCommand returns false.
  TKestrinLexer blank(" -- only a comment\n /* and another */ ", nullptr);
  EXPECT_FALSE(blank.GetNextCommand());
}

// Each error is raised while GetNextCommand reads the command, before any token is handed out;
// "f(x 'open" shows the missing ")" is reported ahead of the unterminated string.
TEST(Lexer, ErrorsAtTheirPosition) {
  struct Case {
    std::string sql;
    int32_t code;
    std::string where;
  } cases[] = {
      {"12abc", 30062, "Invalid numeric symbol 'a' at line 1, column 3"},
      {"select\n  1.5x", 30062, "'x' at line 2, column 6"},
      {"select 'abc", 30061, "Unterminated string at line 1, column 8"},
      {"x\n[abc", 30061, "at line 2, column 1"},
      {"f(x", 30059, "Missing symbol ')' at line 1, column 2"},
      {"f((x)", 30059, "at line 1, column 3"},
      {"f(x))", 30060, "Unexpected symbol ')' found at line 1, column 5"},
      {"f(x 'open", 30059, "at line 1, column 2"},
      {":aid2", 30358, "Value for parameter 'aid2' not found"},
      // A zero inside a literal would end the value early; it is refused where it stands.
      {std::string("select 'ab\0cd'", 15), 30420, "Zero character in string at line 1, column 11"},
      {std::string("x\n[a\0]", 6), 30420, "at line 2, column 3"},
  };
  for (const Case& c : cases) {
    TKestrinLexer lexer(c.sql, nullptr);
    std::string message = EngineError(c.code, [&] { lexer.GetNextCommand(); });
    // Only a fragment of the message is matched, so wording around the position may change without
    // breaking the case.
    EXPECT_NE(message.find(c.where), std::string::npos) << c.sql << ": " << message;
  }
}

TEST(Lexer, ParametersCarryACopyOfTheirValue) {
  TKestrinSQLParams params;
  TKestrinSQLParam* aid = params.AddCreated();
  aid->Name = "AID";
  aid->SetDataAsSignedInt32(3030);
  // Parameters are matched by name regardless of case: ":aid" and ":Aid" both find "AID".
  TKestrinLexer lexer("x = :aid; y = :Aid", &params);
  TToken t;
  ASSERT_TRUE(lexer.GetNextCommand());
  // Token 2 of "x = :aid" is the parameter; its text drops the colon.
  lexer.SetCurrentTokenNo(2, t);
  EXPECT_EQ(t.TokenType, tktParameter);
  EXPECT_EQ(t.Text, "aid");
  ASSERT_NE(t.ParamValue, nullptr);
  // The change made after the command was read does not reach the token, as the token holds its
  // own value.
  aid->SetDataAsSignedInt32(1);
  EXPECT_EQ(t.ParamValue->GetDataAsSignedInt32(), 3030);
  // The second command is read after the change, so its parameter carries 1.
  ASSERT_TRUE(lexer.GetNextCommand());
  lexer.SetCurrentTokenNo(2, t);
  EXPECT_EQ(t.ParamValue->GetDataAsSignedInt32(), 1);
}

}  // namespace
}  // namespace kestrin
