// The folder import's page-name pattern.
#include "app/FolderPages.h"

#include <algorithm>
#include <cctype>

namespace zemlato {

bool IsPageFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".htm";
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // The search is case-blind and matches anywhere in the name, not just at the end. "PAGE.HTML"
  // matches; "notes.txt" does not.
  return std::search(name.begin(), name.end(), kExtension.begin(), kExtension.end(), same) != name.end();
}

}  // namespace zemlato
