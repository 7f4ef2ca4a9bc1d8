// Both command-line programs run as processes, as scripts run them: what
// each documented command prints on standard output (exactly, or as JSON
// and CSV that parse), its exit status for every class of error, and that a
// failed command leaves the data folder as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/LoopbackServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"
#include "tools/shell/Csv.h"

namespace zemlato::testing {
namespace {

using nlohmann::json;

// Two minutes per program run. The killed-shell test also uses it as the deadline for watching the
// process.
constexpr std::chrono::milliseconds kTimeout{120000};

// Every file of `folder` with its bytes.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  // Keys are paths relative to the folder, so two snapshots of one folder compare by name and
  // bytes. A folder that does not exist gives an empty map.
  std::map<std::string, std::string> contents;
  if (!std::filesystem::exists(folder)) return contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Files whose names start with ".std" are left out, so they never decide whether a folder
    // changed.
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".std")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    contents[std::filesystem::relative(entry.path(), folder).string()] = text.str();
  }
  return contents;
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
  // Binary mode writes the bytes unchanged. The temporary stream is flushed and closed at the end
  // of the statement.
  std::ofstream(file, std::ios::binary) << text;
}

// Each line of `text` as JSON; a line that does not parse fails the test.
std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  // Every line is parsed, an empty one included. The returned count lets a test require exactly
  // one value.
  for (std::string line; std::getline(in, line);) {
    try {
      lines.push_back(json::parse(line));
    } catch (const json::exception& error) {
      ADD_FAILURE() << "not JSON: " << line << " (" << error.what() << ")";
    }
  }
  return lines;
}

// A scratch folder with a catalogue data folder in it.
class ProgramTest : public ::testing::Test {
 protected:
  // The data folder is only a path inside the scratch folder and is not created here. Commands
  // that make a catalogue create it.
  ProgramTest() : scratch("programs"), data(scratch.Path() / "data") {}

  ProgramRun Cli(std::vector<std::string> args, const std::string& input = "") {
    // The program and its --data option go before the caller's arguments. The option uses `data`
    // as it is at the call, so a test that reassigns `data` redirects every later run.
    args.insert(args.begin(), {ZEMLATO_CLI_PROGRAM, "--data", data.string()});
    return RunProgram(args, scratch.Path(), input, kTimeout);
  }
  ProgramRun Sql(std::vector<std::string> args, const std::string& input = "") {
    // kestrin-sql gets no data folder, only the caller's arguments, and runs in the scratch
    // folder.
    args.insert(args.begin(), KESTRIN_SQL_PROGRAM);
    return RunProgram(args, scratch.Path(), input, kTimeout);
  }
  // The catalogue of the three fixture pages (AIDs 77, 143 and 2101).
  void ImportPages() { ASSERT_EQ(Cli({"import", ZEMLATO_TEST_DATA "/pages"}).status, 0); }
  // Path("") names the scratch folder itself, which the import cases use as a folder holding no
  // saved page.
  std::string Path(const std::string& name) const { return (scratch.Path() / name).string(); }

  ScratchFolder scratch;
  std::filesystem::path data;
};

// ---- zemlato-cli

TEST_F(ProgramTest, CliHelpDocumentsEveryCommandAndTheExitStatuses) {
  // Help goes to standard output with status 0 and nothing on standard error; each listed text
  // must appear in it.
  const ProgramRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* text : {"parse FILE", "import FOLDER", "import-page FILE", "import-titles FILE", "find TEXT",
                           "genres [", "show AID", "sql \"TEXT\"", "clear", "mylist import-anidb",
                           "mylist import-animenfo", "mylist add AID", "mylist recognise", "mylist export",
                           "mylist show", "sites", "--csv", "--verbose", "--json", "0  done", "1  failed",
                           "2  wrong usage", "3  stopped by the user"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  // Without a command the help is a usage error.
  const ProgramRun bare = RunProgram({ZEMLATO_CLI_PROGRAM}, scratch.Path(), "", kTimeout);
  // RunProgram is called directly so that no --data option is added; the usage text goes to
  // standard error only.
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_NE(bare.err.find("exit status"), std::string::npos);
}

// Each failing command says why on standard error, prints nothing on
// standard output, exits with its class's status and changes nothing.
TEST_F(ProgramTest, CliErrorsHaveTheirStatusAndChangeNothing) {
  // The catalogue exists before the failing commands run, so the snapshot has files whose bytes
  // must stay the same.
  ImportPages();
  WriteFile(Path("notes.txt"), "# Notes\nThis is no title dump.\n| a | table |\n");
  WriteFile(Path("aids.txt"), "143\n");
  // A folder of pages that are not anime pages imports nothing.
  std::filesystem::create_directory(Path("html"));
  // The folder holds only this page, so the same import case is checked for two messages in turn.
  WriteFile(Path("html/index.html"), "<html><body>Not an anime page</body></html>\n");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"show", "999999"}, 1, "no title with AID 999999"},
      {{"--json", "show", "999999"}, 1, "no title with AID 999999"},
      {{"import-titles", Path("notes.txt")}, 1, "is not an AniDB title dump"},
      {{"import", Path("html")}, 1, "index.html is not a saved AniDB anime page"},
      {{"import", Path("html")}, 1, "nothing was imported from"},
      {{"import-titles", Path("missing.dat")}, 1, "no such file"},
      {{"import-page", Path("missing.htm")}, 1, "no such file"},
      {{"import", Path("missing")}, 1, "no such folder"},
      {{"import", Path("")}, 1, "holds no saved page"},
      {{"mylist", "add", "999999"}, 1, "no title with AID 999999"},
      {{"mylist", "import-anidb", Path("missing.txt")}, 1, "cannot read"},
      {{"mylist", "recognise", Path("missing.txt")}, 1, "cannot read"},
      {{"sql", "select nothing from AnimeInfo"}, 1, "Error "},
      {{"sites", "--proxy", "127.0.0.1:1"}, 1, "zemlato-cli: Error: Cannot connect to server"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"show", "abc"}, 2, "needs a number"},
      {{"show"}, 2, "wrong arguments"},
      {{"find"}, 2, "wrong arguments"},
      {{"genres", "+Nonsense"}, 2, "genres takes"},
      {{"--json", "--csv", "find", "x"}, 2, "exclude each other"},
      {{"--csv", "show", "143"}, 2, "--csv is for find"},
      {{"--csv", "mylist", "add", "143"}, 2, "--csv is for find"},
      {{"mylist", "bogus"}, 2, "unknown mylist command"},
      {{"mylist", "add", "0"}, 2, "AID of 1 or more"},
      {{"parse"}, 2, "needs at least one FILE"},
  };
  // One snapshot is taken before all cases. Every failing run is compared with it, so a change
  // left by any earlier case also fails the check.
  const auto before = FolderContents(data);
  for (const auto& c : cases) {
    const ProgramRun run = Cli(c.args);
    // The last argument labels each failure message.
    const std::string name = c.args.back();
    EXPECT_EQ(run.status, c.status) << name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << name << "\n" << run.err;
    EXPECT_EQ(FolderContents(data), before) << name;
  }
  // A missing file into an empty folder leaves no catalogue behind.
  std::filesystem::remove_all(data);
  // With the folder removed, a failed import-titles must not create the folder even though it is a
  // command that makes one.
  EXPECT_EQ(Cli({"import-titles", Path("missing.dat")}).status, 1);
  EXPECT_FALSE(std::filesystem::exists(data));
}

