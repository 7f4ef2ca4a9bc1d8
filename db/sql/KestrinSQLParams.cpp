// Query parameters and their stream forms.
#include "db/sql/KestrinSQLParams.h"

#include <algorithm>

#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Collation.h"

namespace kestrin {

namespace {

// A size of zero writes nothing and passes. A negative size writes nothing and fails, since zero
// bytes written never equals it.
void WriteExact(TKestrinByteStream& stream, const void* data, int64_t size, int32_t code) {
  int64_t written = size > 0 ? stream.Write(data, size) : 0;
  if (written != size)
    throw EKestrinException(code, "Cannot write to stream. Bytes to write = %d, Bytes Write = %d", size,
                            written);
}

// Mirrors WriteExact: a short read, as at the stream's end, raises `code`.
void ReadExact(TKestrinByteStream& stream, void* data, int64_t size, int32_t code) {
  int64_t read = size > 0 ? stream.Read(data, size) : 0;
  if (read != size)
    throw EKestrinException(code, "Cannot read from stream. Bytes to read = %d, Bytes Read = %d", size, read);
}

// Reads a name of `length` bytes in bounded steps, so that a forged length
// fails at the stream's end instead of driving one huge allocation.
std::string ReadName(TKestrinByteStream& stream, int32_t length, int32_t code) {
  if (length < 0)
    throw EKestrinException(code, "Cannot read from stream. Bytes to read = %d, Bytes Read = %d", length, 0);
  std::string name;
  constexpr int32_t kStep = 4096;
  // A length of 10000 reads 4096, 4096, then 1808 bytes, and the string grows only as bytes
  // arrive.
  while (static_cast<int32_t>(name.size()) < length) {
    size_t at = name.size();
    int32_t chunk = std::min(kStep, length - static_cast<int32_t>(at));
    name.resize(at + static_cast<size_t>(chunk));
    ReadExact(stream, name.data() + at, chunk, code);
  }
  return name;
}

}  // namespace

void TKestrinSQLParam::Assign(const TKestrinVariant& source, bool copyData) {
  TKestrinVariant::Assign(source, copyData);
  // A plain variant as the source keeps this parameter's name.
  if (auto* param = dynamic_cast<const TKestrinSQLParam*>(&source)) Name = param->Name;
}

// Stream form: the name's length as int32, then the name's bytes, then the variant's own form.
// LoadFromStream reads in the same order.
void TKestrinSQLParam::SaveToStream(TKestrinByteStream& stream) const {
  int32_t length = static_cast<int32_t>(Name.size());
  WriteExact(stream, &length, sizeof length, codes::kCannotWriteParamNameLength);
  WriteExact(stream, Name.data(), length, codes::kCannotWriteParamName);
  TKestrinVariant::SaveToStream(stream);
}

void TKestrinSQLParam::LoadFromStream(TKestrinByteStream& stream) {
  Clear(bftUnknown);
  int32_t length = 0;
  ReadExact(stream, &length, sizeof length, codes::kCannotReadParamNameLength);
  Name = ReadName(stream, length, codes::kCannotReadParamName);
  TKestrinVariant::LoadFromStream(stream);
}

void TKestrinSQLParams::SetValue(int32_t i, std::unique_ptr<TKestrinSQLParam> param) {
  // at() raises std::out_of_range for an index outside the list; the old parameter is freed.
  params_.at(static_cast<size_t>(i)) = std::move(param);
}

// The list owns the new parameter; the pointer stays valid while the parameter stays in the list.
TKestrinSQLParam* TKestrinSQLParams::AddCreated() {
  params_.push_back(std::make_unique<TKestrinSQLParam>());
  return params_.back().get();
}

void TKestrinSQLParams::Assign(const TKestrinSQLParams& source) {
  // Without this check, Clear would empty the source before the copy.
  if (&source == this) return;
  Clear();
  // Each parameter is copied with its data and its name.
  for (const auto& param : source.params_) AddCreated()->Assign(*param, true);
}

TKestrinSQLParam* TKestrinSQLParams::GetParamByName(std::string_view name) const {
  // The first name that matches, ignoring case, wins, so a later duplicate is never found.
  for (const auto& param : params_)
    if (platform::CompareAnsi(param->Name, name, true) == 0) return param.get();
  return nullptr;
}

void TKestrinSQLParams::SaveToStream(TKestrinStream& stream) const {
  // The count comes first, so LoadFromStream knows how many to read.
  SaveValueToStream<int32_t>(stream, GetCount(), codes::kCannotWriteParamCount);
  for (const auto& param : params_) param->SaveToStream(stream);
}

void TKestrinSQLParams::LoadFromStream(TKestrinStream& stream) {
  Clear();
  int32_t count = LoadValueFromStream<int32_t>(stream, codes::kCannotReadParamCount);
  // A negative count is refused; zero gives an empty list.
  if (count < 0)
    throw EKestrinException(codes::kCannotReadParamCount,
                            "Cannot read from stream. Bytes to read = %d, Bytes Read = %d", count, 0);
  // A stream that fails part way leaves no parameters rather than some.
  TKestrinOnFailure clear([&] { Clear(); });
  for (int32_t i = 0; i < count; ++i) AddCreated()->LoadFromStream(stream);
}

}  // namespace kestrin
