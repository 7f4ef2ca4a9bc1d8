// The dataset's BLOB stream: every call goes to the cursor's stream while
// it is open.
#include "db/access/KestrinDataSetBlobStream.h"

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinDataSet.h"

namespace kestrin {

TKestrinBlobStream::~TKestrinBlobStream() {
  try {
    Close();
  } catch (...) {
    // Nothing can be reported from a destructor.
  }
}

void TKestrinBlobStream::Close() {
  if (!stream_) return;
  const bool writer = stream_->IsWriter();
  TKestrinDataSet* dataSet = dataSet_;
  Detach();
  dataSet->BlobClosed(*this, field_, writer);
}

TKestrinLocalBLOBStream& TKestrinBlobStream::Open() const {
  if (!stream_) throw EKestrinException(codes::kNilPointerOccuredInGetFieldValue, "Nil pointer occured");
  return *stream_;
}

int64_t TKestrinBlobStream::Read(void* buffer, int64_t count) { return Open().Read(buffer, count); }
int64_t TKestrinBlobStream::Write(const void* buffer, int64_t count) { return Open().Write(buffer, count); }
int64_t TKestrinBlobStream::Seek(int64_t offset, TKestrinSeekOrigin origin) {
  return Open().Seek(offset, origin);
}
int64_t TKestrinBlobStream::GetSize() { return Open().GetSize(); }
void TKestrinBlobStream::SetSize(int64_t newSize) { Open().SetSize(newSize); }

}  // namespace kestrin
