// Where the benchmarks find their input: AniDB's public title dump
// (anime-titles.dat, see the README), at the path in ZEMLATO_TITLES or, by
// default, ../shared/data/anime-titles.dat from the folder they run in (the
// repository root under ./scripts/bench).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// The title dump's path: $ZEMLATO_TITLES when set and not empty, else the
// default above.
inline std::string TitlesPath() {
  const char* path = std::getenv("ZEMLATO_TITLES");
  return path && *path ? path : "../shared/data/anime-titles.dat";
}

// Opens the title dump at `path`; when it cannot be opened, says so plainly on stderr
// and ends the program with status 1.
inline std::ifstream OpenTitles(const std::string& path = TitlesPath(), std::ios::openmode mode = std::ios::in) {
  std::ifstream in(path, mode);
  if (!in) {
    std::fprintf(stderr,
                 "The title dump %s is missing. Download AniDB's anime-titles.dat (see the README) and set "
                 "ZEMLATO_TITLES to its path.\n",
                 path.c_str());
    std::exit(1);
  }
  return in;
}

}  // namespace bench
