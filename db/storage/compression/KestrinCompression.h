// The engine's whole-buffer compression: the algorithm codes and their SQL
// names, one-call compression and decompression of a memory buffer with any
// of the four algorithms (none, ZLIB, BZIP, PPM), and the engine's CRC32.
// Blob blocks and table file bodies are compressed through these routines.
// None of them throws: failure is reported through the result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Compression algorithm of a blob field or a table file, stored as one byte.
enum TKestrinCompressionAlgorithm : uint8_t {
  acaNone = 0,
  acaZLIB = 1,
  acaBZIP = 2,
  acaPPM = 3,
};

// The algorithms' names, indexed by algorithm, as used in SQL.
inline constexpr std::array<std::string_view, 4> KestrinCompressionAlgorithmNames = {"NONE", "ZLIB", "BZIP",
                                                                                      "PPM"};

// Returns the algorithm whose name equals `name` upper-cased (8-bit text,
// the platform's ANSI upper case), or acaNone when no name matches.
TKestrinCompressionAlgorithm GetCompressionAlgorithm(std::string_view name);

// Returns the SQL name of `algorithm`; an empty string for a byte that is
// no algorithm.
std::string GetCompressionAlgorithmSQLName(TKestrinCompressionAlgorithm algorithm);

// Compresses `inputSize` bytes at `input` with `algorithm` at `level` (0-9)
// into `output`, replacing its content; the compressed size is
// output.size().  Levels: ZLIB - the deflate level; BZIP - the block size in
// 100 kB units (1-9); PPM - the model order and memory of the level's row in
// PPM_MO / PPM_SA (1-9).
// Returns false, with `output` empty, for acaNone, an empty input, an
// unknown algorithm, a level the algorithm does not accept, or any failure of
// the compressor.  Never throws.
bool KestrinInternalCompressBuffer(TKestrinCompressionAlgorithm algorithm, uint8_t level, const void* input,
                                   size_t inputSize, std::vector<uint8_t>& output);

// Decompresses `inputSize` bytes at `input`, made by
// KestrinInternalCompressBuffer with `algorithm`, into `output` (replacing
// its content).  `size` is in/out: on entry the expected uncompressed size
// (0 = unknown); on success it is set to the decompressed size, which equals
// output.size().  With an expected size, data that would decompress to more
// than that many bytes is a failure (PPM data records its size, and any
// other expected size fails).  Damaged, truncated or forged input
// gives false, with `output` empty and `size` unchanged; memory use is
// bounded by what the input can really decode to.  Never throws.
bool KestrinInternalDecompressBuffer(TKestrinCompressionAlgorithm algorithm, const void* input, size_t inputSize,
                                     size_t& size, std::vector<uint8_t>& output);

// The same into a new buffer whose bytes are not cleared before the data is
// decoded into them (the body of a large table is written once instead of
// twice); `output` is null unless it succeeds.  Never throws.
bool KestrinInternalDecompressBuffer(TKestrinCompressionAlgorithm algorithm, const void* input, size_t inputSize,
                                     size_t& size, std::unique_ptr<uint8_t[]>& output);

// The engine's checksum: the table-driven CRC-32 of the reflected polynomial
// 0xEDB88320 over `length` bytes at `buffer`, starting from `crc` and with
// neither an initial nor a final complement (the engine starts from 0).
// A null buffer or a length of 0 or less returns `crc` unchanged.
uint32_t CRC32(uint32_t crc, const void* buffer, int64_t length);

}  // namespace kestrin
