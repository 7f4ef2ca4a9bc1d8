// The personal-list and partner-site commands of zemlato-cli.
#include "tools/cli/MyListCommands.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "app/Catalogue.h"
#include "app/EngineTitleQueries.h"
#include "app/IdListImport.h"
#include "app/ListExport.h"
#include "app/MyListAdditions.h"
#include "app/MyListLine.h"
#include "app/PersonalList.h"
#include "app/Recognition.h"
#include "app/RecognitionWorkbench.h"
#include "app/SiteListRequest.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "tools/ToolMessages.h"
#include "tools/cli/RecognitionResume.h"
#include "tools/shell/Csv.h"
#include "tools/shell/ShellResult.h"

namespace zemlato::cli {
namespace {

using json = nlohmann::ordered_json;

// Converts each stored line to UTF-8 with ShownUtf8 and collects the results in a JSON array. The
// --json outputs below use this form for memo and export lines.
json Utf8Lines(const std::vector<std::string>& lines) {
  json array = json::array();
  for (const std::string& line : lines) array.push_back(platform::ShownUtf8(line));
  return array;
}

// Text-mode counterpart of Utf8Lines: each line is converted to UTF-8 and ended with '\n'.
void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::cout << platform::ShownUtf8(line) << '\n';
}

// The progress display of the command line: nothing is shown.
class QuietProgress : public IProgressDisplay {
 public:
  // Every hook is empty, so the shared workbench code can report progress without any window.
  // Recognise and Sites pass this in where a display is required.
  void SetText(const Message&) override {}
  void Show() override {}
  void ProcessPendingEvents() override {}
  void Hide() override {}
};

// The catalogue with its personal list loaded from the data folder.
struct ListContext {
  // Constructing the catalogue loads it from the data folder. A non-empty StartupError becomes an
  // AppError, which RunMyListCommand reports with exit status 1, so no command runs on a catalogue
  // that failed to load.
  explicit ListContext(const CommandOptions& options)
      : catalogue(options.dataFolder), file(options.dataFolder / kMyListFileName) {
    if (!catalogue.StartupError().empty())
      throw AppError(MessageId::kCannotLoadCatalogue, {platform::ShownUtf8(catalogue.StartupError())});
  }
  // Loads the list saved in the data folder ("Load").
  void LoadList() { list.Load(file); }

  // Member order matters: `list` is initialised from catalogue.MyList() and MyListAids(), so
  // `catalogue` must be declared, and therefore constructed, before it.
  TCatalogue catalogue;
  std::filesystem::path file;
  PersonalList list{catalogue.MyList(), catalogue.MyListAids()};
  // The title queries handed to the import, recognition and export routines.
  EngineTitleQueries queries;
};

// The lines of a UTF-8 text file as memo lines.
std::vector<std::string> ReadMemoFile(const std::filesystem::path& file) {
  // Binary mode keeps the bytes unchanged. The whole file is converted from UTF-8 to the stored
  // encoding before SplitMemoText splits it into lines.
  std::ifstream in(file, std::ios::binary);
  // An unreadable or missing file throws here, before anything in the data folder is loaded.
  if (!in) throw AppError(MessageId::kCannotRead, {file.string()});
  std::ostringstream text;
  text << in.rdbuf();
  return SplitMemoText(platform::Utf8ToStored(text.str()).bytes);
}

// The two --keep flags may stand anywhere among the arguments, and each one clears one of the
// import's removal boxes. Every other argument counts as a file, so "a.txt --keep-added" and
// "--keep-added a.txt" are the same.
int ImportIds(IdKind kind, const std::vector<std::string>& args, const CommandOptions& options) {
  IdImportOptions boxes;
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    if (arg == "--keep-added")
      boxes.removeAdded = false;
    else if (arg == "--keep-listed")
      boxes.removeListed = false;
    else
      files.push_back(arg);
  }
  // No file, or two or more (for instance a stray extra word), is a usage error.
  if (files.size() != 1) {
    std::fprintf(stderr, "zemlato-cli: mylist import-%s needs one FILE (try --help)\n",
                 kind == IdKind::AniDB ? "anidb" : "animenfo");
    return kExitWrongUsage;
  }
  // The file is read before ListContext loads the catalogue, so a missing file fails without
  // loading it.
  MemoLines memo(ReadMemoFile(files[0]));
  ListContext context(options);
  context.LoadList();
  // The count taken before the import gives the JSON "added" value: 40 AIDs before and 43 after
  // gives "added": 3.
  const std::size_t before = context.list.Aids().size();
  ImportIdList(kind, memo, context.queries, context.list, boxes);
  // The list is saved before anything is printed. A failed save throws, so nothing is printed and
  // the exit status is 1.
  context.list.Save(context.file);
  if (options.json) {
    std::cout << json{{"added", context.list.Aids().size() - before}, {"memo", Utf8Lines(memo.Lines())}}.dump()
              << '\n';
  } else {
    // Without --json only the memo lines are printed, as ImportIdList left them.
    PrintLines(memo.Lines());
  }
  return kExitDone;
}

