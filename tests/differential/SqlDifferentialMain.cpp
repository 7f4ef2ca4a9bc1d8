// sql-differential: runs the differential check of the SQL engine against
// SQLite seed after seed, for a number of seconds or seeds, and writes each
// mismatch, reduced, as a script for tests/db/sql/scripts.
//
//   sql-differential [--seconds N] [--seeds N] [--first SEED]
//                    [--statements N] [--cases DIR]
//
// Prints one line per mismatch and a summary; exits 1 when any was found.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/differential/SqlDifferential.h"

int main(int argc, char** argv) {
  double seconds = 60;
  uint64_t seeds = UINT64_MAX, first = 1;
  int statements = 60;
  std::string cases = "differential-cases";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i], value = argv[i + 1];
    if (option == "--seconds") seconds = std::stod(value);
    else if (option == "--seeds") seeds = std::stoull(value), seconds = 1e7;
    else if (option == "--first") first = std::stoull(value);
    else if (option == "--statements") statements = std::stoi(value);
    else if (option == "--cases") cases = value;
    else {
      std::cerr << "unknown option " << option << "\n";
      return 2;
    }
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point stop = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  int64_t run = 0;
  uint64_t seed = first, done = 0, found = 0;
  for (; done < seeds && Clock::now() < stop; ++seed, ++done) {
    std::optional<kestrin::sql_diff::TMismatch> mismatch =
        kestrin::sql_diff::RunScript(kestrin::sql_diff::GenerateScript(seed, statements), &run);
    if (!mismatch) continue;
    ++found;
    mismatch->Seed = seed;
    kestrin::sql_diff::TMismatch reduced = kestrin::sql_diff::Reduce(*mismatch);
    std::filesystem::create_directories(cases);
    const std::string path = cases + "/seed_" + std::to_string(seed) + ".test";
    std::ofstream(path) << kestrin::sql_diff::CaseScript(reduced);
    std::cout << reduced.Describe() << "  -> " << path << "\n";
  }
  std::cout << done << " seeds, " << run << " statements, " << found << " mismatches\n";
  return found ? 1 : 0;
}
