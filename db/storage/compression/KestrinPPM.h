// The engine's PPM compressor (algorithm acaPPM): an order-n context model
// that predicts each byte from the bytes before it, escaping to shorter
// contexts when the byte is new in a longer one, with adaptive escape and
// binary-context estimates, driving the carry-less range coder.  The level
// (1-9) chooses the model order and the model memory; when the memory is
// used up the model starts afresh.
//
// Format: one byte 1 (coded) followed by the level byte, or 0 (stored); the
// uncompressed size as a little-endian base-128 number; then the range code,
// or for a stored buffer the bytes themselves.  Input that the model would
// expand is stored, so the output never exceeds the input by more than 12
// bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrin {

// Model order for levels 1-9.
inline constexpr std::array<int, 9> PPM_MO = {2, 3, 4, 5, 7, 8, 10, 13, 16};
// Model memory in megabytes for levels 1-9.
inline constexpr std::array<int, 9> PPM_SA = {2, 3, 7, 16, 30, 30, 45, 100, 100};

// Bytes of model memory used at `level` for an input of `size` bytes: the
// level's memory, less for inputs too small to fill it.
size_t PPMModelMemory(int level, size_t size);

// Compresses `size` (> 0) bytes at `input` at `level` (1-9) into `output`
// (replaced).  False for an empty input or a level outside 1-9, and when
// model memory cannot be had.
bool PPMCompressBuffer(const uint8_t* input, size_t size, int level, std::vector<uint8_t>& output);

// Decompresses `size` bytes made by PPMCompressBuffer into `output`
// (replaced).  `expected` is the uncompressed size the caller knows, or 0;
// a different size recorded in the data is a failure.  Damaged, truncated
// or forged input gives false within work and memory bounded by the input's
// length; `output` is then empty.
bool PPMDecompressBuffer(const uint8_t* input, size_t size, size_t expected, std::vector<uint8_t>& output);

}  // namespace kestrin
