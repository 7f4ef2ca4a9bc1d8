// The stream a cursor hands out for one blob field of its record buffer:
// it wraps the field's compressed blob stream, remembers the field, the
// record buffer it belongs to and the open mode, and refuses writing in
// read mode.  The cursor owns its streams; closing the field writes what a
// writer changed back into that record buffer.
#pragma once

#include <cstdint>

#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "kestrin/KestrinDataSetTypes.h"

namespace kestrin {

class TKestrinLocalBLOBStream : public TKestrinStream {
 public:
  // `fieldNo` is the table field; `buffer` the record buffer it came from.
  TKestrinLocalBLOBStream(TKestrinBLOBValue value, int32_t fieldNo, uint8_t* buffer, TKestrinBLOBOpenMode mode)
      : value_(std::move(value)), fieldNo_(fieldNo), buffer_(buffer), mode_(mode) {}

  int32_t FieldNo() const { return fieldNo_; }
  uint8_t* RecordBuffer() const { return buffer_; }
  TKestrinBLOBOpenMode Mode() const { return mode_; }
  bool IsWriter() const { return mode_ != bomRead; }
  TKestrinBLOBValue& Value() { return value_; }

  int64_t Read(void* buffer, int64_t count) override { return value_.Stream->Read(buffer, count); }
  int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) override { return value_.Stream->Seek(offset, origin); }
  int64_t GetSize() override { return value_.Stream->GetSize(); }
  // 10115 "Cannot write to read only stream" in read mode.
  int64_t Write(const void* buffer, int64_t count) override;
  // 10116 "Cannot write to read only stream" in read mode.
  void SetSize(int64_t newSize) override;

 private:
  TKestrinBLOBValue value_;
  int32_t fieldNo_;
  uint8_t* buffer_;
  TKestrinBLOBOpenMode mode_;
};

}  // namespace kestrin
