// The catalogue as one object, without windows: it owns what the main
// window owns — the catalogue tables, the queries behind the title
// grid, the names grid, the catalogue list and the title-index build, the
// batch move, the data folder and its file names, and the two AID lists —
// and offers one operation per handler of the window.  Each operation
// leaves the SQL texts, field texts, label states and colours that the
// window shows; the window binds its grids to the datasets exposed here.
//
// The tables live in the engine's in-memory database "MEMORY" under their
// catalogue names, so one catalogue exists in a process at a time.  The
// operations are defined in files by concern: CatalogueTables.cpp (start-up,
// save, load, clear), CatalogueImport.cpp (page and folder import),
// CatalogueTitles.cpp (title index, quick filter, manual SQL, names),
// CatalogueGenres.cpp (genre filter, catalogue list, status line),
// CatalogueTitleView.cpp (title view, addition to the personal list),
// CatalogueTitleDump.cpp (filling the catalogue from the title dump),
// CatalogueChanges.cpp (unsaved changes, the personal list's file, titles
// by AID).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/AidMarks.h"
#include "app/AnimeInfoRow.h"
#include "app/CatalogueCodes.h"
#include "app/CatalogueSchema.h"
#include "app/CatalogueTimer.h"
#include "app/Colours.h"
#include "app/GenreFilter.h"
#include "app/Markup.h"
#include "app/Messages.h"
#include "app/ParseReport.h"
#include "app/Progress.h"
#include "app/RecordNames.h"
#include "app/TitleDump.h"
#include "app/TitleView.h"
#include "kestrin/KestrinBatchMove.h"
#include "kestrin/KestrinQuery.h"
#include "kestrin/KestrinTable.h"
#include "platform/StoredText.h"

namespace zemlato {

// What the window supplies; anything left null is replaced by a stand-in
// that shows nothing and never fires (the command-line tool, tests).
struct CatalogueWindow {
  IProgressDisplay* progress = nullptr;
  ICatalogueTimer* titleIndexTimer = nullptr;   // fires BuildTitleIndex
  ICatalogueTimer* quickFilterTimer = nullptr;  // fires RunQuickFilter
  ICatalogueTimer* recordNamesTimer = nullptr;  // fires LoadRecordNames
};

// The largest file the folder import reads as a page; saved pages are a few
// tens of kilobytes.
inline constexpr std::uintmax_t kMaxPageFileBytes = std::uintmax_t{16} << 20;

// A folder entry the import passed by without reading it as a page.
struct SkippedEntry {
  std::string name;    // the entry's name as the file system gives it
  Message reason;      // why
};

// What a folder import did.
struct FolderImport {
  bool noPages = false;               // no entry matched "*.htm*" (kNoPages)
  std::size_t stored = 0;             // pages stored into AnimeInfo and AnimeDesc
  std::vector<std::string> untitled;  // names of pages that gave no title
  std::vector<SkippedEntry> skipped;  // entries not read (and unreadable files)
  std::vector<std::string> summary;   // the four report lines (ImportSummary)
  // The error that ended the import early (a title already in the
  // catalogue); empty when it ran to the end.  Titles stored before stay.
  std::string error;
};

// Called after each entry of a folder import with the entries done and the
// total; the window lets pending events run, the command line draws a line.
using ImportProgress = std::function<void(std::size_t done, std::size_t total)>;

// What filling the catalogue from the title dump did.
struct TitleDumpImport {
  std::size_t added = 0;      // AIDs new to the catalogue
  std::size_t updated = 0;    // AIDs present that gained empty texts
  std::size_t unchanged = 0;  // AIDs present that gained nothing
  TitleDumpCounts dump;       // what the dump itself held (leftOut: titles left out)
};

// One table file a save wrote, and how many rows it holds.
struct SavedTable {
  std::filesystem::path file;
  std::size_t rows = 0;
};

// Whether the title-index build recreates MyList empty (the start-up
// build) or keeps the personal list as it is (a rebuild after an import).
enum class MyListAtIndexBuild { kRecreate, kKeep };

// What the title view shows when its AID changes.
struct TitleViewState {
  int32_t aniDbId = 0;   // the AniDB id field: the AID as given
  bool shown = false;    // false: the AID was below 1 and the view keeps its old texts
  bool found = false;    // the catalogue has a title of this AID
  TitleMarks marks;      // partner-site and personal-list marks
  TitleViewTexts texts;  // every text of the view
};

class TCatalogue {
 public:
  // Start-up: declares the tables and opens them empty, gives the
  // queries their first SQL, takes `dataFolder` as the data folder, loads
  // the catalogue from its table files when they exist ("LoadTable"),
  // recreates AnimeTitlesTemp empty and enables the title-index timer.
  // A table file that cannot be loaded does not stop the start: both
  // tables stay empty and usable, the file is left as it is, and
  // StartupError() tells what happened.
  explicit TCatalogue(const std::filesystem::path& dataFolder, CatalogueWindow window = {});
  // Closes every component and drops the tables from the memory database.
  ~TCatalogue();
  TCatalogue(const TCatalogue&) = delete;
  TCatalogue& operator=(const TCatalogue&) = delete;

