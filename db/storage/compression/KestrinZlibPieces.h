// One zlib stream (RFC 1950) made from pieces compressed at the same time.
//
// Each piece of the input is deflated on a thread of its own with
// libdeflate.  A deflate stream ends with a block marked final; every piece
// but the last is walked to find that block, its final mark is cleared and
// an empty stored block is appended, which also brings the piece to a byte
// boundary, so that the next piece's blocks simply follow.  The zlib header
// and the Adler-32 of the whole input frame the joined blocks.  Any zlib
// reader inflates the result; it is a little larger than one piece would
// be, since no match reaches back across a piece boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace kestrin {

// This thread's libdeflate compressor for `level` (0-12), made on first use
// and kept with the thread (making one costs more than compressing a small
// block); null when it cannot be made.
libdeflate_compressor* ThreadCompressor(int level);

// This thread's libdeflate decompressor, made on first use and kept with
// the thread; null when it cannot be made.
libdeflate_decompressor* ThreadDecompressor();

// Inputs shorter than this are compressed in one piece: the threads would
// cost more than they save.
inline constexpr size_t KestrinZlibPieceMinimum = size_t{4} << 20;

// The number of pieces an input of at least KestrinZlibPieceMinimum bytes
// is compressed in, whatever the number of cores: readers rely on it to
// find where each piece's output begins.
inline constexpr int KestrinZlibPieceCount = 4;

// Compresses `size` bytes at `input` at libdeflate level `level` (0-12)
// into one zlib stream in `output` (replacing its content), in `pieces`
// pieces (1-16) made at the same time.  The header's level hint is that of
// the default level; callers set their own.  False, with `output` empty,
// when a piece cannot be compressed or joined.  Never throws.
bool CompressZlibInPieces(int level, const uint8_t* input, size_t size, int pieces, std::vector<uint8_t>& output);

// Inflates `inputSize` bytes at `input`, a zlib stream that
// CompressZlibInPieces made from `size` bytes in `pieces` pieces (2-16),
// into the `size` bytes at `output`, the pieces at the same time.  False
// when the stream is of another shape (its pieces are not found where the
// shares need them, a piece does not inflate to exactly its share, or the
// Adler-32 differs): `output` then holds no meaning and the caller reads
// the stream in one go.  Never throws.
bool InflateZlibPieces(const uint8_t* input, size_t inputSize, int pieces, uint8_t* output, size_t size);

// For a raw deflate stream of `size` bytes at `data`: the bit position of
// the final block's header and the bit position just after its end-of-block
// code, both counted from the first bit of `data`.  False when the data is
// not one complete deflate stream.  Exposed for tests.
bool FindFinalDeflateBlock(const uint8_t* data, size_t size, uint64_t& headerBit, uint64_t& endBit);

}  // namespace kestrin
