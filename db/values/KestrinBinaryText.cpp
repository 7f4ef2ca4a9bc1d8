// Hexadecimal and base64 text of binary buffers.
#include "db/values/KestrinBinaryText.h"

namespace kestrin {

std::string KestrinBinaryToHEX(const void* buffer, int32_t size) { return {}; }
std::string KestrinBinaryToMIME64(const void* buffer, int32_t size) { return {}; }
char* KestrinHEXToBinary(std::string_view text) { return nullptr; }
char* KestrinMIME64ToBinary(std::string_view text) { return nullptr; }

}  // namespace kestrin