  // The message of the error that loading the table files gave at start-up
  // (engine text, Windows-1251); empty when they loaded or were missing.
  const std::string& StartupError() const { return startupError_; }

  // ---- Global state.
  // The data folder as text, ending in the folder separator.
  const std::string& DataFolder() const { return dataFolder_; }
  const std::filesystem::path& InfoFileName() const { return infoFileName_; }
  const std::filesystem::path& DescFileName() const { return descFileName_; }
  const std::filesystem::path& NamesFileName() const { return namesFileName_; }
  // The AIDs the partner site offers, and the AIDs in the personal list.
  AidList& DownloadableAids() { return downloadableAids_; }
  AidList& MyListAids() { return myListAids_; }

  // ---- Components, for grids and the personal list.
  kestrin::TKestrinTable& AnimeInfo() { return *tables_[0]; }
  kestrin::TKestrinTable& AnimeDesc() { return *tables_[1]; }
  kestrin::TKestrinTable& AnimeTitles() { return *tables_[2]; }
  kestrin::TKestrinTable& AnimeTitlesTemp() { return *tables_[3]; }
  kestrin::TKestrinTable& MyList() { return *tables_[4]; }
  // The names that do not fit AnimeInfo's fields (CatalogueSchema.h).
  kestrin::TKestrinTable& AnimeNames() { return *tables_[5]; }
  // The queries behind the title grid (quick filter and its SQL field), the
  // names grid of the current title, the catalogue list (genre filter) and
  // the index tab's working grid (its manual SQL).
  kestrin::TKestrinQuery& TitleGrid() { return titleGrid_; }
  kestrin::TKestrinQuery& NamesGrid() { return namesGrid_; }
  kestrin::TKestrinQuery& CatalogueList() { return catalogueList_; }
  kestrin::TKestrinQuery& TempGrid() { return tempGrid_; }
  kestrin::TKestrinBatchMove& BatchMove() { return batchMove_; }

  // ---- Whole catalogue.
  // The engine refuses these while a query holds a cursor on the table, so
  // each closes and unprepares every query first and runs the ones that
  // were open again afterwards (ReleasedQueries.h): an open grid shows the
  // changed tables.
  // "SaveTable": AnimeInfo, AnimeNames and AnimeDesc to their files (ZLIB
  // level 9), then the catalogue list is read again; behind the progress
  // display.  Each file is replaced only once it is complete.  Returns what
  // was written: AnimeInfo, AnimeDesc, AnimeNames.
  std::array<SavedTable, 3> SaveTables();
  // "LoadTable": AnimeInfo from its file when it exists, with AnimeNames
  // from its file when that exists (else recreated empty: a catalogue saved
  // before names were kept apart), then AnimeDesc from its file and the
  // catalogue list read again when that exists too.  Engine errors escape;
  // the table involved is then left closed.
  void LoadTables();
  // "ClearTable": AnimeInfo, AnimeNames and AnimeDesc recreated empty;
  // nothing saved.
  void ClearTables();

