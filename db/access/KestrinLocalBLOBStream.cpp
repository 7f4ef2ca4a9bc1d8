// The blob field stream's write side: refused in read mode, otherwise
// passed to the compressed blob stream and remembered as a change.
#include "db/access/KestrinLocalBLOBStream.h"

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

int64_t TKestrinLocalBLOBStream::Write(const void* buffer, int64_t count) {
  if (!IsWriter())
    throw EKestrinException(codes::kCannotWriteReadOnlyInWrite, "Cannot write to read only stream");
  value_.Stream->Modified = true;
  return value_.Stream->Write(buffer, count);
}

void TKestrinLocalBLOBStream::SetSize(int64_t newSize) {
  if (!IsWriter())
    throw EKestrinException(codes::kCannotWriteReadOnlyInSetSize, "Cannot write to read only stream");
  value_.Stream->Modified = true;
  value_.Stream->SetSize(newSize);
}

}  // namespace kestrin
