// Names in SQL statements: table, column and alias names compare ignoring
// case, and a list of result column names is made unique the way joins
// name equal columns (a, a_1, a_12, a_123).
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Collation.h"

namespace kestrin {

inline bool SameSQLName(std::string_view a, std::string_view b) {
  return platform::CompareAnsi(a, b, true) == 0;
}

// Orders names the way SameSQLName compares them.
struct TSQLNameLess {
  bool operator()(std::string_view a, std::string_view b) const { return platform::CompareAnsi(a, b, true) < 0; }
};

// `names` with every name equal (ignoring case) to an earlier one renamed:
// "_1" appended, and while that is taken too, "2", "3", ... appended.
inline std::vector<std::string> UniqueSQLNames(const std::vector<std::string>& names) {
  std::vector<std::string> unique;
  std::set<std::string, TSQLNameLess> taken;
  // For each repeated name, the suffix its last renaming got: the shorter
  // suffixes of that chain are taken already, so the next repeat goes on
  // from there.
  std::map<std::string, std::string, TSQLNameLess> lastSuffix;
  for (const std::string& name : names) {
    std::string candidate = name;
    if (taken.count(candidate) > 0) {
      std::string& suffix = lastSuffix.try_emplace(name, "_1").first->second;
      while (taken.count(name + suffix) > 0) suffix += suffix.back() == '9' ? '1' : static_cast<char>(suffix.back() + 1);
      candidate = name + suffix;
    }
    taken.insert(candidate);
    unique.push_back(std::move(candidate));
  }
  return unique;
}

}  // namespace kestrin
