// Filling the catalogue from AniDB's title dump: new titles are added with
// their names only, titles already present gain only the names they lack.
#include "app/AnimeInfoFields.h"
#include "app/Catalogue.h"
#include "app/PostOrCancel.h"

namespace zemlato {

TitleDumpImport TCatalogue::ImportTitleDump(const TitleDump& dump, const ImportProgress& progress) {
  TitleDumpImport outcome;
  outcome.dump = dump.counts;
  kestrin::TKestrinTable& info = AnimeInfo();
  for (std::size_t i = 0; i < dump.records.size(); ++i) {
    AnimeInfoRow row = StoredRow(dump.records[i]);
    if (!LocateAid(info, row.AID)) {
      InsertInfo(row);
      ++outcome.added;
    } else if (AnimeInfoRow existing = ReadInfoRow(info); FillEmptyFields(existing, row)) {
      info.Edit();
      PostOrCancel(info, [&] { WriteInfoRow(info, existing); });
      ++outcome.updated;
    } else {
      ++outcome.unchanged;
    }
    if (progress) progress(i + 1, dump.records.size());
  }
  RefreshCatalogueList();
  return outcome;
}

}  // namespace zemlato
