// The catalogue commands of zemlato-cli.
#include "tools/cli/CatalogueCommands.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/Catalogue.h"
#include "app/CatalogueCodes.h"
#include "app/ImportSummary.h"
#include "app/TitleDisplay.h"
#include "app/TitleDump.h"
#include "app/TitleView.h"
#include "kestrin/KestrinField.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "tools/ToolMessages.h"
#include "tools/cli/TerminalProgress.h"
#include "tools/shell/Csv.h"
#include "tools/shell/SqlShell.h"

namespace zemlato::cli {

namespace {

using json = nlohmann::ordered_json;

// What a command gets to work with.
struct Context {
  // Every command works on this one catalogue object, which RunCatalogueCommand builds; a command
  // that changes it is saved by the caller, not by the command.
  TCatalogue& catalogue;
  // These are the arguments after the command name; RunCatalogueCommand has already checked their
  // count against Command, so args[0] exists wherever a command's count is at least one.
  const std::vector<std::string>& args;
  // PrintGrid and the other commands test json before csv, so json wins when both are set.
  bool json;
  bool csv;
  // Only PrintGrid reads this flag, to echo the SQL it ran.
  bool verbose;
};

// Reports a failed command on standard error.
int Failed(const std::string& message) {
  // It returns kExitFailed so that a caller can write `return Failed(...)` in one step.
  std::fprintf(stderr, "zemlato-cli: %s\n", message.c_str());
  return kExitFailed;
}

// Prints one JSON object on its own line.
void PrintJson(const json& object) { std::cout << object.dump() << '\n'; }

// The rows of `grid` from its first: AID and the other columns as text,
// null for what a title does not have (CatalogueCellText), an empty Title
// as the catalogue keeps it elsewhere (TitleOf).
json GridRows(TCatalogue& catalogue, kestrin::TKestrinDataSetBase& grid) {
  // Walking from First moves the dataset's cursor, which is left at Eof afterwards.
  json rows = json::array();
  for (grid.First(); !grid.Eof(); grid.Next()) {
    json row = json::object();
    for (int32_t i = 0; i < grid.FieldCount(); ++i) {
      const kestrin::TKestrinField& field = grid.Fields(i);
      // AID stays a JSON number; every other column becomes a string or null.
      if (field.FieldName() == "AID") {
        row["AID"] = field.AsInteger();
      } else if (field.FieldName() == "Title" && field.IsNull()) {
        // The AID of the same row names the title, so a null Title cell still prints the title the
        // catalogue has for it.
        row["Title"] = platform::ShownUtf8(catalogue.TitleOf(grid.FieldByName("AID").AsInteger()));
      } else {
        // A nullopt from CatalogueCellText becomes JSON null, which ValueText then prints as an
        // empty field.
        const std::optional<std::string> text = CatalogueCellText(field.FieldName(), field.AsString());
        row[platform::ShownUtf8(field.FieldName())] =
            text ? json(platform::WideToUtf8(ShownCellValue(field.FieldName(), *text))) : json(nullptr);
      }
    }
    // ordered_json keeps keys in insertion order, so each row's values follow the grid's field
    // order; PrintCsv depends on this to line up with GridColumns.
    rows.push_back(std::move(row));
  }
  return rows;
}

// The column names of `grid`, as GridRows names them.
std::vector<std::string> GridColumns(kestrin::TKestrinDataSetBase& grid) {
  std::vector<std::string> names;
  // It uses the same ShownUtf8 of FieldName as the JSON keys of GridRows, so the CSV header
  // matches each row's values one for one.
  for (int32_t i = 0; i < grid.FieldCount(); ++i)
    names.push_back(platform::ShownUtf8(grid.Fields(i).FieldName()));
  return names;
}

// A value of GridRows as text; empty for null.
std::string ValueText(const json& value) {
  if (value.is_null()) return {};
  // Strings print without JSON quotes and other values print in their JSON form, so 42 gives "42"
  // and true gives "true".
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// The rows as CSV: a header record of `columns`, then a record a row.
void PrintCsv(const std::vector<std::string>& columns, const json& rows) {
  std::cout << kestrin::shell::CsvRecord(columns);
  for (const json& row : rows) {
    kestrin::shell::TCsvRecord record;
    // The items come in the row's insertion order, which is the header's column order.
    for (const auto& [name, value] : row.items()) record.push_back(ValueText(value));
    std::cout << kestrin::shell::CsvRecord(record);
  }
}

// The rows as text lines: the columns of each row separated by tabs.
void PrintRows(const json& rows) {
  // There is no header line, and a null value and an empty string both print as nothing between
  // the tabs.
  for (const json& row : rows) {
    bool first = true;
    for (const auto& [name, value] : row.items()) {
      std::cout << (first ? "" : "\t") << ValueText(value);
      first = false;
    }
    std::cout << '\n';
  }
}

// The rows of a grid: one JSON object with the SQL that ran, the rows and
// the status line; CSV of the rows; or the rows as text lines and the
// status line.  With --verbose the SQL also goes to standard error.
int PrintGrid(const Context& context, const std::string& sql, kestrin::TKestrinDataSetBase& grid,
              const std::optional<std::string>& status = std::nullopt) {
  if (context.verbose) std::cerr << platform::ShownUtf8(sql) << '\n';
  const std::vector<std::string> columns = GridColumns(grid);
  json rows = GridRows(context.catalogue, grid);
  // A JSON object carries the status line as a field; CSV leaves the status line out, since it is
  // not a record.
  if (context.json) {
    json object{{"sql", platform::ShownUtf8(sql)}, {"rows", rows}};
    if (status) object["status"] = platform::ShownUtf8(*status);
    PrintJson(object);
  } else if (context.csv) {
    PrintCsv(columns, rows);
  } else {
    PrintRows(rows);
    // The status comes after the rows, so a script reading tab lines must drop the last line when
    // a status is given.
    if (status) std::cout << platform::ShownUtf8(*status) << '\n';
  }
  return kExitDone;
}

int Find(const Context& context) {
  // The title index is built before the filter text is set and run, and TitleGrid then holds the
  // rows the filter keeps.
  context.catalogue.BuildTitleIndex();
  context.catalogue.SetQuickFilterText(platform::Utf8ToWide(context.args[0]));
  context.catalogue.RunQuickFilter();
  return PrintGrid(context, context.catalogue.TitleGridSqlText(), context.catalogue.TitleGrid());
}

// The genre number a "+L" or "-L" argument names: its letter (case
// matters: "A" is Action, "a" Game) or its name in any letter case.
std::optional<int> GenreNamed(std::string_view name) {
  // Letters are tried first and are case-sensitive, so a one-character name never reaches the name
  // comparison below.
  for (int number = 1; number <= kGenreCount; ++number)
    if (name.size() == 1 && name[0] == GenreLetter(number)) return number;
  for (int number = 1; number <= kGenreCount; ++number) {
    std::string_view genre = GenreName(number);
    if (genre.size() == name.size() &&
        std::equal(genre.begin(), genre.end(), name.begin(), [](char a, char b) {
          // The casts to unsigned char keep std::tolower away from negative char values, which it
          // does not accept; "aCtIoN" matches a genre named "Action".
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return number;
  }
  return std::nullopt;
}

int Genres(const Context& context) {
  TCatalogue& catalogue = context.catalogue;
  for (const std::string& arg : context.args) {
    // The size check makes a lone "+" or "-" a usage error, and substr(1) drops the sign before
    // the lookup.
    std::optional<int> number = arg.size() > 1 ? GenreNamed(std::string_view(arg).substr(1)) : std::nullopt;
    // A known genre with another leading sign, such as "*A", is rejected too.
    if (!number || (arg[0] != '+' && arg[0] != '-')) {
      std::fprintf(stderr, "zemlato-cli: genres takes +GENRE or -GENRE (a letter or a name), not '%s'\n",
                   arg.c_str());
      // Genres given earlier have already been clicked in memory, but this command does not save,
      // so nothing is kept.
      return kExitWrongUsage;
    }
    // With no arguments at all (the count is "at least 0") the list prints under the genre states
    // the catalogue already holds.
    const GenreState wanted = arg[0] == '+' ? GenreState::kInclude : GenreState::kExclude;
    // A label moves one state per click.
    while (catalogue.Genres().State(*number) != wanted) catalogue.ClickGenre(*number);
  }
  // The list is rebuilt once, after every label has reached its state.
  catalogue.RebuildCatalogueList();
  catalogue.CatalogueList().First();
  return PrintGrid(context, catalogue.Genres().Sql(), catalogue.CatalogueList(), catalogue.StatusLineText());
}

int Show(const Context& context) {
  int32_t aid = 0;
  try {
    // std::stoi takes a leading number and ignores what follows, so "12abc" gives 12; it throws
    // invalid_argument or out_of_range, and both are caught below.
    aid = std::stoi(context.args[0]);
  } catch (const std::exception&) {
    std::fprintf(stderr, "zemlato-cli: show needs a number, not '%s'\n", context.args[0].c_str());
    return kExitWrongUsage;
  }
  const TitleViewState view = context.catalogue.ShowTitle(aid);
  if (!view.found) return Failed("the catalogue has no title with AID " + std::to_string(aid));
  const TitleViewTexts& t = view.texts;
  // This array fixes the order in which the page address lines are printed.
  const std::pair<const char*, TitlePage> pages[] = {{"AniDB", TitlePage::kAniDb},
                                                     {"AnimeNfo", TitlePage::kAnimeNfo},
                                                     {"AnimePlanet", TitlePage::kAnimePlanet},
                                                     {"AnimeNewsNetwork", TitlePage::kAnimeNewsNetwork},
                                                     {"Partner", TitlePage::kPartnerSite}};
  // The AniDB page and the partner page are both addressed by the title's own AID; the other sites
  // use the identifiers from the view's texts.
  const std::map<TitlePage, int32_t> ids = {{TitlePage::kAniDb, aid},
                                            {TitlePage::kAnimeNfo, t.animenfo},
                                            {TitlePage::kAnimePlanet, t.animeplanet},
                                            {TitlePage::kAnimeNewsNetwork, t.ann},
                                            {TitlePage::kPartnerSite, aid}};
  // What the title does not have is null in JSON and empty in text.
  auto known = [](const std::string& text) { return text.empty() ? json(nullptr) : json(text); };
  // An identifier of zero or below means the title has none.
  auto knownId = [](int32_t id) { return id > 0 ? json(id) : json(nullptr); };
  // The fields are kept as name and value pairs in order, so the text output and the ordered JSON
  // object list them in the same sequence.
  json fields = json::array({
      json::array({"AID", aid}),
      json::array({"Title", platform::ShownUtf8(t.title)}),
      json::array({"Japanese", known(platform::WideToUtf8(t.japanese))}),
      json::array({"Synonyms", known(platform::ShownUtf8(t.synonyms))}),
      json::array({"Short", known(platform::ShownUtf8(t.shortNames))}),
      json::array({"Type", known(platform::ShownUtf8(t.typeName))}),
      json::array({"Episodes", known(platform::ShownUtf8(t.parts))}),
      json::array({"Year", known(platform::ShownUtf8(t.year))}),
      json::array({"Genres", known(platform::ShownUtf8(t.genres))}),
      json::array({"Rating", known(t.rating)}),
      json::array({"Picture", known(platform::ShownUtf8(t.pictureAddress))}),
      json::array({"Producer", known(platform::ShownUtf8(t.producer))}),
      json::array({"ANN", knownId(t.ann)}),
      json::array({"AnimeNfo", knownId(t.animenfo)}),
      json::array({"AnimePlanet", knownId(t.animeplanet)}),
  });
  for (const auto& [name, page] : pages)
    fields.push_back(json::array({std::string(name) + " page", known(TitlePageAddress(page, ids.at(page)))}));
  // The Offer line appears only for a title marked as offered.
  if (view.marks.offered) fields.push_back(json::array({"Offer", ToolText({MessageId::kOfferNote})}));
  fields.push_back(json::array({"Description", known(platform::ShownUtf8(t.description))}));
  if (context.json) {
    json object = json::object();
    for (const json& field : fields) object[field[0].get<std::string>()] = field[1];
    // inMyList is the opposite of canAdd: a title that cannot be added is taken to be already in
    // the list.
    object["inMyList"] = !view.marks.canAdd;
    PrintJson(object);
  } else {
    for (const json& field : fields) {
      const std::string value = field[1].is_null() ? std::string() : ValueText(field[1]);
      std::cout << field[0].get<std::string>() << ":" << (value.empty() ? "" : " ") << value << '\n';
    }
  }
  return kExitDone;
}

// Prints the parser's report lines and messages of one page.
json ReportLines(const CollectedReport& report) { return ReportLineTexts(report); }

void PrintMessages(const CollectedReport& report) {
  // Each message goes to standard error, apart from the report lines that go to standard output.
  for (const Message& message : report.messages)
    std::fprintf(stderr, "zemlato-cli: %s\n", ToolText(message).c_str());
}

int ImportPage(const Context& context) {
  CollectedReport report;
  const std::filesystem::path file = context.args[0];
  // The file is checked first, so a missing path fails before the catalogue is touched.
  if (!std::filesystem::is_regular_file(file)) return Failed("no such file: " + file.string());
  const bool stored = context.catalogue.ImportPage(file, report);
  // Messages are printed before the result, so they precede the report on a terminal.
  PrintMessages(report);
  if (context.json) {
    PrintJson({{"file", file.filename().string()}, {"stored", stored}, {"report", ReportLines(report)}});
  } else {
    for (const json& line : ReportLines(report)) std::cout << line.get<std::string>() << '\n';
    std::cout << (stored ? "stored" : "not stored: the page gives no title") << '\n';
  }
  // A page that stores no title exits as a failure, so RunCatalogueCommand does not save.
  return stored ? kExitDone : kExitFailed;
}

// Keeps only the parser's messages (the command prints a summary, not
// every page's report).
class MessagesOnly : public ParseReport {
 public:
  void BeginPage(std::string_view) override {}
  void AddLine(std::u16string_view, const ReportFont&) override {}
  void AddFinding(const Message&) override {}
  // Messages are printed as they arrive, while the page, line and finding calls above drop their
  // content.
  void ShowMessage(const Message& message) override {
    std::fprintf(stderr, "zemlato-cli: %s\n", ToolText(message).c_str());
  }
};

int ImportFolder(const Context& context) {
  if (!std::filesystem::is_directory(context.args[0])) return Failed("no such folder: " + context.args[0]);
  MessagesOnly report;
  FolderImport outcome;
  {
    // The progress object lives only inside this block, so it is gone before any summary line is
    // printed.
    TerminalProgress progress("import");
    // The empty braces pass a default-constructed third argument.
    outcome = context.catalogue.ImportFolder(context.args[0], report, {}, progress.Callback());
  }
  // A failed import is not saved: its summary would tell of titles the
  // catalogue does not keep.
  if (!outcome.error.empty()) return Failed("import stopped: " + platform::ShownUtf8(outcome.error));
  if (outcome.noPages) return Failed(context.args[0] + " holds no saved page");
  json summary = json::array();
  for (const std::string& line : outcome.summary) summary.push_back(platform::ShownUtf8(line));
  json untitled = json::array(), skipped = json::array();
  for (const std::string& name : outcome.untitled) untitled.push_back(platform::ShownUtf8(name));
  for (const SkippedEntry& entry : outcome.skipped)
    skipped.push_back({{"name", platform::WideToUtf8(platform::Utf8ToWide(entry.name))},
                       {"reason", ToolText(entry.reason)}});
  if (context.json) {
    json object{
        {"stored", outcome.stored}, {"summary", summary}, {"untitled", untitled}, {"skipped", skipped}};
    PrintJson(object);
  } else {
    // A failed import tells why on standard error, as every failure does.
    std::ostream& out = outcome.stored > 0 ? std::cout : std::cerr;
    // The longest texts; the pages without a title follow one by one.
    if (outcome.stored > 0)
      for (std::size_t i = 0; i + 1 < summary.size(); ++i) out << summary[i].get<std::string>() << '\n';
    for (const json& name : untitled)
      out << "no title: " << name.get<std::string>() << " is not a saved AniDB anime page\n";
    for (const json& entry : skipped)
      out << "skipped " << entry["name"].get<std::string>() << ": " << entry["reason"].get<std::string>() << '\n';
    // This closing count line is printed even when nothing was stored, in which case it goes to
    // standard error.
    out << "stored " << outcome.stored << " titles, " << untitled.size() << " pages without a title, "
        << skipped.size() << " entries skipped\n";
  }
  // A zero count exits as a failure, so the caller does not save even though lines were already
  // written.
  if (outcome.stored == 0) return Failed("nothing was imported from " + context.args[0]);
  return kExitDone;
}

int ImportTitles(const Context& context) {
  const std::filesystem::path file = context.args[0];
  if (!std::filesystem::is_regular_file(file)) return Failed("no such file: " + file.string());
  TitleDumpImport outcome;
  {
    // The dump and the progress line live only inside this block, so both are released before the
    // counts are printed.
    const TitleDump dump = ReadTitleDump(file);
    // A dump with no readable record fails before any import, and it reports how many lines were
    // malformed.
    if (dump.records.empty())
      return Failed(file.string() + " is not an AniDB title dump: no line reads AID|type|language|title (" +
                    std::to_string(dump.counts.malformed) + " lines do not)");
    TerminalProgress progress("import-titles");
    // The counts printed below come from the import's outcome, not from the dump read here.
    outcome = context.catalogue.ImportTitleDump(dump, progress.Callback());
  }
  if (context.json) {
    PrintJson({{"added", outcome.added},
               {"updated", outcome.updated},
               {"unchanged", outcome.unchanged},
               {"leftOut", outcome.dump.leftOut},
               {"malformed", outcome.dump.malformed}});
  } else {
    std::cout << "added " << outcome.added << ", updated " << outcome.updated << ", unchanged "
              << outcome.unchanged << ", titles left out " << outcome.dump.leftOut << ", malformed lines "
              << outcome.dump.malformed << '\n';
  }
  return kExitDone;
}

int Sql(const Context& context) {
  // The index is built before the shell runs, as Find does before filtering.
  context.catalogue.BuildTitleIndex();
  kestrin::shell::TShellOptions options;
  // The mode follows the same precedence as PrintGrid: JSON, then CSV, then a table.
  options.Mode = context.json  ? kestrin::shell::TOutputMode::Json
                 : context.csv ? kestrin::shell::TOutputMode::Csv
                               : kestrin::shell::TOutputMode::Table;
  kestrin::shell::TSqlShell shell(options, std::cout, std::cerr);
  shell.RunText(context.args[0]);
  // The exit status comes from the shell's own failure flag, not from RunText.
  return shell.Failed() ? kExitFailed : kExitDone;
}

int Clear(const Context& context) {
  // This clears the tables in memory; they reach disk through the save that RunCatalogueCommand
  // makes, since this command's `changes` is true.
  context.catalogue.ClearTables();
  if (context.json)
    PrintJson({{"cleared", true}});
  else
    std::cout << "catalogue cleared\n";
  return kExitDone;
}

struct Command {
  std::size_t arguments;  // exactly this many, or at least when `more`
  // When true, `arguments` is a minimum rather than an exact count.
  bool more;
  bool changes;  // saves the catalogue before it returns
  // It receives the Context and returns one of the kExit codes; only kExitDone lets a changing
  // command be saved.
  std::function<int(const Context&)> run;
};

const std::map<std::string, Command>& Commands() {
  // The table is built once, on first use, and shared by IsCatalogueCommand and
  // RunCatalogueCommand.
  static const std::map<std::string, Command> commands = {
      {"import", {1, false, true, ImportFolder}}, {"import-page", {1, false, true, ImportPage}},
      {"find", {1, false, false, Find}},          {"genres", {0, true, false, Genres}},
      {"show", {1, false, false, Show}},          {"sql", {1, false, false, Sql}},
      {"clear", {0, false, true, Clear}},         {"import-titles", {1, false, true, ImportTitles}},
  };
  return commands;
}

}  // namespace

bool IsCatalogueCommand(const std::string& command) { return Commands().contains(command); }

std::vector<std::string> ReportLineTexts(const CollectedReport& report) {
  std::vector<std::string> lines;
  for (const CollectedReport::Line& line : report.lines)
    lines.push_back(line.finding ? ToolText(*line.finding) : platform::WideToUtf8(line.text));
  return lines;
}

int RequireDataFolder(const CommandOptions& options) {
  // It returns kExitDone when the folder exists and otherwise reports a failure with a hint.
  if (std::filesystem::is_directory(options.dataFolder)) return kExitDone;
  return Failed("no catalogue folder " + options.dataFolder.string() +
                " (import titles first, or name the folder with --data DIR)");
}

int RunCatalogueCommand(const std::string& command, const std::vector<std::string>& args,
                        const CommandOptions& options) {
  const Command& chosen = Commands().at(command);
  // With more set, "genres" accepts zero or more arguments; every other command needs its exact
  // count.
  if (chosen.more ? args.size() < chosen.arguments : args.size() != chosen.arguments) {
    std::fprintf(stderr, "zemlato-cli: wrong arguments for %s (try --help)\n", command.c_str());
    return kExitWrongUsage;
  }
  if (!chosen.changes && RequireDataFolder(options) != kExitDone) return kExitFailed;
  try {
    // The constructor may throw, and both catch blocks below turn that into a failure line.
    TCatalogue catalogue(options.dataFolder);
    // A command that only reads continues over whatever did load after this warning.
    if (!catalogue.StartupError().empty()) {
      std::fprintf(stderr, "zemlato-cli: cannot load the catalogue from %s: %s\n",
                   catalogue.DataFolder().c_str(), platform::ShownUtf8(catalogue.StartupError()).c_str());
      // Saving now would replace the damaged files with a catalogue that
      // lacks everything they held.
      if (chosen.changes) {
        std::fprintf(stderr, "zemlato-cli: %s changes nothing while the table files do not load\n",
                     command.c_str());
        return kExitFailed;
      }
    }
    // What a command that saves prints waits for the save: a save that
    // fails must not follow a line that tells of success.
    std::ostringstream held;
    // If run or SaveTables throws, this destructor gives std::cout its own buffer back, and the
    // held text is dropped with `held`.
    struct Held {
      std::streambuf* kept;
      ~Held() {
        if (kept) std::cout.rdbuf(kept);
      }
    } hold{chosen.changes ? std::cout.rdbuf(held.rdbuf()) : nullptr};
    const int status = chosen.run(Context{catalogue, args, options.json, options.csv, options.verbose});
    // Saving happens only after a successful run, so a failed import leaves the files on disk as
    // they were.
    if (chosen.changes && status == kExitDone) {
      // A command that saves makes the data folder it saves into.
      std::filesystem::create_directories(options.dataFolder);
      catalogue.SaveTables();
    }
    // The buffer is restored first and kept is cleared, so the destructor does nothing; the held
    // text then goes to the real output.
    if (hold.kept) std::cout.rdbuf(std::exchange(hold.kept, nullptr));
    // For a command that does not save, held is empty and this prints nothing.
    std::cout << held.str();
    return status;
  } catch (const AppError& error) {
    // AppError carries a Message, which is printed in the tools' words rather than through what().
    return Failed(ToolText(error.Content()));
  } catch (const std::exception& error) {
    return Failed(platform::ShownUtf8(error.what()));
  }
}

}  // namespace zemlato::cli