// A command that only reads needs its catalogue's folder; one that makes a
// catalogue makes the folder, and tells of success only once it saved.
TEST_F(ProgramTest, CliDataFolderMustExistExceptForCommandsThatMakeIt) {
  // One AID for the import-anidb case among the reading commands.
  WriteFile(Path("aids.txt"), "239\n");
  for (const std::vector<std::string>& reading : std::vector<std::vector<std::string>>{
           {"find", "naruto"}, {"genres"}, {"show", "239"}, {"sql", "select * from AnimeInfo"},
           {"mylist", "export"}, {"mylist", "show"}, {"mylist", "add", "239"},
           {"mylist", "import-anidb", Path("aids.txt")}}) {
    // Each reading command with no folder exits 1 with a message naming the folder, and the folder
    // must still be absent afterwards.
    const ProgramRun run = Cli(reading);
    EXPECT_EQ(run.status, 1) << reading[0] << " " << reading.back();
    EXPECT_EQ(run.out, "") << reading.back();
    EXPECT_NE(run.err.find("no catalogue folder " + data.string()), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(data)) << reading.back();
  }
  // import-titles makes both the folder and the table file, and a reading command then succeeds.
  const ProgramRun made = Cli({"import-titles", ZEMLATO_TEST_DATA "/titles/excerpt.dat"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "anime_info.ctb"));
  EXPECT_EQ(Cli({"find", "naruto"}).status, 0);

  // A folder that cannot be made: the import fails after reading the dump,
  // and nothing on standard output tells of titles added.
  WriteFile(Path("file"), "a file, not a folder\n");
  // `data` now lies below a regular file, so the folder cannot be created. Every later Cli call in
  // this test uses that path.
  data = Path("file") + "/catalogue";
  const ProgramRun unsaved = Cli({"import-titles", ZEMLATO_TEST_DATA "/titles/excerpt.dat"});
  EXPECT_EQ(unsaved.status, 1);
  EXPECT_EQ(unsaved.out, "");
  EXPECT_NE(unsaved.err.find("zemlato-cli: "), std::string::npos) << unsaved.err;
}

