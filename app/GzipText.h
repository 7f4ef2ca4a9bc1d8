// Reading files that may come gzip-compressed (as the published title dump
// does): the bytes as they are, or unpacked when they carry the gzip
// signature.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zemlato {

// True when `bytes` start with the gzip signature 1F 8B.
bool IsGzip(std::string_view bytes);

// The unpacked content of the gzip data `bytes` (one member or several in a
// row; anything after the last member that is not another member is
// damage).  Throws AppError kGzipDamaged for data that does not unpack or
// ends early, and kTooLarge {limit} when the content would pass `limit`
// bytes.
std::string Gunzip(std::string_view bytes, std::size_t limit);

// `bytes` unpacked when IsGzip, else as they are (within `limit` either
// way; throws as Gunzip).
std::string MaybeGunzip(std::string_view bytes, std::size_t limit);

}  // namespace zemlato
