// Title recognition over a small catalogue: lines that end found, with
// their ranked candidates, or with nothing; the additions to the personal
// list; the progress texts; a stopped and resumed run, Stop in a long memo;
// lines of any bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Markup.h"
#include "app/MemoLines.h"
#include "app/MyListLine.h"
#include "app/Recognition.h"
#include "app/RecognitionSql.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "tests/support/PersonalListTables.h"

namespace zemlato {
namespace {

using testing::PersonalListTables;
using testing::Title;

const std::vector<AnimeInfoRow>& Catalogue() {
  static const std::vector<AnimeInfoRow> titles = {
      Title(1, "Cowboy Bebop", 26, 1),
      Title(2, "Cowboy Bebop: Tengoku no Tobira", 1, 3),
      Title(3, "Slayers", 26, 1),
      Title(4, "Slayers Next", 26, 1),
      Title(5, "Slayers Try", 26, 1),
      Title(6, "Kimagure Orange Road", 48, 1),
      Title(7, "Kimagure Orange Road: Ano Hi ni Kaeritai", 1, 3),
      Title(8, "Naruto", 220, 1),
      Title(9, "Ghost in the Shell", 1, 3, "Koukaku Kidoutai"),
      Title(10, "Ghost in the Shell: Stand Alone Complex", 26, 1),
      Title(11, "Ghost in the Shell 2: Innocence", 1, 3),
      Title(12, "Ghost Hunt", 25, 1),
      Title(13, "Shingeki no Kyojin", 25, 1, platform::ToStored(u"進撃の巨人|Атака титанов").bytes),
  };
  return titles;
}

const std::vector<std::string> kSeparators = {"", " / "};

std::string Cyrillic(const char* utf8) { return platform::Utf8ToWin1251(utf8); }

TEST(RecognitionSql, SearchesWriteTheLineAsOneLiteral) {
  EXPECT_EQ(ExactTitleSql("Cowboy \"Bebop\""),
            "select AID from AnimeTitlesTemp where Search = \"cowboy \"\"bebop\"\"\";");
  EXPECT_EQ(IncludeTitleSql("a_B%"), "select AID from AnimeTitlesTemp where Search like \"%a_b%%\" group by AID;");
  EXPECT_EQ(ExactTypeSql(3, "ghost"),
            "select AID from AnimeInfo where type=3 AND upper(Title) like \"%GHOST%\" group by AID;");
  EXPECT_EQ(WordsSql({"ghost", "shell"}),
            "select AID from AnimeTitlesTemp where  Search like \"%ghost%\" AND Search like \"%shell%\" "
            "group by AID;");
  EXPECT_EQ(InfoByAidSql(7), "SELECT * FROM AnimeInfo WHERE AID=7");
  EXPECT_TRUE(IsShortStopWord("1ST"));
  EXPECT_FALSE(IsShortStopWord("TV"));
  EXPECT_TRUE(IsLongStopWord("TV"));
  EXPECT_TRUE(IsLongStopWord("OF"));
}

TEST(Recognition, LinesEndFoundAsVariantsOrWithNothing) {
  struct Case {
    std::string line;
    std::string appended;  // what the run appends to the line
  };
  const Case cases[] = {
      // exact
      {"Slayers", "\t3\tSlayers\t26 TV"},
      // found again: already listed, so marked and not added twice
      {"Slayers [v2]", "\t3*\tSlayers\t26 TV"},
      // the part before the separator looks Latin
      {"Cowboy Bebop / " + Cyrillic("Ковбой Бибоп"), "\t1\tCowboy Bebop\t26 TV"},
      // exact+type: no title holds "NARUTO TV", one TV title holds "NARUTO"
      {"Naruto 1-220 (TV) [fansub]", "\t8\tNaruto\t220 TV"},
      // a synonym of the index
      {"Koukaku Kidoutai.", "\t9\tGhost in the Shell\t1 Movie"},
      // words forward: SLAYERS gives three, SLAYERS NEXT one
      {"Slayers Next Special", "\t4\tSlayers Next\t26 TV"},
      // words backward: only the last word finds it
      {"Fansub Innocence", "\t11\tGhost in the Shell 2: Innocence\t1 Movie"},
      // unresolved: the candidates, best first, with their scores
      {"Orange Road",
       "\t[2]\t?\t?\t[6]\tKimagure Orange Road\t48 TV\t74%\t[7]\tKimagure Orange Road: Ano Hi ni "
       "Kaeritai\t1 Movie\t43%"},
      // the line names a title exactly (it was listed by a line above)
      {"Ghost in the Shell (Movie)", "\t9*\tGhost in the Shell\t1 Movie"},
      {"Slayers Revolution Extra",
       "\t[3]\t?\t?\t[4]\tSlayers Next\t26 TV\t46%\t[3]\tSlayers\t26 TV\t46%\t[5]\tSlayers Try\t26 TV\t44%"},
      // more than three: up to five of them
      {"Ghost",
       "\t[4]\t?\t?\t[12]\tGhost Hunt\t25 TV\t64%\t[9]\tGhost in the Shell\t1 Movie\t39%\t[11]\tGhost in the "
       "Shell 2: Innocence\t1 Movie\t26%\t[10]\tGhost in the Shell: Stand Alone Complex\t26 TV\t22%"},
      {"Unknown Thing", "\t[0]\t?\t?"},
      // a line in Japanese script (a memo line keeps it as references)
      {platform::ToStored(u"進撃の巨人 [BD]").bytes, "\t13\tShingeki no Kyojin\t25 TV"},
      // a Cyrillic name no title has
      {Cyrillic("Ковбой Бибоп"), "\t[0]\t?\t?"},
      // no name: unchanged
      {"[BD] 1-26", ""},
      {"", ""},
  };
  PersonalListTables tables(Catalogue());
  MemoLines memo;
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  memo.Assign(lines);
  RecognitionState state;
  ASSERT_TRUE(RecogniseInPlace(memo, kSeparators, tables.queries, tables.list, state, tables.progress));
  ASSERT_EQ(memo.Count(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(memo.Line(i), cases[i].line + cases[i].appended);

  // Every found line added its title with the title's export line, once.
  const std::vector<int32_t> added = {3, 1, 8, 9, 4, 11, 13};
  EXPECT_EQ(tables.aids, added);
  std::vector<MyListRow> rows = tables.list.Rows();
  ASSERT_EQ(rows.size(), added.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].AID, added[i]);
    EXPECT_EQ(rows[i].Comment, MyListLine(added[i], Catalogue()[static_cast<std::size_t>(added[i] - 1)]));
  }
  EXPECT_EQ(state.ResumeLine, 0u);
  EXPECT_EQ(state.DoneLines, 0u);
  EXPECT_EQ(state.TotalLines, std::size(cases));
  EXPECT_EQ(tables.progress.shown, 1);
  EXPECT_EQ(tables.progress.hidden, 1);
}

TEST(Recognition, ProgressNamesEachStepOfTheLine) {
  PersonalListTables tables(Catalogue());
  MemoLines memo({"Slayers", "Orange Road"});
  RecognitionState state;
  RecogniseInPlace(memo, {}, tables.queries, tables.list, state, tables.progress);
  // The start, then each step of a line with the share of lines done before it.
  const auto step = [](const char* percent, const char* label) {
    return Message{MessageId::kRecognisingLine, {percent, label}};
  };
  const std::vector<Message> expected = {
      {MessageId::kRecognising},
      step("0", "cleaning"),
      step("0", "exact name?"),
      step("0", "FOUND!"),
      step("50", "cleaning"),
      step("50", "exact name?"),
      step("50", "exact?"),
      step("50", "include?"),
      step("50", "words-->?"),
      step("50", "words-->?"),
      step("50", "<--words?"),
      step("50", "scored?"),
      {MessageId::kRecognisingVariants, {"50", "2"}},
  };
  EXPECT_EQ(tables.progress.texts, expected);
}

// Sets the stop flag when the progress shows the cleaning of line `stopAt`
// (from 0), as the Stop button does while events are processed.
class StoppingProgress : public testing::RecordingProgress {
 public:
  StoppingProgress(RecognitionState& state, std::size_t stopAt) : state_(state), stopAt_(stopAt) {}
  void SetText(const Message& text) override {
    if (text.values.size() == 2 && text.values[1] == "cleaning" && cleanings_++ == stopAt_)
      state_.StopRequested = true;
  }

