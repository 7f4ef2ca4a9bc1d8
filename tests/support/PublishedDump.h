// Test helper: AniDB's published title dump, the oracle for names - where
// it is ($ZEMLATO_TITLES, else the shared data folder) and its title lines
// read one by one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace zemlato::testing {

inline std::filesystem::path PublishedDump() {
  if (const char* path = std::getenv("ZEMLATO_TITLES"); path && *path) return path;
  return std::filesystem::path(ZEMLATO_SHARED_DATA) / "anime-titles.dat";
}

// One title line of the dump: "aid|type|language|title".
struct DumpName {
  int32_t aid = 0;
  int type = 0;  // 1 the main title, 2 a synonym, 3 a short name, 4 official
  std::string language;
  std::string title;  // UTF-8
};

// The title lines of the dump file `file` in their order (comments and
// lines without four fields left out).
inline std::vector<DumpName> ReadDumpNames(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::vector<DumpName> names;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
    if (c == std::string_view::npos) continue;
    std::string_view title = line.substr(c + 1);
    if (!title.empty() && title.back() == '\r') title.remove_suffix(1);
    names.push_back({std::atoi(std::string(line.substr(0, a)).c_str()),
                     std::atoi(std::string(line.substr(a + 1, b - a - 1)).c_str()),
                     std::string(line.substr(b + 1, c - b - 1)), std::string(title)});
  }
  return names;
}

}  // namespace zemlato::testing
