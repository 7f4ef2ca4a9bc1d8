// The declarations of the catalogue's five tables as the catalogue makes
// them on table components: fields and one index on "AID" stored in the
// component (so that CreateTable can recreate the table), in memory, with
// a record-growth step of 1000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrin/KestrinTable.h"

namespace zemlato {

// One table: its name, fields in order, and its index on "AID".
struct TableDecl {
  std::string Name;
  struct Field {
    std::string Name;
    kestrin::TFieldType Type;
    int32_t Size;
  };
  std::vector<Field> Fields;
  std::string IndexName;
  kestrin::TIndexOptions IndexOptions;
};

// Positions of the tables in CatalogueTableDecls().
enum CatalogueTable {
  kAnimeInfoTable,
  kAnimeDescTable,
  kAnimeTitlesTable,
  kAnimeTitlesTempTable,
  kMyListTable,
  kAnimeNamesTable
};
inline constexpr int kCatalogueTableCount = 6;

// The longest name AnimeNames keeps, in bytes of its stored form (a name of
// 250 characters outside Windows-1251, each an eight-byte reference).
inline constexpr int32_t kExtraNameSize = 2000;

// AnimeInfo, AnimeDesc, AnimeTitles, AnimeTitlesTemp, MyList, and
// AnimeNames: the names of a title that do not fit the fields of AnimeInfo
// (whose layout the table files fix), one row per name in the references
// form, saved to a file of its own beside AnimeInfo's.
inline const std::vector<TableDecl>& CatalogueTableDecls() {
  using namespace kestrin;
  static const std::vector<TableDecl> tables = {
      {"AnimeInfo",
       {{"AID", ftInteger, 0},
        {"Title", ftString, 100},
        {"Picfile", ftString, 12},
        {"parts", ftInteger, 0},
        {"ryear", ftInteger, 0},
        {"ann", ftInteger, 0},
        {"animenfo", ftInteger, 0},
        {"animeplanet", ftInteger, 0},
        {"rating", ftInteger, 0},
        {"Jap", ftString, 150},
        {"Synonyms", ftString, 300},
        {"Short", ftString, 30},
        {"type", ftInteger, 0},
        {"Producer", ftString, 75},
        {"URL", ftString, 100},
        {"genres", ftFixedChar, 51}},
       "Ind1",
       ixPrimary | ixUnique},
      {"AnimeDesc", {{"AID", ftInteger, 0}, {"Desc", ftMemo, 0}}, "Ind2", ixPrimary | ixUnique},
      {"AnimeTitles", {{"AID", ftInteger, 0}, {"Title", ftString, 150}}, "Ind1", ixPrimary | ixUnique},
      {"AnimeTitlesTemp",
       {{"AID", ftInteger, 0}, {"Title", ftString, 200}, {"Search", ftString, 1000}},
       "KestrinTable6Index1",
       0},
      {"MyList", {{"auto", ftAutoInc, 0}, {"AID", ftInteger, 0}, {"Comment", ftString, 2048}}, "idAID", 0},
      {"AnimeNames", {{"AID", ftInteger, 0}, {"Title", ftString, kExtraNameSize}}, "Ind3", 0},
  };
  return tables;
}

// Declares `decl` on the closed `table`: name, fields, the index on "AID",
// definitions kept by the component.
inline void DeclareTable(kestrin::TKestrinTable& table, const TableDecl& decl) {
  table.SetTableName(decl.Name);
  table.StoreDefs = true;
  table.FieldDefs().Clear();
  for (const TableDecl::Field& field : decl.Fields) table.FieldDefs().Add(field.Name, field.Type, field.Size);
  table.IndexDefs().Clear();
  table.IndexDefs().Add(decl.IndexName, "AID", decl.IndexOptions);
}

}  // namespace zemlato
