// A table data's own cursor on another table of its database, used where
// one end of a foreign key reads or changes the other end: it opens the
// table on a record buffer of its own and closes it when it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/storage/tables/KestrinBaseEngine.h"

namespace kestrin {

class TKestrinOtherTableCursor {
 public:
  // Opens `tableName` of `database` for `sessionID`; Table() is null when
  // the database has no table of that name.
  TKestrinOtherTableCursor(TKestrinDatabaseData& database, int32_t sessionID, const std::string& tableName) {
    state_.SessionID = sessionID;
    state_.TableName = tableName;
    table_ = database.FindTableData(state_);
    if (!table_) return;
    table_->OpenTable(state_);
    buffer_.assign(static_cast<size_t>(table_->RecordBufferSize()), 0);
    state_.RecordBuffer = buffer_.data();
  }
  ~TKestrinOtherTableCursor() {
    if (table_) table_->CloseTable(state_);
  }
  TKestrinOtherTableCursor(const TKestrinOtherTableCursor&) = delete;
  TKestrinOtherTableCursor& operator=(const TKestrinOtherTableCursor&) = delete;

  TKestrinTableData* Table() const { return table_; }
  TKestrinCursorState& State() { return state_; }

 private:
  TKestrinTableData* table_ = nullptr;
  TKestrinCursorState state_;
  std::vector<uint8_t> buffer_;
};

}  // namespace kestrin
