// Helpers of the record search tests: records read in a cursor's order
// without any restriction, integer fields of raw record buffers, and
// comparisons of an indexed integer column with a constant for the fake
// search expression.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "db/storage/search/KestrinRecordSearch.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"
#include "tests/support/FakeSearchExpression.h"

namespace kestrin::storage_test {

struct TRow {
  TKestrinRecordID id;
  std::vector<uint8_t> data;
};

// Every record in the order of `index` ("" = record order), read through a
// cursor of its own that nothing restricts.
inline std::vector<TRow> RowsInOrder(TTestTable& t, const std::string& index) {
  TKestrinCursorState walker;
  walker.SessionID = t.cursor.SessionID;
  walker.IndexID = index.empty() ? -1 : t.IndexID(index);
  std::vector<uint8_t> buffer(static_cast<size_t>(t.table->RecordBufferSize()));
  walker.RecordBuffer = buffer.data();
  std::vector<TRow> rows;
  while (t.table->GetRecordBuffer(walker, grmNext) == grrOK) rows.push_back({walker.RecordID, buffer});
  return rows;
}

inline std::vector<TKestrinRecordID> IdsOf(const std::vector<TRow>& rows) {
  std::vector<TKestrinRecordID> ids;
  for (const TRow& row : rows) ids.push_back(row.id);
  return ids;
}

// The integer field `name` of a record buffer; INT_MIN when null.
inline int32_t IntOf(const TTestTable& t, const std::string& name, const uint8_t* record) {
  int32_t v = 0;
  return GetFieldData(t.FieldNo(name), t.Fields(), &v, record) ? v : INT_MIN;
}

// A record buffer of `t` with the given integer fields set, the rest null.
inline std::vector<uint8_t> ValueBuffer(const TTestTable& t, const std::vector<std::pair<std::string, int32_t>>& values) {
  std::vector<uint8_t> buffer(static_cast<size_t>(t.table->RecordBufferSize()), 0);
  std::fill(buffer.begin(), buffer.begin() + NullFlagsSize(t.Fields().GetCount()), 0xFF);
  for (const auto& [name, v] : values) SetFieldData(t.FieldNo(name), t.Fields(), &v, buffer.data());
  return buffer;
}

// `field` <type> `v`, answerable by `index` (whose first column is `field`).
inline TFakeSearchExpression::TComparison Compare(const TTestTable& t, const std::string& index,
                                                  const std::string& field, TKestrinSearchCondition type, int32_t v) {
  TFakeSearchExpression::TComparison c;
  c.IndexID = t.IndexID(index);
  c.Type = type;
  c.Value = ValueBuffer(t, {{field, v}});
  c.ColumnCount = 1;
  c.Holds = [&t, field, type, v](const uint8_t* record) {
    int32_t x = IntOf(t, field, record);
    return x != INT_MIN && ComparisonSatisfies(x < v ? -1 : (x > v ? 1 : 0), type);
  };
  return c;
}

}  // namespace kestrin::storage_test
