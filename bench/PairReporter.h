// The common ending of the benchmark programs: the console output as usual,
// then the ratio of every pair of runs named <measure>/ours and
// <measure>/<peer> (wall time per iteration, as ./scripts/bench computes it
// for a whole run), so one program run alone also shows its figures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class TPairReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
        Seconds[run.run_name.function_name] = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints "<measure>: ours / <peer> = R" for every pair that ran.
  void PrintRatios() const {
    for (const auto& [name, ours] : Seconds) {
      const size_t slash = name.rfind("/ours");
      if (slash == std::string::npos || slash + 5 != name.size()) continue;
      const std::string measure = name.substr(0, slash);
      for (const auto& [other, peer] : Seconds)
        if (other != name && other.rfind(measure + "/", 0) == 0 && other.find('/', measure.size() + 1) == std::string::npos &&
            peer > 0)
          std::printf("%s: ours / %s = %.2f\n", measure.c_str(), other.c_str() + measure.size() + 1, ours / peer);
    }
  }

 private:
  std::map<std::string, double> Seconds;
};

// Runs the registered benchmarks with the pair summary at the end.
inline int RunPairs(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TPairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
