// The stream a dataset hands out for one BLOB field of its current record:
// it reads and writes the cursor's stream for the field, and closing it
// (explicitly, or when it is destroyed) closes the cursor's streams for the
// field, so that what a writer wrote goes into the record being edited and
// the dataset hears of the changed field.
#pragma once

#include <cstdint>

#include "db/access/KestrinLocalBLOBStream.h"
#include "db/storage/streams/KestrinStream.h"

namespace kestrin {

class TKestrinDataSet;
class TKestrinField;

class TKestrinBlobStream : public TKestrinStream {
 public:
  // Made by TKestrinDataSet::CreateBlobStream.
  TKestrinBlobStream(TKestrinDataSet& dataSet, TKestrinField& field, TKestrinLocalBLOBStream& stream)
      : dataSet_(&dataSet), field_(field), stream_(&stream) {}
  TKestrinBlobStream(const TKestrinBlobStream&) = delete;
  TKestrinBlobStream& operator=(const TKestrinBlobStream&) = delete;
  // Closes when still open; an error while storing the value is lost here,
  // so writers call Close themselves.
  ~TKestrinBlobStream() override;

  // Stores a writer's value in the record and tells the dataset; the
  // stream is unusable afterwards (10003 "Nil pointer occured"), as it is
  // once the dataset posted, cancelled or closed.
  void Close();

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) override;
  int64_t GetSize() override;
  void SetSize(int64_t newSize) override;

 private:
  friend class TKestrinDataSet;
  TKestrinLocalBLOBStream& Open() const;
  // Forgets the dataset and the cursor's stream.
  void Detach() {
    dataSet_ = nullptr;
    stream_ = nullptr;
  }

  // Both null once the stream is closed or detached.
  TKestrinDataSet* dataSet_;
  TKestrinField& field_;
  TKestrinLocalBLOBStream* stream_;
};

}  // namespace kestrin
