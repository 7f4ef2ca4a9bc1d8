// Names in SQL statements: table, column and alias names compare ignoring
// case, and a list of result column names is made unique the way joins
// name equal columns (a, a_1, a_12, a_123).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Collation.h"

namespace kestrin {

inline bool SameSQLName(std::string_view a, std::string_view b) { return platform::CompareAnsi(a, b, true) == 0; }

// `names` with every name equal (ignoring case) to an earlier one renamed:
// "_1" appended, and while that is taken too, "2", "3", ... appended.
inline std::vector<std::string> UniqueSQLNames(const std::vector<std::string>& names) {
  std::vector<std::string> unique;
  auto taken = [&](const std::string& name) {
    for (const std::string& u : unique)
      if (SameSQLName(u, name)) return true;
    return false;
  };
  for (const std::string& name : names) {
    std::string candidate = name;
    if (taken(candidate)) {
      candidate += "_1";
      for (char next = '2'; taken(candidate); next = next == '9' ? '1' : static_cast<char>(next + 1))
        candidate += next;
    }
    unique.push_back(candidate);
  }
  return unique;
}

}  // namespace kestrin