 private:
  RecognitionState& state_;
  std::size_t stopAt_;
  std::size_t cleanings_ = 0;
};

TEST(Recognition, StoppedRunResumesToTheSameMemo) {
  const std::vector<std::string> lines = {"Slayers", "Orange Road", "Ghost", "Slayers Next Special", "Slayers",
                                          "Unknown", "Naruto (TV)", "Fansub Innocence", "Cowboy Bebop"};
  MemoLines expected(lines);
  std::vector<MyListRow> expectedRows;
  {
    PersonalListTables whole(Catalogue());
    RecognitionState uninterrupted;
    ASSERT_TRUE(RecogniseInPlace(expected, {}, whole.queries, whole.list, uninterrupted, whole.progress));
    expectedRows = whole.list.Rows();
  }

  for (std::size_t k : {0u, 3u, 7u}) {
    PersonalListTables tables(Catalogue());
    MemoLines memo(lines);
    RecognitionState state;
    StoppingProgress stopping(state, k);
    ASSERT_FALSE(RecogniseInPlace(memo, {}, tables.queries, tables.list, state, stopping));
    EXPECT_EQ(state.ResumeLine, k + 1) << k;
    EXPECT_EQ(state.DoneLines, k + 1) << k;
    for (std::size_t i = k + 1; i < lines.size(); ++i) EXPECT_EQ(memo.Line(i), lines[i]) << k;

    testing::RecordingProgress resumed;
    ASSERT_TRUE(RecogniseInPlace(memo, {}, tables.queries, tables.list, state, resumed));
    EXPECT_EQ(memo.Lines(), expected.Lines()) << k;
    EXPECT_EQ(tables.list.Rows(), expectedRows) << k;
    // The percentage goes on from where the stopped run left it.
    EXPECT_EQ(resumed.texts.at(1), (Message{MessageId::kRecognisingLine,
                                            {std::to_string((k + 1) * 100 / lines.size()), "cleaning"}}));
    EXPECT_EQ(state.ResumeLine, 0u);
    EXPECT_EQ(state.DoneLines, 0u);
  }
}

TEST(Recognition, StopEndsARunOfAHundredThousandLines) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 100000; ++i) lines.push_back(i % 2 ? "Slayers Next 1-26" : "[BD] Orange Road");
  PersonalListTables tables(Catalogue());
  MemoLines memo(lines);
  RecognitionState state;
  StoppingProgress stopping(state, 40);
  ASSERT_FALSE(RecogniseInPlace(memo, {}, tables.queries, tables.list, state, stopping));
  EXPECT_EQ(state.ResumeLine, 41u);
  EXPECT_EQ(state.TotalLines, lines.size());
  EXPECT_NE(memo.Line(40), lines[40]);
  EXPECT_EQ(memo.Line(41), lines[41]);
  EXPECT_EQ(memo.Line(99999), lines[99999]);
}

