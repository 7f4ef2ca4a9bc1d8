// Reads arbitrary bytes as the stream form of a variant value.  Whatever
// loads must save and load again to an equal value; anything else must be
// refused with an engine or conversion error.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace {

class BytesStream : public kestrin::TKestrinByteStream {
 public:
  BytesStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int64_t Read(void* buffer, int64_t count) override {
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(size_ - pos_));
    if (n > 0) std::memcpy(buffer, data_ + pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n > 0 ? n : 0);
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class StringStream : public kestrin::TKestrinByteStream {
 public:
  std::string bytes;
  size_t pos = 0;
  int64_t Read(void* buffer, int64_t count) override {
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(bytes.size() - pos));
    std::memcpy(buffer, bytes.data() + pos, static_cast<size_t>(n));
    pos += static_cast<size_t>(n);
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
    return count;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrin::TKestrinVariant value;
  BytesStream in(data, size);
  try {
    value.LoadFromStream(in);
  } catch (const kestrin::EKestrinException&) {
    return 0;
  }
  StringStream out;
  value.SaveToStream(out);
  kestrin::TKestrinVariant again;
  again.LoadFromStream(out);
  if (again.DataType() != value.DataType() || again.GetIsNull() != value.GetIsNull()) std::abort();
  if (!value.GetIsNull()) {
    try {
      if (again.Compare(value, true, false, false) != kestrin::cmprEqual) std::abort();
    } catch (const kestrin::EKestrinException&) {
      // types a comparison refuses (raw bytes) are fine here
    }
  }
  return 0;
}
