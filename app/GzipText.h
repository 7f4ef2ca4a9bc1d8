// Reading files that may come gzip-compressed (as the published title dump
// does): the bytes as they are, or unpacked when they carry the gzip
// signature.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zemlato {

// Why unpacking failed.
class GzipError : public std::runtime_error {
 public:
  enum class Reason { kDamaged = 1, kTooLarge = 2 };
  GzipError(Reason reason, const std::string& message) : std::runtime_error(message), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// True when `bytes` start with the gzip signature 1F 8B.
bool IsGzip(std::string_view bytes);

// The unpacked content of the gzip data `bytes` (one member or several in a
// row; anything after the last member that is not another member is
// damage).  Throws GzipError kDamaged ("damaged gzip data: ...") for data
// that does not unpack or ends early, and kTooLarge when the content would
// pass `limit` bytes.
std::string Gunzip(std::string_view bytes, std::size_t limit);

// `bytes` unpacked when IsGzip, else as they are (within `limit` either
// way; throws as Gunzip).
std::string MaybeGunzip(std::string_view bytes, std::size_t limit);

}  // namespace zemlato
