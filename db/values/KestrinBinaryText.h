// Binary-to-text conversions used by blob literals: upper-case hexadecimal
// and MIME base64 (RFC 2045 alphabet, "=" padding, no line breaks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin {

// Two upper-case hex digits per byte, high nibble first, no separators.
std::string KestrinBinaryToHEX(const void* buffer, int32_t size);

// Base64 of the bytes, the last group padded with "=".
std::string KestrinBinaryToMIME64(const void* buffer, int32_t size);

// Decodes hex text (digits in either case, two per byte, high nibble first)
// into a new buffer from MemoryManager; its length is
// MemoryManager.GetMemoryBufferSize(result).  Characters that are not hex
// digits (blanks, line breaks) are skipped, and a last digit without a
// partner is dropped.  nullptr when the text yields no bytes.
char* KestrinHEXToBinary(std::string_view text);

// Decodes base64 text the same way.  "=" ends the data; characters outside
// the alphabet are skipped (as RFC 2045 asks); an incomplete last group of
// two or three characters gives its one or two whole bytes.  nullptr when
// the text yields no bytes.
char* KestrinMIME64ToBinary(std::string_view text);

}  // namespace kestrin