  // ---- Title index and quick filter.
  // The title-index build, the title-index timer's work: MyList recreated
  // empty (unless `myList` keeps it), AnimeTitles recreated with every name
  // of every title whose main title is longer than one character
  // (TitleIndexRows, with the names of AnimeNames), the working copy
  // AnimeTitlesTemp with the rows whose name is longer than one character
  // and their search keys; both sized to the longest name, so no name is
  // cut.  Then the title grid runs again.
  void BuildTitleIndex(MyListAtIndexBuild myList = MyListAtIndexBuild::kRecreate);
  // The quick-filter field's text changed: keeps it and restarts the
  // quick-filter timer.
  void SetQuickFilterText(std::u16string text);
  const std::u16string& QuickFilterText() const { return quickFilterText_; }
  // The quick filter, the quick-filter timer's work: disables its timer,
  // puts QuickFilterSql of the text into the title grid's SQL field and
  // runs it.
  void RunQuickFilter();
  // The title grid's SQL field: what it last ran, or the user's text.
  const std::string& TitleGridSqlText() const { return titleGridSqlText_; }
  void SetTitleGridSqlText(std::string sql) { titleGridSqlText_ = std::move(sql); }
  // "SQL" beside it: runs the field's text in the title grid.
  void RunTitleGridSql();
  // The manual SQL field of the index tab, and its "SQL" button
  // that runs it in the temporary grid.
  const std::string& TempSqlText() const { return tempSqlText_; }
  void SetTempSqlText(std::string sql) { tempSqlText_ = std::move(sql); }
  void RunTempSql();
  // The title grid's current row changed: the catalogue list moves to its
  // AID when open (locate errors are ignored).
  void FollowTitleGrid();
  // The AID of the title grid's current row (its double clicks show it).
  int32_t TitleGridAid();
  // The current AnimeInfo record changed: restarts the names timer.
  void CurrentRecordChanged();
  // The names timer's work: the names grid lists every name of the
  // current AnimeInfo record from AnimeTitles; errors are ignored.
  void LoadRecordNames();
  // The two forms of the names grid's current name.
  NameForms CurrentNameForms();

  // ---- Genre filter and catalogue list.
  const GenreFilter& Genres() const { return genres_; }
  // A click on the label of genre `number`: its state advances and the
  // list is rebuilt.  Returns the new state.
  GenreState ClickGenre(int number);
  // "!": the catalogue list runs GenreFilter::Sql().
  void RebuildCatalogueList();
  // The colours of the 38 genre labels for the catalogue list's current
  // row (index 0 is genre 1).
  std::array<Colour, kGenreCount> GenreLabelColours();
  // The status line for the catalogue list's current row; nothing when
  // there is no row or its AID is not in AnimeInfo (the line keeps its text).
  std::optional<std::string> StatusLineText();
  // The AID of the catalogue list's current row (its double click shows it).
  int32_t CatalogueListAid();
  // The background of a title-list row for `aid` (nothing: the grid's own).
  std::optional<Colour> RowColour(int32_t aid, bool selected) const;

  // ---- Title view.
  // Everything the title view shows for `aid` when its AID field changes,
  // its synonyms followed by the names kept in AnimeNames.  Leaves the title current in
  // AnimeInfo when found; only a title found and not yet listed can be
  // added (marks.canAdd).
  TitleViewState ShowTitle(int32_t aid);
  // "Добавить!": adds `aid` to the personal list with its export line built
  // from the title, and to MyListAids.  Returns the line added; nothing
  // (and nothing added) when the catalogue has no title `aid`.
  std::optional<std::string> AddTitleToMyList(int32_t aid);

  // ---- Unsaved changes and the personal list's file.
  // AnimeInfo or AnimeDesc changed since they were last loaded or saved:
  // a row posted or deleted through their components, "ClearTable", or a
  // manual statement that is not a SELECT.
  bool CatalogueChanged() const { return catalogueChanged_; }
  // MyList changed since it was last loaded or saved (the same causes).
  bool MyListChanged() const { return myListChanged_; }
  // The personal list's "Save" to the data folder's "myanime.ctb", replaced
  // only once complete; behind the progress display.
  SavedTable SaveMyList();
  // The personal list's "Load": false when the file is missing (nothing
  // changes).  Errors of a foreign file escape (PersonalList::Load).
  bool LoadMyList();
  // The personal list's current row changed: its
  // title becomes the current AnimeInfo record, so the names follow;
  // errors are ignored.
  void FollowMyList();
  // The main title of `aid` in AnimeInfo, empty when the catalogue lacks it;
  // for a title whose Title is empty because its main title is longer than
  // the field, the name that heads the others, where that main title is kept
  // whole: the first of its Synonyms, else the first of its names kept
  // apart in AnimeNames.  The titles are read once and again only
  // after the catalogue changed.
  platform::StoredText TitleOf(int32_t aid);

