// The small types shared by the dataset layer: dataset states, the events a
// dataset sends to its data sources, field kinds, bookmark flags and
// bookmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrin {

class TKestrinDataSetBase;

enum TKestrinDataSetState : uint8_t {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
};

// What changed, as told to data sources and their links.
enum TKestrinDataEvent : uint8_t {
  deFieldChange,      // a field's value (the field goes with the event)
  deRecordChange,     // the current record's content
  deDataSetChange,    // the buffered records as a whole
  deDataSetScroll,    // the current record moved (the distance goes with it)
  deLayoutChange,     // the fields
  deUpdateRecord,     // controls must write their pending edits now
  deUpdateState,      // the dataset's state
  deCheckBrowseMode,  // the dataset is about to leave edit or insert
};

// Where a field's value comes from: the stored record (data), the
// dataset's calculate-fields handler (calculated), or a record of another
// dataset found by key (lookup).  Calculated and lookup values live in the
// calculated-fields area after the record's own data.
enum TFieldKind : uint8_t { fkData, fkCalculated, fkLookup };

// Where a record buffer stands: on a stored record, before the first or
// after the last record, or on a record being inserted.
enum TKestrinBookmarkFlag : uint8_t { abfCurrent = 0, abfBOF = 1, abfEOF = 2, abfInserted = 3 };

// A saved position: the bytes the dataset gave for its current record and
// the dataset they belong to.  Empty when there was no current record.
// How a BLOB stream opens a field: writing from empty, reading, or
// writing from the value the field holds.
enum TKestrinBLOBOpenMode : uint8_t { bomWrite, bomRead, bomReadWrite };

struct TKestrinBookmark {
  const TKestrinDataSetBase* Owner = nullptr;
  std::vector<uint8_t> Data;

  bool Empty() const { return Data.empty(); }
};

}  // namespace kestrin
