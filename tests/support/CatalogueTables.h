// The catalogue's five table declarations as the application makes them on
// table components: fields and indexes stored in the component, in-memory,
// growth step 1000.  Shared by the access tests and the dataset benchmark.
#pragma once

#include <string>
#include <vector>

#include "db/access/KestrinTable.h"

namespace kestrin::catalogue {

struct TTableDecl {
  std::string Name;
  struct TField {
    std::string Name;
    TFieldType Type;
    int32_t Size;
  };
  std::vector<TField> Fields;
  std::string IndexName;
  TIndexOptions IndexOptions;
};

inline const std::vector<TTableDecl>& Tables() {
  static const std::vector<TTableDecl> tables = {
      {"AnimeInfo",
       {{"AID", ftInteger, 0},       {"Title", ftString, 100},    {"Picfile", ftString, 12},
        {"parts", ftInteger, 0},     {"ryear", ftInteger, 0},     {"ann", ftInteger, 0},
        {"animenfo", ftInteger, 0},  {"animeplanet", ftInteger, 0}, {"rating", ftInteger, 0},
        {"Jap", ftString, 150},      {"Synonyms", ftString, 300}, {"Short", ftString, 30},
        {"type", ftInteger, 0},      {"Producer", ftString, 75},  {"URL", ftString, 100},
        {"genres", ftFixedChar, 51}},
       "Ind1",
       ixPrimary | ixUnique},
      {"AnimeDesc", {{"AID", ftInteger, 0}, {"Desc", ftMemo, 0}}, "Ind2", ixPrimary | ixUnique},
      {"AnimeTitles", {{"AID", ftInteger, 0}, {"Title", ftString, 150}}, "Ind1", ixPrimary | ixUnique},
      {"AnimeTitlesTemp", {{"AID", ftInteger, 0}, {"Title", ftString, 200}}, "KestrinTable6Index1", 0},
      {"MyList", {{"auto", ftAutoInc, 0}, {"AID", ftInteger, 0}, {"Comment", ftString, 2048}}, "idAID", 0},
  };
  return tables;
}

// Declares `decl` on `table` (closed): name, fields, the index on "AID".
inline void Declare(TKestrinTable& table, const TTableDecl& decl) {
  table.SetTableName(decl.Name);
  table.StoreDefs = true;
  table.FieldDefs().Clear();
  for (const TTableDecl::TField& field : decl.Fields) table.FieldDefs().Add(field.Name, field.Type, field.Size);
  table.IndexDefs().Clear();
  table.IndexDefs().Add(decl.IndexName, "AID", decl.IndexOptions);
}

}  // namespace kestrin::catalogue
