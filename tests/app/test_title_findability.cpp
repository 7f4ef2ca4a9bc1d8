// How findable the names of AniDB's published title dump are once imported:
// every name of the dump, whole and as its first run of two characters,
// typed in its own script, must be found by the title index's search keys
// for its own AID; a sample of each script also goes through the quick
// filter itself.  The share found per script is printed.  Skipped when the
// dump is not at hand ($ZEMLATO_TITLES, else the shared data folder).
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Catalogue.h"
#include "app/Markup.h"
#include "app/NameSearch.h"
#include "app/TitleDump.h"
#include "app/TitleIndex.h"
#include "kestrin/KestrinField.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "tests/support/PublishedDump.h"
#include "tests/support/ScratchFolder.h"

namespace zemlato {
namespace {

using testing::PublishedDump;

// The script of a name: that of its first letter (kana and kanji count as
// Japanese), "other" when it has no letter.
std::string ScriptOf(const std::u16string& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    UChar32 c = name[i];
    if (U16_IS_LEAD(c) && i + 1 < name.size()) c = U16_GET_SUPPLEMENTARY(c, name[++i]);
    if (!u_isalpha(c)) continue;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) return "Japanese";
    return uscript_getName(script);
  }
  return "other";
}

// The first run of two characters of `name` (each with the marks that
// follow it), skipping blanks.
std::u16string FirstRun(const std::u16string& name) {
  std::u16string run;
  int taken = 0;
  for (std::size_t i = 0; i < name.size();) {
    UChar32 c = 0;
    const std::size_t at = i;
    U16_NEXT(name.data(), i, name.size(), c);
    const bool mark = u_charType(c) == U_NON_SPACING_MARK || u_charType(c) == U_ENCLOSING_MARK;
    if (!mark && taken == 2) break;
    if (c == u' ' && taken == 0) continue;
    run.append(name, at, i - at);
    taken += !mark;
  }
  return run;
}

struct Tally {
  std::size_t names = 0, single = 0, whole = 0, runs = 0, sampled = 0, sampledFound = 0;
};

TEST(TitleFindability, EveryNameOfTheDumpIsFoundInItsOwnScript) {
  const std::filesystem::path dumpFile = PublishedDump();
  if (!std::filesystem::exists(dumpFile)) GTEST_SKIP() << "no published dump at " << dumpFile;
  testing::ScratchFolder folder("zemlato-findability");
  TCatalogue catalogue(folder.Path());
  const TitleDumpImport outcome = catalogue.ImportTitleDump(ReadTitleDump(dumpFile));
  EXPECT_EQ(outcome.dump.leftOut, 0u);
  catalogue.BuildTitleIndex();

  // The search keys of the working title table, by AID.
  std::unordered_map<int32_t, std::vector<std::string>> keys;
  kestrin::TKestrinTable& working = catalogue.AnimeTitlesTemp();
  kestrin::TKestrinField& aidField = working.FieldByName("AID");
  kestrin::TKestrinField& keyField = working.FieldByName(std::string(kTitleSearchColumn));
  for (working.First(); !working.Eof(); working.Next()) keys[aidField.AsInteger()].push_back(keyField.AsString());
  auto found = [&](int32_t aid, const std::u16string& typed) {
    const std::string key = TypedSearchKey(typed);
    for (const std::string& name : keys[aid])
      if (name.find(key) != std::string::npos) return true;
    return false;
  };

  std::map<std::string, Tally> tallies;
  for (const testing::DumpName& entry : testing::ReadDumpNames(dumpFile)) {
    const int32_t aid = entry.aid;
    const std::string& title = entry.title;
    const std::u16string name = platform::Utf8ToWide(title);
    Tally& tally = tallies[ScriptOf(name)];
    ++tally.names;
    // The index searches names of more than one character.
    if (!IsWorkingTitle(platform::ToStored(name).bytes)) {
      ++tally.single;
      continue;
    }
    const bool whole = found(aid, name);
    const bool run = found(aid, FirstRun(name));
    tally.whole += whole;
    tally.runs += run;
    EXPECT_TRUE(whole) << aid << " " << title;
    EXPECT_TRUE(run) << aid << " " << title << " / " << platform::WideToUtf8(FirstRun(name));
    // Every 500th name of a script through the quick filter itself.
    if (tally.names % 500 == 1) {
      ++tally.sampled;
      catalogue.SetQuickFilterText(name);
      catalogue.RunQuickFilter();
      kestrin::TKestrinQuery& grid = catalogue.TitleGrid();
      bool listed = false;
      for (grid.First(); !grid.Eof() && !listed; grid.Next()) listed = grid.FieldByName("AID").AsInteger() == aid;
      tally.sampledFound += listed;
      EXPECT_TRUE(listed) << aid << " " << title;
    }
  }
  for (const auto& [script, tally] : tallies) {
    std::cout << "findability " << script << ": names " << tally.names << " (of one character " << tally.single
              << "), found whole " << tally.whole << ", by their first 2-character run " << tally.runs
              << ", quick filter sample " << tally.sampledFound << "/" << tally.sampled << '\n';
    EXPECT_EQ(tally.whole + tally.single, tally.names) << script;
  }
}

}  // namespace
}  // namespace zemlato