TEST(Recognition, LinesOfAnyBytesGetAResultOrStayUnchanged) {
  std::string allBytes;
  for (int c = 0; c < 256; ++c) allBytes.push_back(static_cast<char>(c));
  std::string longLine;
  for (int i = 0; i < 10000; ++i) longLine += "Slayers 1-";
  const std::vector<std::string> lines = {
      allBytes,
      std::string(100000, 'x'),
      longLine,
      " /  /  / ",
      "[[[]]]((()))",
      "]] Slayers ((",
      "\"\"\"",
      "a\"b\" or 1=1 --",
      "%_%_",
      "Slayers\"; drop table MyList; --",
      std::string("Sla\0yers", 8),
      "'Slayers'",
      "(TV) (OVA) (Movie)",
      "TV1 OVA2 1ST THE OF",
      "-1,-2,-3",
  };
  PersonalListTables tables(Catalogue());
  MemoLines memo(lines);
  RecognitionState state;
  ASSERT_NO_THROW(RecogniseInPlace(memo, kSeparators, tables.queries, tables.list, state, tables.progress));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = memo.Line(i);
    ASSERT_TRUE(line.starts_with(lines[i])) << i;
    if (line.size() != lines[i].size()) {
      EXPECT_EQ(line[lines[i].size()], '\t') << i;
    }
  }
  // The quoted line is still only searched for.
  EXPECT_TRUE(tables.myList.Active());
}

}  // namespace
}  // namespace zemlato