int AddTitle(const std::vector<std::string>& args, const CommandOptions& options) {
  // Text that is not wholly a number leaves aid at 0. For example, stol stops after two characters
  // of "12x", so `used` is 2 and the argument is refused. Text that stol cannot read or that is
  // out of range throws, and that is caught the same way.
  int32_t aid = 0;
  try {
    std::size_t used = 0;
    aid = args.size() == 1 ? static_cast<int32_t>(std::stol(args[0], &used)) : 0;
    if (used != args[0].size()) aid = 0;
  } catch (const std::exception&) {
    aid = 0;
  }
  // Zero and negative AIDs get the same usage error as unreadable text.
  if (aid < 1) {
    std::fprintf(stderr, "zemlato-cli: mylist add needs one AID of 1 or more (try --help)\n");
    return kExitWrongUsage;
  }
  ListContext context(options);
  context.LoadList();
  // An unknown AID is a failure rather than wrong usage, and the list is not saved.
  if (!context.catalogue.ShowTitle(aid).found) {
    std::fprintf(stderr, "zemlato-cli: the catalogue has no title with AID %d\n", aid);
    return kExitFailed;
  }
  // As the quick filter's "Добавить!": a listed title is only shown.
  const std::optional<std::string> line = AddShownTitle(context.catalogue, aid).line;
  // No line means the title was already listed, so there is nothing to save and the list file is
  // left untouched.
  if (line) context.list.Save(context.file);
  if (options.json) {
    std::cout << json{{"AID", aid},
                      {"added", line.has_value()},
                      {"line", line ? platform::ShownUtf8(*line) : ""}}
                     .dump()
              << '\n';
  } else {
    // An already-listed title still ends with exit status 0.
    std::cout << (line ? platform::ShownUtf8(*line) : "already listed: " + std::to_string(aid)) << '\n';
  }
  return kExitDone;
}

// The run that Ctrl-C stops.
std::atomic<bool>* stopFlag = nullptr;

// The signal handler only stores to the atomic flag that the run reads through
// state.StopRequested. While stopFlag is null it does nothing.
extern "C" void RequestStop(int) {
  if (stopFlag) stopFlag->store(true);
}

// What recognition made of one line: the step, the title or the ranked
// candidates, and what was read from the line.
json RecognisedJson(const RecognisedLine& line) {
  // The reading is built first with an empty "titles" array, which the next loop fills with each
  // read name's written form.
  json read{{"titles", json::array()},
            {"type", line.reading.type},
            {"number", line.reading.number},
            {"year", line.reading.year},
            {"group", platform::ShownUtf8(line.reading.group)},
            {"episodes", platform::ShownUtf8(line.reading.episodes)}};
  for (const ReadName& name : line.reading.names) read["titles"].push_back(platform::ShownUtf8(name.written));
  json candidates = json::array();
  for (const ScoredTitle& candidate : line.candidates)
    candidates.push_back({{"AID", candidate.aid},
                          {"name", platform::ShownUtf8(candidate.name)},
                          {"score", std::stoi(ScorePercent(candidate.score))}});
  // An AID of 0, meaning no title was decided, is written as JSON null.
  return {{"line", line.index},       {"step", line.step},        {"AID", line.aid ? json(line.aid) : json()},
          {"candidates", candidates}, {"read", std::move(read)}};
}

