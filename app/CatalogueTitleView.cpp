// The title view: what it shows for an AID, and the addition of the shown
// title to the personal list with its export line.
#include <exception>
#include <utility>

#include "app/AnimeInfoFields.h"
#include "app/BestEffort.h"
#include "app/Catalogue.h"
#include "app/MyListLine.h"
#include "app/PersonalList.h"
#include "kestrin/KestrinField.h"

namespace zemlato {

TitleViewState TCatalogue::ShowTitle(int32_t aid) {
  TitleViewState view;
  view.aniDbId = aid;
  if (aid < 1 || AnimeInfo().FieldCount() <= 1) return view;
  view.shown = true;
  view.marks = MarksFor(aid, downloadableAids_, myListAids_);
  std::optional<AnimeInfoRow> row;
  std::optional<std::string> desc;
  // Only a title the catalogue has can be added.
  const bool canAdd = std::exchange(view.marks.canAdd, false);
  if (LocateAid(AnimeInfo(), aid)) {
    view.marks.canAdd = canAdd;
    view.found = true;
    row = ReadInfoRow(AnimeInfo());
    if (row->Title.empty()) row->Title = TitleOf(aid).bytes;
    // Without a readable description the view keeps "---".
    if (!BestEffort([&] {
          if (LocateAid(AnimeDesc(), aid)) desc = AnimeDesc().FieldByName("Desc").AsString();
        }))
      desc.reset();
  }
  view.texts = zemlato::ShowTitle(row, desc);
  if (row) AppendNamesKeptApart(aid, view.texts.synonyms.bytes);
  return view;
}

void TCatalogue::AppendNamesKeptApart(int32_t aid, std::string& synonyms) {
  kestrin::TKestrinTable& names = AnimeNames();
  kestrin::TKestrinField& nameAid = names.FieldByName("AID");
  kestrin::TKestrinField& name = names.FieldByName("Title");
  for (names.First(); !names.Eof(); names.Next()) {
    if (nameAid.AsInteger() != aid) continue;
    if (!synonyms.empty()) synonyms += "|";
    synonyms += name.AsString();
  }
}

std::optional<std::string> TCatalogue::AddTitleToMyList(int32_t aid) {
  // A title the catalogue lacks is not added: its line would carry another
  // title's texts.
  if (aid < 1 || !LocateAid(AnimeInfo(), aid)) return std::nullopt;
  AnimeInfoRow row = ReadInfoRow(AnimeInfo());
  if (row.Title.empty()) row.Title = TitleOf(aid).bytes;
  std::string line = MyListLine(aid, row);
  PersonalList(MyList(), myListAids_).Add(aid, line);
  return line;
}

}  // namespace zemlato
