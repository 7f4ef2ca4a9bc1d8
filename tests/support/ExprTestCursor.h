// The cursor side of expression binding over a table data object and a
// record buffer, as the access layer's cursor will provide it: shared by
// the SQL tests and the expression benchmark.
#pragma once

#include <stdexcept>

#include "db/sql/KestrinExprBinding.h"
#include "db/storage/tables/KestrinBaseEngine.h"

namespace kestrin {

class TExprTestCursor : public TKestrinExprCursor {
 public:
  TExprTestCursor(TKestrinTableData& table, const uint8_t* buffer, TKestrinExprSession* session = nullptr)
      : table_(table), buffer_(buffer), session_(session) {}

  const TKestrinFieldDefs& GetFieldDefs() const override { return table_.FieldDefs(); }
  const uint8_t* GetRecordBuffer() const override { return buffer_; }
  void GetBlobFieldValue(int32_t, const uint8_t*, TKestrinVariant&) override {
    throw std::logic_error("blob fields are read by the access layer's cursor");
  }
  TKestrinExprSession* GetSession() override { return session_; }

 private:
  TKestrinTableData& table_;
  const uint8_t* buffer_;
  TKestrinExprSession* session_;
};

}  // namespace kestrin