int Recognise(const std::vector<std::string>& args, const CommandOptions& options) {
  std::vector<std::string> separators;
  std::vector<std::string> files;
  bool explain = false;
  // --separator takes the next argument as its text, converted to the stored encoding. It may be
  // given several times, and each use adds one separator.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--explain") {
      explain = true;
    } else if (args[i] == "--separator") {
      // A --separator given as the last argument has no text to take.
      if (i + 1 == args.size()) {
        std::fprintf(stderr, "zemlato-cli: --separator needs a TEXT\n");
        return kExitWrongUsage;
      }
      separators.push_back(platform::Utf8ToStored(args[++i]).bytes);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 1) {
    std::fprintf(stderr, "zemlato-cli: mylist recognise needs one FILE (try --help)\n");
    return kExitWrongUsage;
  }
  // The absolute, normalised path identifies the input in the resume file, so "./list.txt" and
  // "list.txt" given from the same folder resume the same run.
  const std::string source = std::filesystem::absolute(files[0]).lexically_normal().string();
  ListContext context(options);
  // The title index comes first: building it empties the personal list.
  context.catalogue.BuildTitleIndex();
  context.LoadList();

  const std::filesystem::path resumeFile = options.dataFolder / kResumeFileName;
  RecognitionState state;
  MemoLines memo;
  // A stopped run resumes only for the same source path. Another file, or no usable resume file,
  // starts from the input file's text, and at the end of this run the resume file is either
  // overwritten or removed.
  if (std::optional<StoppedRun> stopped = LoadStoppedRun(resumeFile); stopped && stopped->source == source) {
    // The memo comes from the resume file, not the input file, so lines already done keep their
    // result columns.
    memo.Assign(std::move(stopped->memo));
    state.ResumeLine = stopped->resumeLine;
    state.DoneLines = stopped->doneLines;
    state.TotalLines = stopped->totalLines;
  } else {
    memo.Assign(ReadMemoFile(files[0]));
  }

  QuietProgress progress;
  // The flag must point at this run's state before the handler is installed, so a Ctrl-C pressed
  // at once is not lost.
  stopFlag = &state.StopRequested;
  // The previous handler is kept and restored on both paths below.
  auto previous = std::signal(SIGINT, RequestStop);
  bool complete = false;
  std::vector<RecognisedLine> outcomes;
  try {
    complete = RecogniseInPlace(memo, separators, context.queries, context.list, state, progress,
                                [&](const RecognisedLine& line) { outcomes.push_back(line); });
  } catch (...) {
    std::signal(SIGINT, previous);
    stopFlag = nullptr;
    throw;
  }
  std::signal(SIGINT, previous);
  stopFlag = nullptr;

  // The list is saved whether or not the run completed, so titles added before Ctrl-C are kept.
  context.list.Save(context.file);
  std::vector<std::string> done = memo.Lines();
  if (complete) {
    std::error_code ignored;
    // A completed run's resume file is removed, and a failure to remove it is ignored.
    std::filesystem::remove(resumeFile, ignored);
  } else {
    // A stopped run keeps the whole memo, untouched lines included, so the next run continues from
    // ResumeLine.
    SaveStoppedRun(resumeFile, {source, state.ResumeLine, state.DoneLines, state.TotalLines, memo.Lines()});
    done.resize(state.ResumeLine);
  }
  if (options.json) {
    json object{{"complete", complete}, {"lines", Utf8Lines(done)}, {"results", json::array()}};
    for (const RecognisedLine& line : outcomes) object["results"].push_back(RecognisedJson(line));
    // "resumeLine" is present only for a stopped run.
    if (!complete) object["resumeLine"] = state.ResumeLine;
    std::cout << object.dump() << '\n';
  } else {
    // With --explain each line recognised in this run is followed by what
    // was read from it and which step decided.
    std::size_t next = 0;
    // One cursor, `next`, walks through `outcomes` alongside the lines and prints every outcome
    // whose index equals the current line.
    for (std::size_t i = 0; i < done.size(); ++i) {
      std::cout << platform::ShownUtf8(done[i]) << '\n';
      for (; explain && next < outcomes.size() && outcomes[next].index == i; ++next)
        std::cout << "  " << platform::ShownUtf8(ExplainText(outcomes[next])) << '\n';
    }
    // The stop message goes to standard error, so standard output holds only memo lines.
    if (!complete)
      std::fprintf(stderr, "zemlato-cli: stopped after %zu of %zu lines; run the same command again to go on\n",
                   state.ResumeLine, memo.Count());
  }
  // Exit status 3 tells a script that the run stopped and can be resumed.
  return complete ? kExitDone : kExitStopped;
}

