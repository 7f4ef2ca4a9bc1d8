// Test helper: the catalogue tables the personal-list operations work on -
// AnimeInfo, the working title index AnimeTitlesTemp and MyList - made
// through the access layer from a few title records, with MyListAids, the
// personal list over them and the engine's searches.  The tables are
// deleted again when the helper goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/AnimeInfoRow.h"
#include "app/EngineTitleQueries.h"
#include "app/NameSearch.h"
#include "app/PersonalList.h"
#include "app/Progress.h"
#include "app/TitleIndex.h"
#include "kestrin/KestrinTable.h"
#include "tests/support/CatalogueTables.h"

namespace zemlato::testing {

// A progress display that shows nothing and records every text set.
class RecordingProgress : public IProgressDisplay {
 public:
  void SetText(const Message& text) override { texts.push_back(text); }
  void Show() override { ++shown; }
  void ProcessPendingEvents() override {}
  void Hide() override { ++hidden; }

  std::vector<Message> texts;
  int shown = 0;
  int hidden = 0;
};

// The three tables, made empty and open; deleted again when they go.
struct CatalogueTableSet {
  CatalogueTableSet() {
    using kestrin::catalogue::Declare;
    using kestrin::catalogue::Tables;
    Declare(info, Tables()[0]);
    Declare(titleIndex, Tables()[3]);
    Declare(myList, Tables()[4]);
    for (kestrin::TKestrinTable* table : {&info, &titleIndex, &myList}) {
      table->CreateTable();
      table->Open();
    }
  }
  ~CatalogueTableSet() {
    for (kestrin::TKestrinTable* table : {&info, &titleIndex, &myList}) {
      table->Close();
      table->DeleteTable();
    }
  }
  CatalogueTableSet(const CatalogueTableSet&) = delete;
  CatalogueTableSet& operator=(const CatalogueTableSet&) = delete;

  kestrin::TKestrinTable info;
  kestrin::TKestrinTable titleIndex;
  kestrin::TKestrinTable myList;
};

// The tables filled from `titles`, with the list and the searches over
// them; the searches go before the tables do.
class PersonalListTables : public CatalogueTableSet {
 public:
  explicit PersonalListTables(const std::vector<AnimeInfoRow>& titles) {
    for (const AnimeInfoRow& row : titles) {
      AppendInfo(row);
      for (const TitleRow& title : TitleIndexRows(row.AID, row.Title, row.Synonyms)) {
        if (!IsWorkingTitle(title.Title)) continue;
        titleIndex.Append();
        titleIndex.FieldByName("AID").SetAsInteger(title.AID);
        titleIndex.FieldByName("Title").SetAsString(title.Title);
        titleIndex.FieldByName(std::string(kTitleSearchColumn)).SetAsString(StoredSearchKey(title.Title));
        titleIndex.Post();
      }
    }
  }

  void AppendInfo(const AnimeInfoRow& row) {
    info.Append();
    info.FieldByName("AID").SetAsInteger(row.AID);
    info.FieldByName("Title").SetAsString(row.Title);
    info.FieldByName("parts").SetAsInteger(row.parts);
    info.FieldByName("animenfo").SetAsInteger(row.animenfo);
    info.FieldByName("type").SetAsInteger(row.type);
    info.FieldByName("Synonyms").SetAsString(row.Synonyms);
    info.FieldByName("Producer").SetAsString(row.Producer);
    info.FieldByName("genres").SetAsString(row.genres);
    info.Post();
  }

  AidList aids;
  PersonalList list{myList, aids};
  EngineTitleQueries queries;
  RecordingProgress progress;
};

// A title record with the fields the list operations read.
inline AnimeInfoRow Title(int32_t aid, std::string title, int32_t parts, int32_t type, std::string synonyms = "",
                          int32_t animenfo = 0) {
  AnimeInfoRow row;
  row.AID = aid;
  row.Title = std::move(title);
  row.parts = parts;
  row.type = type;
  row.Synonyms = std::move(synonyms);
  row.animenfo = animenfo;
  return row;
}

}  // namespace zemlato::testing
