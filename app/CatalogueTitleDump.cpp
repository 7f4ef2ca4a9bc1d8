// Filling the catalogue from AniDB's title dump: new titles are added with
// their names only, titles already present gain only the names they lack
// (and have the names an older version stored rewritten in the current
// stored form, so that SQL typed into the shell finds them).
#include <algorithm>
#include <set>
#include <utility>

#include "app/AnimeInfoFields.h"
#include "app/Catalogue.h"
#include "app/PostOrCancel.h"
#include "kestrin/KestrinField.h"
#include "platform/StoredText.h"

namespace zemlato {

namespace {

using NameSet = std::set<std::pair<int32_t, std::string>>;

// Every (AID, name) pair of AnimeNames, the names in the current stored
// form so that they compare with the dump's.
NameSet ExtraNamesIn(kestrin::TKestrinTable& names) {
  NameSet pairs;
  kestrin::TKestrinField& aid = names.FieldByName("AID");
  kestrin::TKestrinField& title = names.FieldByName("Title");
  for (names.First(); !names.Eof(); names.Next())
    pairs.emplace(aid.AsInteger(), platform::CurrentStoredForm(title.AsString()).bytes);
  return pairs;
}

// Rewrites the names of `row` that an older version stored in another form
// in the current one (platform/StoredText.h); true when one changed.  The
// compact Japanese form is left alone: it has its own.
bool ToCurrentForm(AnimeInfoRow& row) {
  bool changed = false;
  for (auto field : {&AnimeInfoRow::Title, &AnimeInfoRow::Synonyms, &AnimeInfoRow::Short}) {
    std::string current = platform::CurrentStoredForm(row.*field).bytes;
    if (current == row.*field) continue;
    row.*field = std::move(current);
    changed = true;
  }
  return changed;
}

}  // namespace

TitleDumpImport TCatalogue::ImportTitleDump(const TitleDump& dump, const ImportProgress& progress) {
  TitleDumpImport outcome;
  outcome.dump = dump.counts;
  kestrin::TKestrinTable& info = AnimeInfo();
  NameSet known = ExtraNamesIn(AnimeNames());
  for (std::size_t i = 0; i < dump.records.size(); ++i) {
    const AnimeRecord& record = dump.records[i];
    AnimeInfoRow row = StoredRow(record);
    if (!LocateAid(info, row.AID)) {
      InsertInfo(row);
      AddExtraNames(row.AID, ExtraNamesOf(record, row));
      ++outcome.added;
      if (progress) progress(i + 1, dump.records.size());
      continue;
    }
    AnimeInfoRow existing = ReadInfoRow(info);
    const bool rewritten = ToCurrentForm(existing);
    const bool filled = FillEmptyFields(existing, row) || rewritten;
    if (filled) {
      info.Edit();
      PostOrCancel(info, [&] { WriteInfoRow(info, existing); });
    }
    // The dump's names that the title has nowhere yet.
    std::vector<std::string> lacking;
    const std::vector<std::string> held = NamesOf(existing);
    std::vector<std::string> offered = NamesOf(row);
    for (std::string& name : ExtraNamesOf(record, row)) offered.push_back(std::move(name));
    for (std::string& name : offered) {
      if (std::find(held.begin(), held.end(), name) != held.end()) continue;
      if (!known.emplace(row.AID, name).second) continue;
      lacking.push_back(std::move(name));
    }
    AddExtraNames(row.AID, lacking);
    if (filled || !lacking.empty())
      ++outcome.updated;
    else
      ++outcome.unchanged;
    if (progress) progress(i + 1, dump.records.size());
  }
  RefreshCatalogueList();
  return outcome;
}

void TCatalogue::AddExtraNames(int32_t aid, const std::vector<std::string>& names) {
  kestrin::TKestrinTable& table = AnimeNames();
  for (const std::string& name : names) {
    table.Insert();
    PostOrCancel(table, [&] {
      table.FieldByName("AID").SetAsInteger(aid);
      table.FieldByName("Title").SetAsString(name);
    });
  }
}

}  // namespace zemlato
