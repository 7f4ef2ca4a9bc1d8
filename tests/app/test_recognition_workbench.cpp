// The utilities beside recognition: "in.txt" into the memo with "out.txt"
// emptied, the memo text's lines, and cutting lines at ";".
#include "app/RecognitionWorkbench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace zemlato {
namespace {

using Lines = std::vector<std::string>;

// Each of "\r\n", "\n" and "\r" ends a line; a final break adds no empty line after it, an empty
// text gives no lines at all, and a NUL byte stays inside its line.
TEST(SplitMemoText, LineBreaksOfEveryKind) {
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {std::string("x\0y", 3), {std::string("x\0y", 3)}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(SplitMemoText(text), lines) << text;
}

// Each test gets its own scratch folder and a memo holding the one line "before", so a load that
// fails can be seen to leave the memo as it was.
class InText : public ::testing::Test {
 protected:
  void Write(std::string_view name, const std::string& text) {
    // Binary mode writes "\r\n" byte for byte, so the loader sees exactly the line breaks the test
    // wrote.
    std::ofstream(folder / name, std::ios::binary) << text;
  }

  testing::ScratchFolder scratch{"zemlato-intext"};
  // Members are initialised in declaration order, so `scratch` exists before its path is taken
  // here; swapping the two declarations would read an unmade folder.
  std::filesystem::path folder = scratch.Path();
  MemoLines memo{Lines{"before"}};
};

TEST_F(InText, LoadsTheFileAndEmptiesOutText) {
  // The semicolon survives the load, since cutting at ";" is a separate step, and the final break
  // adds no empty line.
  Write(kInTextName, "Slayers 1-26\r\nNaruto;x\r\n");
  Write(kOutTextName, "old results");
  EXPECT_EQ(LoadInText(folder, memo), InTextLoad::Loaded);
  EXPECT_EQ(memo.Lines(), (Lines{"Slayers 1-26", "Naruto;x"}));
  // file_size would throw on a missing file, so this also shows out.txt is left in place with zero
  // bytes, not removed.
  EXPECT_EQ(std::filesystem::file_size(folder / kOutTextName), 0u);
}

TEST_F(InText, ReadsAtMostTheLimit) {
  // Exactly kInTextLimit bytes come before the "\n", so the break and everything after it lie
  // beyond the limit and the memo gets one line.
  Write(kInTextName, std::string(kInTextLimit, 'a') + "\nbeyond");
  EXPECT_EQ(LoadInText(folder, memo), InTextLoad::Loaded);
  EXPECT_EQ(memo.Lines(), (Lines{std::string(kInTextLimit, 'a')}));
}

TEST_F(InText, MissingInputOrUnwritableOutputChangesNothing) {
  EXPECT_EQ(LoadInText(folder, memo), InTextLoad::NoInput);
  EXPECT_FALSE(std::filesystem::exists(folder / kOutTextName));
  Write(kInTextName, "x");
  // A folder in the place of out.txt cannot be written; the load reports that and the memo keeps
  // "before".
  std::filesystem::create_directories(folder / kOutTextName);
  EXPECT_EQ(LoadInText(folder, memo), InTextLoad::OutputNotWritable);
  EXPECT_EQ(memo.Lines(), Lines{"before"});
}

TEST(CutAtSemicolons, KeepsThePartBeforeTheFirstSemicolon) {
  MemoLines memo(Lines{"Naruto; 220 eps; done", "no semicolon", ";all gone", "", "a;"});
  std::atomic<bool> stop = false;
  CutAtSemicolons(memo, stop);
  EXPECT_EQ(memo.Lines(), (Lines{"Naruto", "no semicolon", "", "", "a"}));
}

TEST(CutAtSemicolons, StopsWhenAsked) {
  MemoLines memo(Lines{"a;1", "b;2", "c;3"});
  std::atomic<bool> stop = false;
  int seen = 0;
  // Setting stop on the second call leaves the first two lines cut and the third untouched.
  CutAtSemicolons(memo, stop, [&] {
    if (++seen == 2) stop = true;
  });
  EXPECT_EQ(memo.Lines(), (Lines{"a", "b", "c;3"}));
}

}  // namespace
}  // namespace zemlato
