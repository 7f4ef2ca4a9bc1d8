// The user's locale, from the environment (LC_ALL, LC_COLLATE, LANG), which
// drives collation, number and date formats.  "C" and "POSIX" mean the
// neutral root locale.  Tests may switch it to get fixed formats.
#pragma once

#include <string>

namespace platform {

// The locale name in ICU form, e.g. "ru_RU" or "" for root.
std::string UserLocaleName();

// Replaces the user's locale for the rest of the process and rebuilds every
// table derived from it.  Not thread-safe: call before using the engine.
void SetUserLocale(const std::string& name);

// A counter bumped by SetUserLocale, so caches derived from the locale can
// notice that they are stale.
unsigned UserLocaleGeneration();

}  // namespace platform
