// The title index and the grids over it: the build at start-up, the quick
// filter, the manual SQL of both SQL fields, the title grid's sorting, the
// catalogue list following the title grid, and the names of the current
// catalogue record.
#include <algorithm>
#include <exception>
#include <unordered_map>

#include "app/BestEffort.h"
#include "app/Catalogue.h"
#include "app/NameSearch.h"
#include "app/ReleasedQueries.h"
#include "app/TitleGridSql.h"
#include "app/TitleIndex.h"
#include "app/TitleSearchIndexes.h"
#include "kestrin/KestrinField.h"

namespace zemlato {

namespace {

// Declares `table` as a title table with a Title of `titleSize` bytes and,
// when `keySize` is not 0, the search-key column of `keySize` bytes, without
// indexes (several rows share an AID), and recreates it empty.
void DeclareTitleTable(kestrin::TKestrinTable& table, std::size_t titleSize, std::size_t keySize) {
  table.Close();
  table.FieldDefs().Clear();
  table.FieldDefs().Add("AID", kestrin::ftInteger, 0);
  table.FieldDefs().Add("Title", kestrin::ftString, static_cast<int32_t>(titleSize));
  if (keySize != 0) table.FieldDefs().Add(std::string(kTitleSearchColumn), kestrin::ftString, static_cast<int32_t>(keySize));
  table.IndexDefs().Clear();
  table.CreateTable();
  table.Open();
}

}  // namespace

void TCatalogue::BuildTitleIndex(MyListAtIndexBuild myList) {
  titleIndexTimer_.Disable();
  // The catalogue list reads AnimeInfo only, which the build leaves alone.
  ReleasedQueries released(std::array{&titleGrid_, &namesGrid_, &tempGrid_});
  if (myList == MyListAtIndexBuild::kRecreate) {
    Recreate(MyList());
    myListChanged_ = false;
  }
  ProgressScope scope(progress_, {MessageId::kBuildingTitleIndex});

  // The names kept apart, by title.
  std::unordered_map<int32_t, std::vector<std::string>> extraNames;
  tempSqlText_ = kExtraNamesSql;
  Run(tempGrid_, tempSqlText_);
  {
    kestrin::TKestrinField& aid = tempGrid_.FieldByName("AID");
    kestrin::TKestrinField& name = tempGrid_.FieldByName("Title");
    for (tempGrid_.First(); !tempGrid_.Eof(); tempGrid_.Next())
      extraNames[aid.AsInteger()].push_back(name.AsString());
  }

  // Every name of every record, in AID order.
  tempSqlText_ = kIndexedRecordsSql;
  Run(tempGrid_, tempSqlText_);
  std::vector<TitleRow> rows;
  {
    kestrin::TKestrinField& aid = tempGrid_.FieldByName("AID");
    kestrin::TKestrinField& title = tempGrid_.FieldByName("Title");
    kestrin::TKestrinField& synonyms = tempGrid_.FieldByName("Synonyms");
    kestrin::TKestrinField& shortNames = tempGrid_.FieldByName("Short");
    kestrin::TKestrinField& jap = tempGrid_.FieldByName("Jap");
    static const std::vector<std::string> kNone;
    for (tempGrid_.First(); !tempGrid_.Eof(); tempGrid_.Next()) {
      const int32_t a = aid.AsInteger();
      const auto extra = extraNames.find(a);
      for (TitleRow& row : TitleIndexRows(a, title.AsString(), synonyms.AsString(), shortNames.AsString(), jap.AsString(),
                                          extra == extraNames.end() ? kNone : extra->second))
        rows.push_back(std::move(row));
    }
  }

  // Both tables sized to the longest name (and key), so none is cut.
  std::vector<std::string> keys(rows.size());
  std::size_t longestName = 1, longestKey = 1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    longestName = std::max(longestName, rows[i].Title.size());
    if (!IsWorkingTitle(rows[i].Title)) continue;
    keys[i] = StoredSearchKey(rows[i].Title);
    longestKey = std::max(longestKey, keys[i].size());
  }
  DeclareTitleTable(AnimeTitles(), longestName, 0);
  DeclareTitleTable(AnimeTitlesTemp(), longestName, longestKey);
  kestrin::TKestrinTable& titles = AnimeTitles();
  kestrin::TKestrinTable& working = AnimeTitlesTemp();
  kestrin::TKestrinField& titleAid = titles.FieldByName("AID");
  kestrin::TKestrinField& titleText = titles.FieldByName("Title");
  kestrin::TKestrinField& workingAid = working.FieldByName("AID");
  kestrin::TKestrinField& workingText = working.FieldByName("Title");
  kestrin::TKestrinField& workingKey = working.FieldByName(std::string(kTitleSearchColumn));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    titles.Append();
    titleAid.SetAsInteger(rows[i].AID);
    titleText.SetAsString(rows[i].Title);
    titles.Post();
    if (!IsWorkingTitle(rows[i].Title)) continue;
    working.Append();
    workingAid.SetAsInteger(rows[i].AID);
    workingText.SetAsString(rows[i].Title);
    workingKey.SetAsString(keys[i]);
    working.Post();
  }
  AnimeTitles().Last();
  CreateTitleSearchIndexes(AnimeTitlesTemp(), AnimeInfo());

  Run(titleGrid_, titleGridSqlText_);
  FollowTitleGrid();
}

void TCatalogue::SetQuickFilterText(std::u16string text) {
  quickFilterText_ = std::move(text);
  quickFilterTimer_.Disable();
  quickFilterTimer_.Enable();
}

void TCatalogue::RunQuickFilter() {
  quickFilterTimer_.Disable();
  titleGridSqlText_ = QuickFilterSql(quickFilterText_);
  RunTitleGridSql();
}

void TCatalogue::RunTitleGridSql() {
  NoteManualStatement(titleGridSqlText_);
  Run(titleGrid_, titleGridSqlText_);
}

void TCatalogue::RunTempSql() {
  NoteManualStatement(tempSqlText_);
  Run(tempGrid_, tempSqlText_);
}

void TCatalogue::FollowTitleGrid() {
  if (titleGrid_.FieldCount() < 2) return;
  const int32_t aid = TitleGridAid();
  if (!catalogueList_.Active()) return;
  // On an engine error the list stays where it was.
  BestEffort([&] { LocateAid(catalogueList_, aid); });
}

int32_t TCatalogue::TitleGridAid() { return titleGrid_.FieldByName("AID").AsInteger(); }

void TCatalogue::CurrentRecordChanged() { recordNamesTimer_.Enable(); }

void TCatalogue::LoadRecordNames() {
  recordNamesTimer_.Disable();
  // On an engine error the names grid shows what it can.
  BestEffort([&] {
    if (!AnimeInfo().Active() || !AnimeTitles().Active() || AnimeInfo().IsEmpty() || AnimeTitles().IsEmpty())
      return;
    namesGrid_.Close();
    namesGrid_.SetSQL(RecordNamesSql(AnimeInfo().FieldByName("AID").AsInteger()));
    namesGrid_.Open();
  });
}

NameForms TCatalogue::CurrentNameForms() {
  std::string name;
  if (namesGrid_.Active() && !namesGrid_.IsEmpty()) name = namesGrid_.FieldByName("Title").AsString();
  return FormsOfName(name);
}

}  // namespace zemlato
