// Ordering speed of index keys: sorting real anime titles (8-bit text,
// upper-cased) with the engine's value comparison against a plain byte
// comparison (strcmp), and the ratio of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "BenchTitles.h"
#include "db/values/KestrinValueCompare.h"
#include "platform/Codepage.h"
#include "platform/TextCase.h"

namespace {

constexpr size_t TitleCount = 100000;

// The first TitleCount titles of the dump that survive the trip to
// Windows-1251 and back, upper-cased.
const std::vector<std::string>& Titles() {
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> result;
    std::ifstream in = bench::OpenTitles();
    std::string line;
    while (result.size() < TitleCount && std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      size_t bar = std::string::npos;
      for (int field = 0; field < 3; ++field) {
        bar = line.find('|', bar == std::string::npos ? 0 : bar + 1);
        if (bar == std::string::npos) break;
      }
      if (bar == std::string::npos) continue;
      std::string title = line.substr(bar + 1);
      std::string ansi = platform::Utf8ToWin1251(title);
      if (ansi.empty() || platform::Win1251ToUtf8(ansi) != title) continue;
      result.push_back(platform::AnsiUpperCase(ansi));
    }
    return result;
  }();
  return titles;
}

std::vector<const char*> Keys() {
  std::vector<const char*> keys;
  for (const std::string& title : Titles()) keys.push_back(title.c_str());
  return keys;
}

// CPU time of this thread: the machine is shared, so wall time would
// measure the neighbours as well.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Mean CPU seconds of one sort, for the closing ratio.
double EngineSeconds = 0, StrcmpSeconds = 0;

template <typename Less>
void SortTitles(benchmark::State& state, Less less, double& seconds) {
  const std::vector<const char*> unsorted = Keys();
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    std::vector<const char*> keys = unsorted;
    double start = ThreadSeconds();
    std::sort(keys.begin(), keys.end(), less);
    total += ThreadSeconds() - start;
    ++runs;
    benchmark::DoNotOptimize(keys.data());
  }
  seconds = runs ? total / static_cast<double>(runs) : 0;
  state.counters["titles"] = static_cast<double>(unsorted.size());
}

void BM_SortEngineOrder(benchmark::State& state) {
  SortTitles(
      state,
      [](const char* a, const char* b) {
        return kestrin::CompareValueBuffersForOrder(a, b, kestrin::bftVarchar, kestrin::bftVarchar, false, false, -1,
                                                    false) < 0;
      },
      EngineSeconds);
}

void BM_SortStrcmp(benchmark::State& state) {
  SortTitles(state, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }, StrcmpSeconds);
}

BENCHMARK(BM_SortEngineOrder)->Name("sort-titles/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortStrcmp)->Name("sort-titles/strcmp")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("titles: %zu\n", Titles().size());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (StrcmpSeconds > 0)
    std::printf("engine order / strcmp: %.2fx (target: within 3x)\n", EngineSeconds / StrcmpSeconds);
  return 0;
}