  // ---- Page import.
  // The single-page trial run ("ProcessFile"): parses `file` into `report`
  // and stores nothing.  False when the file could not be read.
  bool TryPage(const std::filesystem::path& file, ParseReport& report, const SplitQuestion& ask = {});
  // "SearchNextTag": how many characters from `caret` in `text` to select,
  // up to the closing `tag` (FindCloseTag from that offset).
  static std::size_t SearchNextTag(std::string_view text, std::size_t caret, std::string_view tag,
                                   const TagWarning& warn = {});
  // Parses `file` and stores it when it gives a title.  True when stored;
  // false when unreadable or without a title.  Engine errors (a title
  // already in the catalogue) escape with nothing stored.
  bool ImportPage(const std::filesystem::path& file, ParseReport& report, const SplitQuestion& ask = {});
  // The folder import: every entry of `folder` named "*.htm*" in name
  // order; regular files up to kMaxPageFileBytes are parsed and stored when
  // they give a title, anything else is skipped and listed.  An engine
  // error while storing ends the import (FolderImport::error).  The
  // catalogue list is read again at the end.
  FolderImport ImportFolder(const std::filesystem::path& folder, ParseReport& report,
                            const SplitQuestion& ask = {}, const ImportProgress& progress = {});

  // ---- Title dump.
  // Adds every record of `dump` that the catalogue lacks (without a
  // description), its names beyond AnimeInfo's fields into AnimeNames; a
  // title already present keeps its data and gains only its empty texts
  // (FillEmptyFields) and, in AnimeNames, the dump's names it has nowhere.
  // The catalogue list is read again.
  TitleDumpImport ImportTitleDump(const TitleDump& dump, const ImportProgress& progress = {});

 private:
  // Close, CreateTable, Open.
  static void Recreate(kestrin::TKestrinTable& table);
  // Replaces `query`'s SQL text, closes and opens it.
  static void Run(kestrin::TKestrinQuery& query, const std::string& sql);
  // Moves `table` to the record of `aid`; false when there is none.
  static bool LocateAid(kestrin::TKestrinDataSet& table, int32_t aid);
  // Marks the catalogue (and the personal list, which a manual statement
  // may touch as well) changed when `sql` is not a SELECT.
  void NoteManualStatement(const std::string& sql);
  // AnimeInfo or AnimeDesc changed; forgets the titles TitleOf read.
  void NoteCatalogueChange();
  // Every query of the catalogue (ReleasedQueries takes them all).
  std::array<kestrin::TKestrinQuery*, 4> AllQueries();
  // Closes and opens the catalogue list with its current SQL.
  void RefreshCatalogueList();
  // Inserts `row` into AnimeInfo; an engine error cancels the insertion.
  void InsertInfo(const AnimeInfoRow& row);
  // Stores a parsed page: its AnimeInfo row, its AnimeDesc row and, in
  // AnimeNames, the names the row does not hold whole.
  void StorePage(const AnimeRecord& record);
  // Appends to `synonyms` "|" and each name AnimeNames keeps for `aid`.
  void AppendNamesKeptApart(int32_t aid, std::string& synonyms);
  // Adds a row (aid, name) to AnimeNames for each of `names`.
  void AddExtraNames(int32_t aid, const std::vector<std::string>& names);

  std::array<std::unique_ptr<kestrin::TKestrinTable>, kCatalogueTableCount> tables_;
  kestrin::TKestrinQuery titleGrid_, namesGrid_, catalogueList_, tempGrid_;
  kestrin::TKestrinBatchMove batchMove_;

  NoTimer noTimer_;
  std::unique_ptr<IProgressDisplay> noProgress_;
  IProgressDisplay& progress_;
  ICatalogueTimer& titleIndexTimer_;
  ICatalogueTimer& quickFilterTimer_;
  ICatalogueTimer& recordNamesTimer_;

  std::string dataFolder_;
  std::filesystem::path infoFileName_, descFileName_, namesFileName_;
  AidList downloadableAids_, myListAids_;
  std::string startupError_;

  std::u16string quickFilterText_;
  std::string titleGridSqlText_;
  std::string tempSqlText_;
  GenreFilter genres_;

  bool catalogueChanged_ = false;
  bool myListChanged_ = false;
  // The titles by AID that TitleOf answers from; valid while `titlesRead_`.
  std::unordered_map<int32_t, std::string> titlesByAid_;
  bool titlesRead_ = false;
};

}  // namespace zemlato
