// The title dump (lines "aid|type|language|title", comments starting with
// "#"), read for the benchmarks that work on real catalogue titles.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTitles.h"
#include "platform/Codepage.h"

namespace bench {

struct TDumpTitle {
  int32_t aid;
  std::u16string title;
};

// Every title of the dump at `path`, in file order, with its AID.  A dump
// that cannot be opened ends the program with a plain message.
inline std::vector<TDumpTitle> ReadDumpEntries(const std::string& path = TitlesPath()) {
  std::ifstream in = OpenTitles(path);
  std::vector<TDumpTitle> titles;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t bar = line.find('|');
    for (int field = 1; field < 3 && bar != std::string::npos; ++field) bar = line.find('|', bar + 1);
    if (bar == std::string::npos) continue;
    titles.push_back({std::atoi(line.c_str()), platform::Utf8ToWide(line.substr(bar + 1))});
  }
  return titles;
}

// Every title of the dump at `path`, in file order, as UTF-16.
inline std::vector<std::u16string> ReadDumpTitles(const std::string& path = TitlesPath()) {
  std::vector<std::u16string> titles;
  for (TDumpTitle& entry : ReadDumpEntries(path)) titles.push_back(std::move(entry.title));
  return titles;
}

}  // namespace bench