// The fields of a tab-separated line.
kestrin::shell::TCsvRecord TabFields(const std::string& line) {
  kestrin::shell::TCsvRecord fields;
  std::size_t start = 0;
  // Each tab ends a field, and the last field is taken after the loop. So "a\t\tb" gives "a", ""
  // and "b", and a line without tabs is a single field.
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

// The export lines; with --csv each line's tab-separated columns as a CSV
// record (no header: a pasted line keeps the columns it came with).
int Export(const CommandOptions& options) {
  ListContext context(options);
  context.LoadList();
  const std::vector<std::string> lines = ExportLines(context.list.Rows(), context.queries);
  if (options.json) {
    std::cout << json{{"lines", Utf8Lines(lines)}}.dump() << '\n';
  } else if (options.csv) {
    for (const std::string& line : lines)
      std::cout << kestrin::shell::CsvRecord(TabFields(platform::ShownUtf8(line)));
  } else {
    PrintLines(lines);
  }
  return kExitDone;
}

// The rows as a table "AID | Comment" with a header, a CSV with the same
// header, or a JSON array of {"AID", "Comment"} objects.
int Show(const CommandOptions& options) {
  ListContext context(options);
  context.LoadList();
  const std::vector<MyListRow> rows = context.list.Rows();
  if (options.json) {
    json array = json::array();
    for (const MyListRow& row : rows)
      array.push_back({{"AID", row.AID}, {"Comment", platform::ShownUtf8(row.Comment)}});
    std::cout << array.dump() << '\n';
  } else if (options.csv) {
    std::cout << kestrin::shell::CsvRecord({"AID", "Comment"});
    for (const MyListRow& row : rows)
      std::cout << kestrin::shell::CsvRecord({std::to_string(row.AID), platform::ShownUtf8(row.Comment)});
  } else {
    std::vector<std::vector<std::string>> table = {{"AID", "Comment"}};
    for (const MyListRow& row : rows) {
      // Only the table passes the comment through WithoutEscapedEnd; the JSON and CSV outputs keep
      // row.Comment whole.
      table.push_back({std::to_string(row.AID), platform::ShownUtf8(WithoutEscapedEnd(row.Comment))});
    }
    kestrin::shell::PrintTable(table, std::cout);
  }
  return kExitDone;
}

int MyList(const std::vector<std::string>& args, const CommandOptions& options) {
  // The first argument picks the subcommand and the rest go to it. With no arguments the name is
  // empty, which leads to the unknown-command message.
  const std::string sub = args.empty() ? "" : args[0];
  const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (sub == "import-anidb") return ImportIds(IdKind::AniDB, rest, options);
  if (sub == "import-animenfo") return ImportIds(IdKind::AnimeNfo, rest, options);
  if (sub == "add") return AddTitle(rest, options);
  if (sub == "recognise") return Recognise(rest, options);
  // export and show take no arguments; given any, they fall through to the unknown-command
  // message.
  if (sub == "export" && rest.empty()) return Export(options);
  if (sub == "show" && rest.empty()) return Show(options);
  std::fprintf(stderr, "zemlato-cli: unknown mylist command '%s' (try --help)\n", sub.c_str());
  return kExitWrongUsage;
}

int Sites(const std::vector<std::string>& args, const CommandOptions& options) {
  SiteListSettings settings;
  // The value is split at its last colon, so "host:8080" gives host "host" and port text "8080".
  // Without a colon the whole text is the host and the port text is empty.
  if (args.size() == 2 && args[0] == "--proxy") {
    const std::size_t colon = args[1].rfind(':');
    settings.proxyHost = args[1].substr(0, colon);
    settings.proxyPortText = colon == std::string::npos ? "" : args[1].substr(colon + 1);
  } else if (!args.empty()) {
    std::fprintf(stderr, "zemlato-cli: sites takes only --proxy HOST:PORT (try --help)\n");
    return kExitWrongUsage;
  }
  AidList downloadable;
  QuietProgress progress;
  // The exchange's failures throw and end the command (RunMyListCommand).
  const SiteListAnswer answer = RerequestSiteList(settings, downloadable, progress);
  // When the answer has a report, it is printed in place of the raw reply.
  const std::string memo = answer.report ? ToolText(*answer.report) : platform::ShownUtf8(answer.reply);
  if (options.json) {
    std::cout << json{{"memo", memo}, {"aids", downloadable}}.dump() << '\n';
  } else {
    std::cout << memo << '\n';
    // After the memo, each downloadable AID is printed on its own line.
    for (int32_t aid : downloadable) std::cout << aid << '\n';
  }
  return kExitDone;
}

}  // namespace

bool IsMyListCommand(const std::string& command) { return command == "mylist" || command == "sites"; }

int RunMyListCommand(const std::string& command, const std::vector<std::string>& args,
                     const CommandOptions& options) {
  try {
    // sites is dispatched before the data-folder check because it does not use the catalogue.
    if (command == "sites") return Sites(args, options);
    // The personal list names titles of a catalogue, so it needs one.
    if (RequireDataFolder(options) != kExitDone) return kExitFailed;
    return MyList(args, options);
  } catch (const AppError& error) {
    std::fprintf(stderr, "zemlato-cli: %s\n", ToolText(error.Content()).c_str());
    return kExitFailed;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zemlato-cli: %s\n", platform::ShownUtf8(error.what()).c_str());
    return kExitFailed;
  }
}

}  // namespace zemlato::cli
