// gzip unpacking through zlib, with a bound on the unpacked size.
#include "app/GzipText.h"

#include <zlib.h>

#include <limits>
#include <memory>

#include "app/Messages.h"

namespace zemlato {

namespace {

// The output grows by this many bytes before each inflate call.
constexpr std::size_t kChunk = 1 << 16;

// This deleter frees zlib's internal state and then the z_stream itself, on every exit, including
// the throws.
struct InflateEnd {
  void operator()(z_stream* stream) const {
    inflateEnd(stream);
    delete stream;
  }
};

// What went wrong is not told apart: the data is damaged either way.
[[noreturn]] void Damaged() { throw AppError(MessageId::kGzipDamaged); }

[[noreturn]] void TooLarge(std::size_t limit) {
  throw AppError(MessageId::kTooLarge, {std::to_string(limit)});
}

}  // namespace

bool IsGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

std::string Gunzip(std::string_view bytes, std::size_t limit) {
  // avail_in is a uInt, so the whole input must fit into one. Larger input is reported as too
  // large, with the uInt maximum as the limit.
  if (bytes.size() > std::numeric_limits<uInt>::max()) TooLarge(std::numeric_limits<uInt>::max());
  std::unique_ptr<z_stream, InflateEnd> stream(new z_stream{});
  // Adding 16 to MAX_WBITS makes zlib expect a gzip header and trailer rather than zlib or raw
  // deflate data.
  if (inflateInit2(stream.get(), 16 + MAX_WBITS) != Z_OK) Damaged();
  std::string text;
  std::size_t offset = 0;
  while (true) {
    // Each member pass gives zlib everything from `offset` onward. zlib stops at the member's end
    // and leaves the remaining bytes in avail_in.
    const std::size_t take = bytes.size() - offset;
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
    stream->avail_in = static_cast<uInt>(take);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      const std::size_t before = text.size();
      text.resize(before + kChunk);
      stream->next_out = reinterpret_cast<Bytef*>(text.data() + before);
      stream->avail_out = static_cast<uInt>(kChunk);
      status = inflate(stream.get(), Z_NO_FLUSH);
      // The text is shrunk to what inflate actually wrote. Because the limit is checked after each
      // chunk, at most limit + kChunk bytes are held before the throw.
      text.resize(before + kChunk - stream->avail_out);
      if (text.size() > limit) TooLarge(limit);
      if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR) Damaged();
      // Every byte given and room left, yet the member is not complete.
      if (status != Z_STREAM_END && stream->avail_in == 0 && stream->avail_out != 0) Damaged();
    }
    // The bytes consumed are `take` minus avail_in. For example, with 100 bytes left and a 60-byte
    // member, avail_in is 40 and `offset` moves on by 60.
    offset += take - stream->avail_in;
    if (offset == bytes.size()) return text;
    if (!IsGzip(bytes.substr(offset))) Damaged();
    // The reset reuses the same state for the next member.
    inflateReset(stream.get());
  }
}

std::string MaybeGunzip(std::string_view bytes, std::size_t limit) {
  if (IsGzip(bytes)) return Gunzip(bytes, limit);
  // Plain data is held to the same limit.
  if (bytes.size() > limit) TooLarge(limit);
  return std::string(bytes);
}

}  // namespace zemlato
