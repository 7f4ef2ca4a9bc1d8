// The title dump of the shared data (lines "aid|type|language|title",
// comments starting with "#"), read for the benchmarks that work on real
// catalogue titles.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Codepage.h"

namespace bench {

// Every title of the dump at `path`, in file order, as UTF-16.
inline std::vector<std::u16string> ReadDumpTitles(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::u16string> titles;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t bar = line.find('|');
    for (int field = 1; field < 3 && bar != std::string::npos; ++field) bar = line.find('|', bar + 1);
    if (bar == std::string::npos) continue;
    titles.push_back(platform::Utf8ToWide(line.substr(bar + 1)));
  }
  return titles;
}

}  // namespace bench
