// The title index and the grids over it: the build at start-up, the quick
// filter, the manual SQL of both SQL fields, the title grid's sorting, the
// catalogue list following the title grid, and the names of the current
// catalogue record.
#include <exception>

#include "app/Catalogue.h"
#include "app/ReleasedQueries.h"
#include "app/TitleGridSql.h"
#include "app/TitleIndex.h"
#include "app/TitleSearchIndexes.h"
#include "db/access/KestrinField.h"

namespace zemlato {

void TCatalogue::BuildTitleIndex() {
  titleIndexTimer_.Disable();
  // The catalogue list reads AnimeInfo only, which the build leaves alone.
  ReleasedQueries released(std::array{&titleGrid_, &namesGrid_, &tempGrid_});
  Recreate(MyList());
  Recreate(AnimeTitles());
  ProgressScope scope(progress_, std::u16string(kBuildingTitleIndexText));

  // The main titles, copied as they are.
  tempSqlText_ = kMainTitlesSql;
  Run(tempGrid_, tempSqlText_);
  batchMove_.Destination = &AnimeTitles();
  batchMove_.Execute();
  AnimeTitles().Last();

  // One row per piece of every synonym text.
  tempSqlText_ = kSynonymTextsSql;
  Run(tempGrid_, tempSqlText_);
  kestrin::TKestrinField& aidField = tempGrid_.FieldByName("AID");
  kestrin::TKestrinField& synonymsField = tempGrid_.FieldByName("Title");
  kestrin::TKestrinTable& titles = AnimeTitles();
  kestrin::TKestrinField& titleAid = titles.FieldByName("AID");
  kestrin::TKestrinField& titleText = titles.FieldByName("Title");
  for (tempGrid_.First(); !tempGrid_.Eof(); tempGrid_.Next()) {
    const int32_t aid = aidField.AsInteger();
    for (const std::string& piece : SynonymPieces(synonymsField.AsString())) {
      titles.Insert();
      titleAid.SetAsInteger(aid);
      titleText.SetAsString(piece);
      titles.Post();
    }
  }

  // The working copy: every row whose title has more than one character.
  tempSqlText_ = kWorkingTitlesSql;
  Run(tempGrid_, tempSqlText_);
  batchMove_.Destination = &AnimeTitlesTemp();
  batchMove_.Execute();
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

void TCatalogue::RunTitleGridSql() { Run(titleGrid_, titleGridSqlText_); }

void TCatalogue::RunTempSql() { Run(tempGrid_, tempSqlText_); }

void TCatalogue::SortTitleGrid(int column) {
  titleGridSqlText_ = TitleGridSortSql(column);
  RunTitleGridSql();
}

void TCatalogue::FollowTitleGrid() {
  if (titleGrid_.FieldCount() < 2) return;
  const int32_t aid = TitleGridAid();
  if (!catalogueList_.Active()) return;
  try {
    LocateAid(catalogueList_, aid);
  } catch (const std::exception&) {
    // The list stays where it was.
  }
}

int32_t TCatalogue::TitleGridAid() { return titleGrid_.FieldByName("AID").AsInteger(); }

void TCatalogue::CurrentRecordChanged() { recordNamesTimer_.Enable(); }

void TCatalogue::LoadRecordNames() {
  recordNamesTimer_.Disable();
  try {
    if (!AnimeInfo().Active() || !AnimeTitles().Active() || AnimeInfo().IsEmpty() || AnimeTitles().IsEmpty())
      return;
    namesGrid_.Close();
    namesGrid_.SetSQL(RecordNamesSql(AnimeInfo().FieldByName("AID").AsInteger()));
    namesGrid_.Open();
  } catch (const std::exception&) {
    // The names grid shows what it can.
  }
}

NameForms TCatalogue::CurrentNameForms() {
  std::string name;
  if (namesGrid_.Active() && !namesGrid_.IsEmpty()) name = namesGrid_.FieldByName("Title").AsString();
  return FormsOfName(name);
}

}  // namespace zemlato
