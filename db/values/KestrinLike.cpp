// LIKE pattern matching.
#include "db/values/KestrinLike.h"

namespace kestrin {

bool IsStrMatchPattern(const char* text, const char* pattern, bool caseSensitive) { return false; }

bool IsWideStrMatchPattern(const char16_t* text, const char16_t* pattern, bool ignoreCase) { return false; }

}  // namespace kestrin
