// Which entries of a folder the folder import reads as saved pages.
#pragma once

#include <string_view>

namespace zemlato {

// True when the entry name matches the pattern "*.htm*" as the file system
// matches it: the name holds ".htm" in any letter case (so ".htm", ".html"
// and "page.htm.bak" all match).
bool IsPageFileName(std::string_view name);

}  // namespace zemlato
