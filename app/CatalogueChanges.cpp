// What the catalogue holds that its files do not: the two change marks the
// window asks before it closes, the personal list's own file kept in step
// with them, and the main titles by AID for the personal list's grid.
#include <exception>
#include <unordered_set>

#include "app/BestEffort.h"
#include "app/Catalogue.h"
#include "app/Markup.h"
#include "app/PersonalList.h"
#include "kestrin/KestrinField.h"
#include "kestrin/KestrinSQLText.h"
#include "platform/TrimBlanks.h"

namespace zemlato {

void TCatalogue::NoteManualStatement(const std::string& sql) {
  if (kestrin::YieldsRows(sql)) return;
  // Which table the statement changed is its own business: both are asked.
  NoteCatalogueChange();
  myListChanged_ = true;
}

void TCatalogue::NoteCatalogueChange() {
  catalogueChanged_ = true;
  titlesRead_ = false;
}

SavedTable TCatalogue::SaveMyList() {
  ProgressScope scope(progress_, {MessageId::kSavingTables});
  SavedTable saved{std::filesystem::path(dataFolder_) / kMyListFileName};
  PersonalList(MyList(), myListAids_).Save(saved.file);
  saved.rows = static_cast<std::size_t>(MyList().RecordCount());
  myListChanged_ = false;
  return saved;
}

bool TCatalogue::LoadMyList() {
  if (!PersonalList(MyList(), myListAids_).Load(std::filesystem::path(dataFolder_) / kMyListFileName)) return false;
  myListChanged_ = false;
  return true;
}

void TCatalogue::FollowMyList() {
  // On an engine error the names stay as they were.
  BestEffort([&] {
    if (!AnimeInfo().Active() || AnimeInfo().IsEmpty() || !MyList().Active() || MyList().IsEmpty()) return;
    kestrin::TKestrinField& aid = MyList().FieldByName("AID");
    if (!aid.IsNull()) LocateAid(AnimeInfo(), aid.AsInteger());
  });
}

platform::StoredText TCatalogue::TitleOf(int32_t aid) {
  if (!titlesRead_) {
    titlesByAid_.clear();
    // A query of its own, released at once: the grids' queries and the
    // whole-table operations are not disturbed.
    kestrin::TKestrinQuery titles;
    titles.SetSQL("select AID,Title,Synonyms from AnimeInfo;");
    titles.Open();
    kestrin::TKestrinField& aidField = titles.FieldByName("AID");
    kestrin::TKestrinField& titleField = titles.FieldByName("Title");
    kestrin::TKestrinField& synonymsField = titles.FieldByName("Synonyms");
    // A main title too long for the field heads the other names: the first
    // of Synonyms, else the first name kept apart.
    std::unordered_set<int32_t> untitled;
    for (titles.First(); !titles.Eof(); titles.Next()) {
      if (aidField.IsNull()) continue;
      std::string title = titleField.AsString();
      if (title.empty()) {
        const std::string synonyms = synonymsField.AsString();
        title = std::string(platform::TrimBlanks(std::string_view(synonyms).substr(0, synonyms.find('|'))));
      }
      if (title.empty())
        untitled.insert(aidField.AsInteger());
      else
        titlesByAid_.emplace(aidField.AsInteger(), std::move(title));
    }
    titles.Close();
    titles.UnPrepare();
    if (!untitled.empty()) {
      kestrin::TKestrinTable& names = AnimeNames();
      kestrin::TKestrinField& nameAid = names.FieldByName("AID");
      kestrin::TKestrinField& name = names.FieldByName("Title");
      for (names.First(); !names.Eof(); names.Next())
        if (untitled.contains(nameAid.AsInteger())) titlesByAid_.emplace(nameAid.AsInteger(), name.AsString());
    }
    titlesRead_ = true;
  }
  const auto found = titlesByAid_.find(aid);
  return {found == titlesByAid_.end() ? std::string() : found->second};
}

}  // namespace zemlato
