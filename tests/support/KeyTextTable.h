// Test helper: a memory table of "K" integer (primary index "PK") and "T"
// string(20) holding K = 1..count with T = prefix followed by K, made on a
// table component and left closed.
#pragma once

#include <cstdint>
#include <string>

#include "kestrin/KestrinTable.h"

namespace kestrin {

inline void CreateKeyTextTable(TKestrinTable& table, const std::string& name, int32_t count,
                               const std::string& prefix) {
  table.SetTableName(name);
  table.FieldDefs().Add("K", ftInteger);
  table.FieldDefs().Add("T", ftString, 20);
  table.IndexDefs().Add("PK", "K", ixPrimary | ixUnique);
  table.CreateTable();
  table.Open();
  for (int32_t k = 1; k <= count; ++k) {
    table.Append();
    table.FieldByName("K").SetAsInteger(k);
    table.FieldByName("T").SetAsString(prefix + std::to_string(k));
    table.Post();
  }
  table.Close();
}

}  // namespace kestrin
