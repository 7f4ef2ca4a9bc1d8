// Upper and lower case of 8-bit (Windows-1251) and wide text, Cyrillic
// included.  Mapping is character by character, so lengths never change.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
unsigned char AnsiUpperChar(unsigned char byte);
unsigned char AnsiLowerChar(unsigned char byte);

std::u16string WideUpperCase(std::u16string_view text);
std::u16string WideLowerCase(std::u16string_view text);

}  // namespace platform
