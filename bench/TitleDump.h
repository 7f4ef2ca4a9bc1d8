// The title dump (lines "aid|type|language|title", comments starting with
// "#"), read for the benchmarks that work on real catalogue titles.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTitles.h"
#include "platform/Codepage.h"

namespace bench {

// One line of the dump: the AID and the title as UTF-16.
struct TDumpEntry {
  int32_t AID = 0;
  std::u16string Title;
};

// Every entry of the dump at `path`, in file order.  A dump that cannot be
// opened ends the program with a plain message.
inline std::vector<TDumpEntry> ReadDumpEntries(const std::string& path = TitlesPath()) {
  std::ifstream in = OpenTitles(path);
  std::vector<TDumpEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t bar = line.find('|');
    for (int field = 1; field < 3 && bar != std::string::npos; ++field) bar = line.find('|', bar + 1);
    if (bar == std::string::npos) continue;
    entries.push_back({std::atoi(line.c_str()), platform::Utf8ToWide(line.substr(bar + 1))});
  }
  return entries;
}

// Every title of the dump at `path`, in file order, as UTF-16.
inline std::vector<std::u16string> ReadDumpTitles(const std::string& path = TitlesPath()) {
  std::vector<std::u16string> titles;
  for (TDumpEntry& entry : ReadDumpEntries(path)) titles.push_back(std::move(entry.Title));
  return titles;
}

}  // namespace bench
