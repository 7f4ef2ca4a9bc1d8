// The cursor: one open view of one table.  It owns copies of the table's
// definitions, knows the fields its owner sees (a projection of the table's
// fields), lays out the record buffer (null flags and values as the table
// stores them, then the 6-byte record id and one bookmark-flag byte) and
// reads and writes field values in such buffers.  Everything that touches
// the stored table is left to the one implementation, TKestrinLocalCursor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinExprBinding.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinCursorState.h"

namespace kestrin {

class TKestrinExpression;
class TKestrinLocalSession;
class TKestrinVariant;

// Bytes after the record data: the record id and the bookmark flag.
inline constexpr int32_t KestrinBookmarkSize = 7;

class TKestrinCursor : public TKestrinCursorState, public TKestrinExprCursor {
 public:
  TKestrinCursor() = default;
  TKestrinCursor(const TKestrinCursor&) = delete;
  TKestrinCursor& operator=(const TKestrinCursor&) = delete;
  ~TKestrinCursor() override;

  // Set by the owner before opening.
  std::string IndexName;
  bool ReadOnly = false;
  bool Exclusive = false;
  bool InMemory = true;
  bool Temporary = false;
  // Keep VisibleFieldDefs (a projection) across InternalInitFieldDefs.
  bool KeepVisibleFieldDefs = false;
  TKestrinLocalSession* Session = nullptr;

  bool IsOpen() const { return isOpen_; }

  // Copies of the table's definitions (valid while open).
  TKestrinFieldDefs FieldDefs;
  TKestrinFieldDefs VisibleFieldDefs;
  TKestrinIndexDefs IndexDefs;
  TKestrinConstraintDefs ConstraintDefs;

  // Record buffer layout (InternalInitFieldDefs).
  int32_t RecordDataSize() const { return recordDataSize_; }
  int32_t BookmarkOffset() const { return recordDataSize_; }
  int32_t RecordBufferSize() const { return recordDataSize_ + KestrinBookmarkSize; }
  int32_t KeyBufferSize() const { return recordDataSize_ + KestrinBookmarkSize - 1; }
  // A zeroed record buffer of RecordBufferSize bytes.
  std::vector<uint8_t> AllocateRecordBuffer() const { return std::vector<uint8_t>(RecordBufferSize(), 0); }
  // Zeroes a key buffer and marks every field null.
  void InternalInitKeyBuffer(uint8_t* buffer) const;

  // The bookmark inside a record buffer.
  TKestrinRecordID GetBookmarkRecordID(const uint8_t* buffer) const;
  void SetBookmarkRecordID(uint8_t* buffer, const TKestrinRecordID& id) const;
  uint8_t GetBookmarkFlag(const uint8_t* buffer) const { return buffer[BookmarkOffset() + 6]; }
  void SetBookmarkFlag(uint8_t* buffer, uint8_t flag) const { buffer[BookmarkOffset() + 6] = flag; }

  int32_t VisibleFieldCount() const { return VisibleFieldDefs.GetCount(); }
  // The table field number visible field `fieldNo` shows; 10005 / 10006
  // "Invalid field number - FieldNo = %d, FieldCount = %d" beyond them.
  int32_t TableFieldNo(int32_t fieldNo) const;
  // Field `fieldNo` of `buffer` (the current buffer when null) as a
  // variant: a null field gives a null variant (also for blobs), a blob
  // is read whole.  `byTableField` takes a table field number (10317 /
  // 10737 when out of range).
  void GetFieldValue(TKestrinVariant& value, int32_t fieldNo, bool byTableField = false,
                     const uint8_t* buffer = nullptr);
  // Stores `value` cast to the field's type (a null variant sets the null
  // flag); 10318 / 10738 out of range.  Blob fields are written through
  // the blob value routines of the implementation.
  void SetFieldValue(const TKestrinVariant& value, int32_t fieldNo, bool byTableField = false,
                     uint8_t* buffer = nullptr);

  // Visible fields become copies of the named table fields in that order,
  // renamed where `newNames` gives a non-empty name: 10321 "Error -
  // different lists length. L1 = %d, L2 = %d", 10322 "No fields were
  // specified while setting projection", 10323 "Cannot find field %s".
  void ApplyProjection(const std::vector<std::string>& fieldNames, const std::vector<std::string>& newNames);

  bool IsIndexApplied() const { return IndexID != -1; }
  bool IsFilterApplied() const { return Filter || SQLFilter || AcceptRecord; }
  bool IsRangeApplied() const { return Range.Applied; }
  bool IsDistinctApplied() const { return Distinct.Applied; }

  // A position: edge flags and record id.
  TKestrinCursorPosition SavePosition() const { return Position(); }
  void RestorePosition(const TKestrinCursorPosition& position) { SetPosition(position); }

  // Expression binding.
  const TKestrinFieldDefs& GetFieldDefs() const override { return FieldDefs; }
  const uint8_t* GetRecordBuffer() const override { return RecordBuffer; }
  TKestrinExprSession* GetSession() override { return nullptr; }
  // Blob field `tableNo` of `buffer`: its whole value into `value` (text
  // blobs get their terminator), and replacing it by `size` bytes at
  // `data` (none: the field becomes null).
  void GetBlobFieldValue(int32_t tableNo, const uint8_t* buffer, TKestrinVariant& value) override = 0;
  virtual void SetBlobFieldValue(int32_t tableNo, uint8_t* buffer, const void* data, int32_t size) = 0;

 protected:
  // Copies `tableFields` into FieldDefs (offsets recomputed) and, unless
  // KeepVisibleFieldDefs, into VisibleFieldDefs with their own numbers.
  void InitFieldDefs(const TKestrinFieldDefs& tableFields);
  // The table field behind `fieldNo`, checked as GetFieldValue says.
  int32_t CheckedFieldNo(int32_t fieldNo, bool byTableField, int32_t visibleCode, int32_t tableCode) const;

  bool isOpen_ = false;
  int32_t recordDataSize_ = 0;
};

// Keeps a cursor state's position and record buffer and puts both back
// when it goes; meanwhile the record buffer is `buffer`.
class TKestrinCursorKeeper {
 public:
  TKestrinCursorKeeper(TKestrinCursorState& cursor, uint8_t* buffer)
      : cursor_(cursor), position_(cursor.Position()), buffer_(cursor.RecordBuffer) {
    cursor.RecordBuffer = buffer;
  }
  ~TKestrinCursorKeeper() {
    cursor_.SetPosition(position_);
    cursor_.RecordBuffer = buffer_;
  }
  TKestrinCursorKeeper(const TKestrinCursorKeeper&) = delete;
  TKestrinCursorKeeper& operator=(const TKestrinCursorKeeper&) = delete;

 private:
  TKestrinCursorState& cursor_;
  TKestrinCursorPosition position_;
  uint8_t* buffer_;
};

}  // namespace kestrin
