// The catalogue's search indexes; see the header.
#include "app/TitleSearchIndexes.h"

#include <string>

#include "kestrin/KestrinTable.h"

namespace zemlato {

namespace {

// One name serves both tables, because whether an index exists is asked of each table alone.
constexpr char kTitleTextIndex[] = "TitleText";
constexpr char kTitleAidIndex[] = "TitleAid";

void AddSubstringIndexOnce(kestrin::TKestrinTable& table, const std::string& name, std::string_view column) {
  if (!table.HasSubstringIndex(name)) table.AddSubstringIndex(name, std::string(column));
}

}  // namespace

void CreateTitleSearchIndexes(kestrin::TKestrinTable& titles, kestrin::TKestrinTable& animeInfo,
                              std::string_view titleColumn) {
  AddSubstringIndexOnce(titles, kTitleTextIndex, titleColumn);
  // The AID index is looked for by its field rather than its name, so an index on AID under any
  // name keeps a second one from being added.
  if (!titles.IndexDefs().GetIndexForFields("AID", false)) titles.AddIndex(kTitleAidIndex, "AID", 0);
  AddSubstringIndexOnce(animeInfo, kTitleTextIndex, "Title");
}

}  // namespace zemlato