// A title known only from the title dump has no type, episodes or year:
// empty in text and CSV, null in JSON, and its personal-list line carries
// no 0, no "unknown" and no escape sequence.
TEST_F(ProgramTest, CliShowsUnknownValuesAsEmpty) {
  ASSERT_EQ(Cli({"import-titles", ZEMLATO_TEST_DATA "/titles/excerpt.dat"}).status, 0);
  ProgramRun run = Cli({"genres"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The type, episodes and year of the dump-only title come out as empty fields between tabs.
  EXPECT_NE(run.out.find("\n239\tNaruto\t\t\t\t\n"), std::string::npos) << run.out;
  // The search for a newline starts before the final one, so the substring is the last line of the
  // output.
  const std::string status = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
  for (const char* absent : {"unknown", "[]", "<>", "(c)"}) EXPECT_EQ(status.find(absent), std::string::npos) << status;
  // The CSV output must read back under the strict reader, with a field limit of 1000.
  const auto csv = kestrin::shell::ReadCsv(Cli({"--csv", "genres"}).out, 1000, "output");
  const auto naruto = std::find_if(csv.begin(), csv.end(), [](const auto& row) { return row[0] == "239"; });
  ASSERT_NE(naruto, csv.end());
  EXPECT_EQ(*naruto, (kestrin::shell::TCsvRecord{"239", "Naruto", "", "", "", ""}));
  const std::vector<json> lines = JsonLines(Cli({"--json", "genres"}).out);
  ASSERT_EQ(lines.size(), 1u);
  for (const json& row : lines[0]["rows"]) {
    // Only the row for AID 239 is checked for null fields.
    if (row["AID"] != 239) continue;
    for (const char* key : {"type", "parts", "ryear"}) EXPECT_TRUE(row[key].is_null()) << key << row.dump();
  }
  ASSERT_EQ(Cli({"mylist", "add", "239"}).status, 0);
  run = Cli({"mylist", "export"});
  // The exact export line for a title with no known values.
  EXPECT_EQ(run.out, "239\t\t\tNaruto\t\t?\t?\t0\t...\t\t\tauto\tN\t\n");
  const std::vector<json> shown = JsonLines(Cli({"--json", "show", "239"}).out);
  ASSERT_EQ(shown.size(), 1u);
  for (const char* key : {"Type", "Episodes", "Year", "Producer", "Genres", "Description"})
    EXPECT_TRUE(shown[0][key].is_null()) << key << ": " << shown[0].dump();
}

TEST_F(ProgramTest, CliFindPrintsOnlyRowsAndTheSqlBehindVerbose) {
  ImportPages();
  // Two titles share AID 143, so find prints one AID and title line for each title that matches.
  const ProgramRun find = Cli({"find", "senki"});
  EXPECT_EQ(find.status, 0);
  EXPECT_EQ(find.out, "143\tSeikai no Senki I\n143\tSeikai no Senki\n");
  EXPECT_EQ(find.err, "");
  // --verbose adds the generated query on standard error and leaves standard output byte for byte
  // the same.
  const ProgramRun verbose = Cli({"--verbose", "find", "senki"});
  EXPECT_EQ(verbose.out, find.out);
  EXPECT_NE(verbose.err.find("select AID,Title from AnimeTitlesTemp where"), std::string::npos) << verbose.err;
  const ProgramRun csv = Cli({"--csv", "find", "senki"});
  EXPECT_EQ(csv.status, 0);
  // CSV adds a header of the column names and ends every line with CR LF.
  EXPECT_EQ(csv.out, "AID,Title\r\n143,Seikai no Senki I\r\n143,Seikai no Senki\r\n");
  const std::vector<json> lines = JsonLines(Cli({"--json", "find", "gaiden"}).out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["rows"][0]["AID"], 2101);
}

TEST_F(ProgramTest, CliShowLeavesOutWhatATitleLacks) {
  // The gzip-compressed dump imports like the plain one.
  ASSERT_EQ(Cli({"import-titles", ZEMLATO_TEST_DATA "/titles/excerpt.dat.gz"}).status, 0);
  const ProgramRun show = Cli({"show", "239"});
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_TRUE(show.out.starts_with("AID: 239\nTitle: Naruto\n")) << show.out;
  // Missing values still print their "Name:" line, with nothing after the colon.
  EXPECT_NE(show.out.find("\nEpisodes:\nYear:\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\nRating:\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\nANN:\nAnimeNfo:\nAnimePlanet:\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\nAnimeNfo page:\n"), std::string::npos) << show.out;
  // No link is built from an id of 0, while the link built from the AID is present.
  EXPECT_EQ(show.out.find("id=0"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("aid=239\n"), std::string::npos) << show.out;
  const std::vector<json> lines = JsonLines(Cli({"--json", "show", "239"}).out);
  ASSERT_EQ(lines.size(), 1u);
  for (const char* key : {"Episodes", "Year", "Rating", "Picture", "ANN", "AnimeNfo", "AnimePlanet", "AnimeNfo page"})
    EXPECT_TRUE(lines[0][key].is_null()) << key << ": " << lines[0].dump();
  EXPECT_EQ(lines[0]["AID"], 239);
}

TEST_F(ProgramTest, CliCommandsPrintTheirDocumentedOutput) {
  // A page into a catalogue of its own (a page whose AID is there is refused).
  const std::filesystem::path catalogue = data;
  // The page goes into a second folder because the pages catalogue would already hold its AID. The
  // first import stores it, and the second is refused as a duplicate with status 1.
  data = scratch.Path() / "pages";
  ProgramRun run = Cli({"import-page", ZEMLATO_TEST_DATA "/pages/seikai-no-senki.htm"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.ends_with("\nstored\n")) << run.out;
  run = Cli({"import-page", ZEMLATO_TEST_DATA "/pages/seikai-no-senki.htm"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Duplicate found"), std::string::npos) << run.err;
  // A page with no title exits 1, yet its report line still appears on standard output.
  run = Cli({"import-page", ZEMLATO_TEST_DATA "/pages/not-a-page.htm"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.ends_with("not stored: the page gives no title\n")) << run.out;
  // `data` points back at the main catalogue before the fixture pages are imported.
  data = catalogue;

  ImportPages();
  // The second line of aids.txt holds no AID, and import-anidb echoes it on standard output.
  WriteFile(Path("aids.txt"), "143\tSeikai no Senki sheet\nheader\n");
  WriteFile(Path("titles.txt"), "Banner of the Stars 1-13 [fansub]\nGinga Eiyuu Densetsu / Легенда\n");
  WriteFile(Path("nfo.txt"), "7\n");

  run = Cli({"genres", "+A"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The first line is the title's tab-separated row. The last is the formatted line, whose
  // trailing ", " follows the genres.
  EXPECT_TRUE(run.out.starts_with("143\tSeikai no Senki\tTV\t13\t2000\t")) << run.out;
  EXPECT_TRUE(run.out.ends_with("\nSeikai no Senki   TV  [13]     <7.51> 2000 (c) Sunrise, Bandai: Action, SciFi, Space, \n"))
      << run.out;
  run = Cli({"--csv", "genres"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("AID,")) << run.out;
  // Four records: the header and one for each of the three titles.
  EXPECT_EQ(kestrin::shell::ReadCsv(run.out, 1000, "output").size(), 4u)
      << run.out;  // the header and three titles

  run = Cli({"sql", "select AID from AnimeInfo where AID = 143"});
  // Table mode prints the column name, a dash line as wide as the widest of name and values, then
  // the values.
  EXPECT_EQ(run.out, "AID\n---\n143\n");
  run = Cli({"--csv", "sql", "select AID, count(*) from AnimeInfo group by AID order by AID"});
  // The unnamed count(*) is the second column and is named Expr2 by its position.
  EXPECT_EQ(run.out, "AID,Expr2\r\n77,1\r\n143,1\r\n2101,1\r\n");

  run = Cli({"mylist", "import-anidb", Path("aids.txt")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "header\n");
  run = Cli({"mylist", "import-animenfo", Path("nfo.txt")});
  EXPECT_EQ(run.status, 0);
  run = Cli({"mylist", "add", "2101"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("2101\t")) << run.out;
  // Adding an AID that is already listed prints a notice instead of a row.
  run = Cli({"mylist", "add", "2101"});
  EXPECT_EQ(run.out, "already listed: 2101\n");
  run = Cli({"mylist", "recognise", Path("titles.txt")});
  EXPECT_EQ(run.status, 0);
  // The first result line holds the input line, the AID marked with a star, and the title.
  EXPECT_TRUE(run.out.starts_with("Banner of the Stars 1-13 [fansub]\t143*\tSeikai no Senki")) << run.out;
  // --explain: what was read from each line and which step decided; --json:
  // each line's step, title or candidates and reading.
  run = Cli({"mylist", "recognise", Path("titles.txt"), "--explain"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\t143*\tSeikai no Senki\t13 TV\n  read: title=\"Banner of the Stars\"; episodes=1-13; step: "),
            std::string::npos)
      << run.out;
  run = Cli({"--json", "mylist", "recognise", Path("titles.txt")});
  const std::vector<json> recognised = JsonLines(run.out);
  ASSERT_EQ(recognised.size(), 1u) << run.out;
  // Two input lines give two results. The second line's " / " splits it into two titles.
  ASSERT_EQ(recognised[0]["results"].size(), 2u) << run.out;
  EXPECT_EQ(recognised[0]["results"][0]["AID"], 143);
  EXPECT_EQ(recognised[0]["results"][0]["read"]["episodes"], "1-13");
  EXPECT_EQ(recognised[0]["results"][1]["read"]["titles"], json({"Ginga Eiyuu Densetsu", "Легенда"}));

  run = Cli({"mylist", "show"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("AID  | Comment\n-----+-")) << run.out;
  EXPECT_NE(run.out.find("\n143  | 143\tSeikai no Senki sheet\n"), std::string::npos) << run.out;
  // Table output must not contain escaped line ends.
  EXPECT_EQ(run.out.find("\\n\\"), std::string::npos) << run.out;
  const std::vector<json> shown = JsonLines(Cli({"--json", "mylist", "show"}).out);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_TRUE(shown[0].is_array());
  EXPECT_EQ(shown[0][0], json({{"AID", 143}, {"Comment", "143\tSeikai no Senki sheet"}}));
  const auto csvShown = kestrin::shell::ReadCsv(Cli({"--csv", "mylist", "show"}).out, 1000, "output");
  // The CSV holds one header record plus one record for each entry of the JSON array.
  ASSERT_EQ(csvShown.size(), shown[0].size() + 1);
  EXPECT_EQ(csvShown[0], (kestrin::shell::TCsvRecord{"AID", "Comment"}));
  EXPECT_EQ(csvShown[1], (kestrin::shell::TCsvRecord{"143", "143\tSeikai no Senki sheet"}));

  run = Cli({"mylist", "export"});
  EXPECT_TRUE(run.out.starts_with("143\tSeikai no Senki sheet\n2101\t")) << run.out;
  const std::string exportCsv = Cli({"--csv", "mylist", "export"}).out;
  // Only the first export record, cut after its CR LF, is parsed and compared.
  const auto exported =
      kestrin::shell::ReadCsv(exportCsv.substr(0, exportCsv.find("\r\n") + 2), 1000, "output");
  EXPECT_EQ(exported[0], (kestrin::shell::TCsvRecord{"143", "Seikai no Senki sheet"}));

  // clear empties the catalogue, so the same find then prints nothing.
  run = Cli({"clear"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "catalogue cleared\n");
  EXPECT_EQ(Cli({"find", "senki"}).out, "");
}

TEST_F(ProgramTest, CliParseAndImportsReportWhatTheyRead) {
  // parse prints one JSON line for each file it reads.
  ProgramRun run = Cli({"parse", ZEMLATO_TEST_DATA "/pages/ginga-gaiden.htm", ZEMLATO_TEST_DATA "/pages/seikai-no-senki.htm"});
  EXPECT_EQ(run.status, 0);
  std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["AID"], 2101);
  EXPECT_TRUE(lines[0]["ann"].is_null());  // the page gives no such id
  EXPECT_EQ(lines[1]["file"], "seikai-no-senki.htm");
  // A missing second file makes the status 1. The first file's line is still printed, and no
  // catalogue folder is made.
  run = Cli({"parse", ZEMLATO_TEST_DATA "/pages/ginga-gaiden.htm", Path("missing.htm")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(JsonLines(run.out).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(data));  // parse needs no catalogue

  run = Cli({"import", ZEMLATO_TEST_DATA "/pages"});
  EXPECT_EQ(run.status, 0);
  // The three titled fixture pages are stored; one page gives no title.
  EXPECT_TRUE(run.out.ends_with("\nstored 3 titles, 1 pages without a title, 0 entries skipped\n")) << run.out;
  run = Cli({"import-titles", ZEMLATO_TEST_DATA "/titles/excerpt.dat"});
  EXPECT_EQ(run.status, 0);
  // A fresh catalogue from pages takes all five titles of the excerpt as added.
  EXPECT_TRUE(run.out.starts_with("added 5, updated 0, unchanged 0, titles left out ")) << run.out;
  EXPECT_TRUE(run.out.ends_with(", malformed lines 0\n")) << run.out;
  run = Cli({"--json", "import-titles", ZEMLATO_TEST_DATA "/titles/excerpt.dat.gz"});
  EXPECT_EQ(run.status, 0);
  lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 1u);
  // The compressed excerpt holds the same titles, so a second import adds none.
  EXPECT_EQ(lines[0]["added"], 0);
}

// The partner site's list through a loopback proxy: the memo line, then
// the AIDs it offers.
TEST_F(ProgramTest, CliSitesPrintsTheOfferedAids) {
  // The fake proxy reads the request up to its form body and blank line, then sends one plain
  // HTTP/1.0 reply holding a memo line and three AIDs.
  LoopbackServer proxy([](int connection, LoopbackServer& self) {
    self.ReadUntil(connection, "Submit=Submit\r\n\r\n");
    LoopbackServer::Send(connection, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nSORABANE : OK\n101,2054, 3030");
  });
  const ProgramRun run = Cli({"sites", "--proxy", "127.0.0.1:" + proxy.PortText()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The count 3 is the number of AIDs offered. The space after a comma in the reply does not reach
  // the printed AIDs.
  EXPECT_EQ(run.out, "3 заголовков доступно для скачивания, на http://www.sorabane.net\n101\n2054\n3030\n");
}

// Every --json output is JSON: one value a line.
TEST_F(ProgramTest, CliJsonOutputParses) {
  ImportPages();
  // The order matters: the add comes before show and export so that the list is not empty, and
  // clear comes last because it empties the catalogue.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"find", "a"},
                                             {"genres", "-A"},
                                             {"show", "143"},
                                             {"sql", "select * from AnimeInfo"},
                                             {"mylist", "add", "143"},
                                             {"mylist", "show"},
                                             {"mylist", "export"},
                                             {"import-titles", ZEMLATO_TEST_DATA "/titles/excerpt.dat"},
                                             {"clear"}}) {
    // --json goes before the command, as a global option.
    std::vector<std::string> withJson = args;
    withJson.insert(withJson.begin(), "--json");
    const ProgramRun run = Cli(withJson);
    EXPECT_EQ(run.status, 0) << args[0] << run.err;
    // Each command must print exactly one JSON line.
    EXPECT_EQ(JsonLines(run.out).size(), 1u) << args[0];
  }
}

// ---- kestrin-sql

TEST_F(ProgramTest, SqlHelpUsageAndExitStatuses) {
  ProgramRun run = Sql({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* text : {"--json", "--csv", "--bail", "-c SQL", ".tables", ".schema [NAME]", ".load FILE",
                           ".save NAME FILE", ".import FILE TABLE", ".read FILE", ".output [FILE]", ".mode",
                           ".timer on|off", ".help", ".quit", "exit status"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  // An unknown option and a -c with no SQL after it are usage errors with status 2 and nothing on
  // standard output.
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{{"--frob"}, {"-c"}}) {
    run = Sql(wrong);
    EXPECT_EQ(run.status, 2) << wrong[0];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: kestrin-sql"), std::string::npos);
  }
  // A statement that succeeds exits 0. A failing statement, a missing database file and an unknown
  // dot command each exit 1.
  EXPECT_EQ(Sql({"-c", "create table T (A integer)"}).status, 0);
  EXPECT_EQ(Sql({"-c", "select * from Missing"}).status, 1);
  EXPECT_EQ(Sql({Path("missing.ctb"), "-c", "create table T (A integer)"}).status, 1);
  EXPECT_EQ(Sql({"-c", ".nonsense"}).status, 1);
}

// Whether process `pid` holds a file open under `folder`, named or not.
bool HoldsFileIn(pid_t pid, const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code linkError;
    const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
    // The trailing "/" keeps a sibling folder that only shares the prefix from matching. A file
    // already unlinked keeps its old path in the link and still counts.
    if (!linkError && target.rfind(folder.string() + "/", 0) == 0) return true;
  }
  return false;
}

// A shell killed in the middle of a statement leaves no temporary file in
// its temporary folder.  Each query below copies BLOB values beyond the
// temporary streams' memory share, so that it holds a temporary file while
// it runs; the shell is killed while it holds one.
TEST_F(ProgramTest, SqlKilledInAStatementLeavesNoTemporaryFile) {
  const std::filesystem::path temp = scratch.Path() / "temp";
  // A text of 400000 hex digits goes into one BLOB. N doubles four times to 16 rows, so each of
  // the 400 selects copies the BLOB 16 times.
  std::filesystem::create_directories(temp);
  std::string script = "create table B (X BLOB);\ninsert into B values (TOBLOB('" +
                       std::string(2 * 200000, 'A') +
                       "', HEX));\ncreate table N (K INTEGER);\ninsert into N values (1);\n";
  for (int i = 0; i < 4; ++i) script += "insert into N select K from N;\n";
  for (int i = 0; i < 400; ++i) script += "select B.X, N.K from B, N;\n";
  const std::filesystem::path input = scratch.Path() / "killed.sql";
  WriteFile(input, script);

  // The parent's environment is copied with TMPDIR replaced by the scratch temp folder, so the
  // shell's temporary files can only land there.
  std::vector<std::string> environment = {"TMPDIR=" + temp.string()};
  for (char** variable = environ; *variable; ++variable)
    if (std::string(*variable).rfind("TMPDIR=", 0) != 0) environment.push_back(*variable);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The script comes in on standard input, and both outputs go to /dev/null so that no unread pipe
  // can fill and block the shell.
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = KESTRIN_SQL_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn is used instead of RunProgram so the test has the pid to watch through /proc and
  // to kill.
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  bool held = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  // Polling stops once a file is held in temp, once the shell exits (WNOHANG returns 0 only while
  // it runs), or at the deadline.
  while (!held && waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    held = HoldsFileIn(pid, temp);
  // SIGKILL gives the shell no chance to clean up, and waitpid then reaps it.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(held) << "the shell never held a temporary file";
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(temp)) left.push_back(entry.path().string());
  // gtest evaluates the streamed message only on failure, so front() is never called on an empty
  // vector.
  EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(ProgramTest, SqlComputedColumnsKeepTheirNamesOverRuns) {
  const std::vector<std::string> args = {"--json", "-c", "create table T (A integer)", "-c",
                                         "insert into T values (1)", "-c",
                                         "select count(*), A + 1, A as Kept, upper('x') from T group by A"};
  // Three -c statements give three JSON lines per run. The select's columns must match across two
  // separate runs.
  const std::vector<json> first = JsonLines(Sql(args).out), second = JsonLines(Sql(args).out);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[2]["columns"], second[2]["columns"]);
  std::vector<std::string> names;
  for (const json& column : first[2]["columns"]) names.push_back(column["name"]);
  // Unnamed expressions are named Expr plus their 1-based position, and the alias keeps position
  // 3.
  EXPECT_EQ(names, (std::vector<std::string>{"Expr1", "Expr2", "Kept", "Expr4"}));
}

TEST_F(ProgramTest, SqlErrorsCarryTheEnginesCodeOrNone) {
  // Each failing -c step prints its own error line and the run continues to the next step.
  const std::vector<json> lines =
      JsonLines(Sql({"--json", "-c", "select * from Missing", "-c", ".schema Missing", "-c", ".mode xml"}).out);
  ASSERT_EQ(lines.size(), 3u);
  // An engine error carries a positive code, and a dot-command error about the engine's table
  // carries the engine's code. The shell's own mode error carries no code.
  EXPECT_GT(lines[0]["error"]["code"].get<int>(), 0);
  EXPECT_EQ(lines[1]["error"]["code"], 10028);
  EXPECT_TRUE(lines[2]["error"]["code"].is_null());
  EXPECT_NE(lines[2]["error"]["message"].get<std::string>().find("table, json or csv"), std::string::npos);
  const ProgramRun text = Sql({"-c", ".mode xml"});
  // In text mode the same error goes to standard error, prefixed with "Error: ".
  EXPECT_EQ(text.err, "Error: Unknown mode 'xml': table, json or csv\n");
}

// Text goes in and comes out as UTF-8: Cyrillic through the engine's code
// page, other characters through character references.
TEST_F(ProgramTest, SqlKeepsTextInEveryScript) {
  // The script arrives on standard input; each of the four statements prints one JSON line.
  const ProgramRun run = Sql({"--json"}, "create table T (S varchar(40));\n"
                                         "insert into T values ('Привет');\n"
                                         "insert into T values ('日本 ☃ 𝄞');\n"
                                         "select S, upper(S), length(S) from T;\n");
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  // length counts stored bytes, not characters: 6 for the Cyrillic word, 34 for the mixed text.
  // The text still comes back unchanged, and upper changes only the Cyrillic.
  EXPECT_EQ(lines[3]["rows"], json::parse(R"([["Привет","ПРИВЕТ",6],["日本 ☃ 𝄞","日本 ☃ 𝄞",34]])"));
  const ProgramRun table = Sql({"-c", "create table T (S varchar(9))", "-c", "insert into T values ('ёж')", "-c",
                                "select S from T where S = 'ёж'"});
  // create prints "Rows affected: 0" and insert "Rows affected: 1". The equality on the Cyrillic
  // text finds the row.
  EXPECT_EQ(table.out, "Rows affected: 0\nRows affected: 1\nS\n--\nёж\n");
}

// The catalogue (a title dump imported by zemlato-cli) and the shell (the
// same text typed into kestrin-sql) store a text as the same bytes, so the
// shell's equality and LIKE find the catalogue's titles, and the lengths
// show the bytes: "—" one byte, Cyrillic a byte a letter, a character
// outside the code page one reference of its code point.
TEST_F(ProgramTest, ShellAndCatalogueStoreTextAsTheSameBytes) {
  // Each text is paired with the byte length the engine must report for it.
  const std::vector<std::pair<std::string, int>> texts = {
      {"Kaze — Tachinu", 14}, {"Привет", 6}, {"進撃", 16}, {"😀", 9}};
  // The dump's header lines start with '#'. Each title line holds AID, type, language and title,
  // separated by '|'.
  std::string dump = "# created: Sun May  4 03:00:02 2025\n# <aid>|<type>|<language>|<title>\n";
  // The shell opens the catalogue's table file with .load and makes a table of its own for the
  // typed texts.
  std::string typed = ".load " + (data / "anime_info.ctb").string() + "\n" +
                      "create table Typed (AID integer, T varchar(40));\n";
  std::string expected = "AID,Bytes,T\r\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // AIDs run 1 to 4, so each text's row is matched by AID in both tables.
    const std::string aid = std::to_string(i + 1);
    dump += aid + "|1|x-jat|" + texts[i].first + "\n";
    typed += "insert into Typed values (" + aid + ", '" + texts[i].first + "');\n";
    expected += aid + "," + std::to_string(texts[i].second) + "," + texts[i].first + "\r\n";
  }
  WriteFile(Path("names.dat"), dump);
  ASSERT_EQ(Cli({"import-titles", Path("names.dat")}).status, 0);

  typed +=
      "select i.AID, length(i.Title) as Bytes, t.T from AnimeInfo i, Typed t "
      "where i.AID = t.AID and i.Title = t.T order by i.AID;\n";
  const ProgramRun shell = Sql({"--csv"}, typed);
  EXPECT_EQ(shell.status, 0) << shell.err;
  // ends_with because the statements before the select print their own lines first.
  EXPECT_TRUE(shell.out.ends_with(expected)) << shell.out;

  for (std::size_t i = 0; i < texts.size(); ++i) {
    // LIKE through the CLI must find each text by its stored bytes, and only its own AID.
    const ProgramRun like =
        Cli({"--csv", "sql", "select AID from AnimeInfo where Title like '%" + texts[i].first + "%'"});
    EXPECT_EQ(like.out, "AID\r\n" + std::to_string(i + 1) + "\r\n") << texts[i].first << like.err;
  }
}

TEST_F(ProgramTest, SqlCsvQuotesCommasQuotesLineEndsAndCyrillic) {
  const ProgramRun run = Sql({"--csv"}, "create table T (K integer, S varchar(30));\n"
                                        "insert into T values (1, 'a,b');\n"
                                        "insert into T values (2, 'say \"hi\"');\n"
                                        "insert into T (K) values (3);\n"
                                        "insert into T values (4, 'Ёлка, зима');\n"
                                        "insert into T values (5, 'x\ny');\n"
                                        "insert into T values (6, 'Ёлка');\n"
                                        "select K, S from T order by K;\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // A NULL comes out as an empty field. Quotes are doubled, and fields with a comma or a line end
  // are quoted, while plain Cyrillic is not.
  EXPECT_EQ(run.out, "K,S\r\n1,\"a,b\"\r\n2,\"say \"\"hi\"\"\"\r\n3,\r\n4,\"Ёлка, зима\"\r\n5,\"x\ny\"\r\n6,Ёлка\r\n");
}

// What .output writes in CSV, .import reads back into a new table.
TEST_F(ProgramTest, SqlCsvRoundTripsThroughOutputAndImport) {
  const std::string csv = Path("t.csv");
  // .output with no file sends output back to standard output before the import. .import creates
  // Back from the file's header.
  const std::string script = "create table T (K integer, S varchar(30), primary key (K));\n"
                             "insert into T values (1, 'a,b');\n"
                             "insert into T values (2, 'line\none');\n"
                             "insert into T values (3, 'Ёлка \"x\" 日本');\n"
                             "insert into T (K) values (4);\n"
                             ".mode csv\n"
                             ".output " + csv + "\n"
                             "select * from T order by K;\n"
                             ".output\n"
                             ".import " + csv + " Back\n"
                             ".mode json\n"
                             "select * from T order by K;\n"
                             "select * from Back order by K;\n";
  const ProgramRun run = Sql({}, script);
  EXPECT_EQ(run.status, 0) << run.err;
  // The five statements that change data print "Rows affected" lines. The two JSON lines follow,
  // starting at the first '{'.
  EXPECT_TRUE(run.out.starts_with(
      "Rows affected: 0\nRows affected: 1\nRows affected: 1\nRows affected: 1\nRows affected: 1\n{"))
      << run.out;
  const std::vector<json> lines = JsonLines(run.out.substr(run.out.find('{')));
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0]["rows"], json::parse(R"([[1,"a,b"],[2,"line\none"],[3,"Ёлка \"x\" 日本"],[4,null]])"));
  // The new table's columns are text: the numbers come back as strings.
  EXPECT_EQ(lines[1]["rows"], json::parse(R"([["1","a,b"],["2","line\none"],["3","Ёлка \"x\" 日本"],["4",null]])"));
}

// A damaged CSV file is refused with the line where reading stopped, and
// the table keeps what it had; a file that is not CSV leaves no new table.
TEST_F(ProgramTest, SqlImportIsAllOrNothing) {
  // Six -c steps give six JSON lines. Step 3 imports the file into T, step 4 shows T still holds
  // only its one row, and step 6 lists only T.
  const struct {
    const char* name;
    std::string text;
    const char* message;
    // When true, step 5 imports the same file into Fresh and must leave no table behind; otherwise
    // step 5 is one more .tables.
    bool csv;  // the file itself is at fault
  } cases[] = {
      {"ragged", "K,S\n5,a\n6\n", "line 3: 1 fields where the first record has 2", true},
      {"unterminated", "K,S\n5,\"open\n6,b\n", "line 2: a quoted field is not closed", true},
      {"stray-quote", "K,S\n5,a\"b\n", "line 2: a quote inside a field", true},
      {"after-quote", "K,S\n5,\"a\"b\n", "line 2: text after the closing quote", true},
      {"empty", "", "no header line", true},
      {"twice", "K,k\n5,a\n", "names column 'k' twice", true},
      {"duplicate-key", "K,S\n5,a\n1,b\n", "record 3", false},
      {"not-a-number", "K,S\n5,a\nsix,b\n", "record 3", false},
      {"unknown-column", "K,X\n5,a\n", "has no column 'X'", false},
  };
  for (const auto& c : cases) {
    const std::string file = Path(std::string(c.name) + ".csv");
    WriteFile(file, c.text);
    const ProgramRun run = Sql({"--json", "-c", "create table T (K integer, S varchar(5), primary key (K))", "-c",
                                "insert into T values (1, 'one')", "-c", ".import " + file + " T", "-c",
                                "select K from T", "-c", c.csv ? ".import " + file + " Fresh" : ".tables", "-c",
                                ".tables"});
    // A failing step makes the whole run exit 1.
    EXPECT_EQ(run.status, 1) << c.name;
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 6u) << c.name << run.out;
    EXPECT_NE(lines[2]["error"]["message"].get<std::string>().find(c.message), std::string::npos)
        << c.name << ": " << lines[2].dump();
    EXPECT_EQ(lines[3]["rows"], json::parse("[[1]]")) << c.name;
    EXPECT_EQ(lines[5]["tables"], json::parse(R"(["T"])")) << c.name;
  }
}

// A byte-order mark is skipped; a field of 1 MB is read into a MEMO column.
TEST_F(ProgramTest, SqlImportReadsAByteOrderMarkAndLongFields) {
  // 1 << 20 is 1048576 bytes, the length expected from length(Note).
  const std::string big(1 << 20, 'x');
  WriteFile(Path("bom.csv"), "\xEF\xBB\xBFName,Note\r\nЁж,\"" + big + "\"\r\n");
  const ProgramRun run = Sql({"--json", "-c", ".import " + Path("bom.csv") + " B", "-c",
                              "select Name, length(Note) from B", "-c", ".schema B"});
  EXPECT_EQ(run.status, 0) << run.out;
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["rows"], json::parse(R"([["Ёж",1048576]])"));
  // The byte-order mark is skipped, so the first column is named Name. Its type is sized from the
  // two letters of its one value, and the long field makes Note a MEMO column.
  EXPECT_NE(lines[2]["schema"].get<std::string>().find("Name VARCHAR(2)"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2]["schema"].get<std::string>().find("Note MEMO"), std::string::npos) << lines[2];
}

TEST_F(ProgramTest, SqlDotCommandsDoWhatHelpSays) {
  // The script makes R with one row and lists the tables, which prints "R".
  WriteFile(Path("script.sql"), "create table R (A integer);\ninsert into R values (7);\n.tables\n");
  const std::string saved = Path("r.ctb"), out = Path("out.txt");
  // .quit ends the shell, so the last select never runs, and the output ends with the help text's
  // .quit line.
  const ProgramRun run = Sql({}, ".read " + Path("script.sql") +
                                     "\n.schema\n.save R " + saved + " NONE\n.timer on\nselect A from R;\n"
                                     ".timer off\n.output " + out + "\nselect A + 1 from R;\n.output\n.mode json\n"
                                     "select A from R;\n.mode table\n.help\n.quit\nselect 1 from R;\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // Everything before the help text's ".tables " entry is compared. The select under .output is
  // missing from standard output because it went to out.txt.
  EXPECT_EQ(run.out.substr(0, run.out.find(".tables ")),
            "Rows affected: 0\nRows affected: 1\nR\n"
            "CREATE TABLE R (\n  A INTEGER\n);\n"
            "A\n-\n7\n"
            "{\"columns\":[{\"name\":\"A\",\"type\":\"INTEGER\"}],\"rows\":[[7]]}\n");
  EXPECT_TRUE(run.out.ends_with(".quit                        leave the shell\n")) << run.out;
  // .timer writes its timings to standard error.
  EXPECT_NE(run.err.find("Run Time: "), std::string::npos) << run.err;
  std::ifstream written(out);
  std::ostringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str(), "Expr1\n-----\n8\n");
  // The saved file loads in a new run, as an argument and by .load.
  EXPECT_EQ(Sql({"--csv", saved, "-c", "select A from R"}).out, "A\r\n7\r\n");
  EXPECT_EQ(Sql({"--csv", "-c", ".load " + saved, "-c", "select A from R"}).out, "A\r\n7\r\n");
  // .read of itself stops at a depth, with an error.
  WriteFile(Path("self.sql"), ".read " + Path("self.sql") + "\n");
  // A script that reads itself stops with an error once reads nest more than 16 deep, and the run
  // exits 1.
  const ProgramRun self = Sql({"-c", ".read " + Path("self.sql")});
  EXPECT_EQ(self.status, 1);
  EXPECT_NE(self.err.find("more than 16 deep"), std::string::npos) << self.err;
}

// ---- scripts/run

}  // namespace
}  // namespace zemlato::testing
