// Conversions between the engine's 8-bit Windows-1251 text, UTF-16 wide
// text and UTF-8 (for terminals, JSON and files of the outside world).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Windows-1251 bytes to UTF-16.  The one byte the code page leaves
// undefined (0x98) becomes U+FFFD.
std::u16string Win1251ToWide(std::string_view text);

// UTF-16 to Windows-1251.  Every character the code page lacks (and every
// unpaired surrogate) becomes "?".
std::string WideToWin1251(std::u16string_view text);

// The UTF-16 character for one Windows-1251 byte (U+FFFD for 0x98).
char16_t Win1251CharToWide(unsigned char byte);

// The Windows-1251 byte for a UTF-16 character, or -1 when it has none.
int WideCharToWin1251(char16_t ch);

// UTF-16 <-> UTF-8.  Invalid input becomes U+FFFD.
std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);

// The byte-order mark editors may write at the start of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// `text` without the UTF-8 byte-order mark it may start with.
std::string_view WithoutByteOrderMark(std::string_view text);

// Windows-1251 <-> UTF-8 (through UTF-16, with the rules above).
std::string Win1251ToUtf8(std::string_view text);
std::string Utf8ToWin1251(std::string_view text);

}  // namespace platform
