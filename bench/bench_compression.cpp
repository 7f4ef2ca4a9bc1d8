// Speed and ratio of the engine's whole-buffer compression: zlib at levels
// 1/6/9, bzip2 at 1/9 and the PPM coder at 1/5/9, each way, on the text of
// the title dump and on a buffer of fixed-size records (a 4-byte id and two
// zero-padded strings of 100 and 300 characters, as a table stores them).
// Counters: ratio = compressed / original size, bytes_per_second of original
// data, model_MB = PPM model memory.  A summary table follows the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "db/storage/KestrinCompression.h"
#include "db/storage/KestrinPPM.h"

namespace {

using kestrin::TKestrinCompressionAlgorithm;

std::vector<std::string> TitleLines() {
  std::ifstream in(ZEMLATO_SHARED_DATA "/anime-titles.dat", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<uint8_t> TitleText(const std::vector<std::string>& lines) {
  std::vector<uint8_t> text;
  for (const auto& line : lines) {
    text.insert(text.end(), line.begin(), line.end());
    text.push_back('\n');
  }
  return text;
}

// Records of the dump's data lines: id, the title in 100 bytes and the
// titles that follow it in 300 bytes, zero-padded.
std::vector<uint8_t> RecordBuffer(const std::vector<std::string>& lines) {
  constexpr size_t kRecord = 4 + 100 + 300;
  std::vector<uint8_t> records;
  for (size_t i = 0; i < lines.size() && records.size() < 4000 * kRecord; ++i) {
    const auto& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const size_t bar = line.rfind('|');
    std::vector<uint8_t> record(kRecord, 0);
    const int32_t id = std::atoi(line.c_str());
    std::memcpy(record.data(), &id, 4);
    const std::string title = line.substr(bar + 1);
    std::memcpy(record.data() + 4, title.data(), std::min<size_t>(title.size(), 100));
    std::string more;
    for (size_t j = i + 1; j < lines.size() && more.size() < 300; ++j) more += lines[j].substr(lines[j].rfind('|') + 1) + "; ";
    std::memcpy(record.data() + 104, more.data(), std::min<size_t>(more.size(), 250 + i % 50));
    records.insert(records.end(), record.begin(), record.end());
  }
  return records;
}

struct Row {
  double ratio = 0;
  double compressMBs = 0;
  double decompressMBs = 0;
};
std::map<std::string, Row> g_rows;

void Compress(benchmark::State& state, const std::vector<uint8_t>* data, TKestrinCompressionAlgorithm algorithm,
              int level) {
  std::vector<uint8_t> packed;
  for (auto _ : state) {
    if (!kestrin::KestrinInternalCompressBuffer(algorithm, level, data->data(), data->size(), packed))
      state.SkipWithError("compression failed");
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / data->size();
  if (algorithm == kestrin::acaPPM)
    state.counters["model_MB"] = kestrin::PPMModelMemory(level, data->size()) / 1048576.0;
}

void Decompress(benchmark::State& state, const std::vector<uint8_t>* data, TKestrinCompressionAlgorithm algorithm,
                int level) {
  std::vector<uint8_t> packed, unpacked;
  kestrin::KestrinInternalCompressBuffer(algorithm, level, data->data(), data->size(), packed);
  for (auto _ : state) {
    size_t size = data->size();
    if (!kestrin::KestrinInternalDecompressBuffer(algorithm, packed.data(), packed.size(), size, unpacked))
      state.SkipWithError("decompression failed");
    benchmark::DoNotOptimize(unpacked.data());
  }
  if (unpacked != *data) state.SkipWithError("decompressed data differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / data->size();
}

// Collects every run into the summary table while reporting as usual.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const std::string name = run.benchmark_name();
      const size_t slash = name.find('/');
      const size_t options = name.find("/min_time");
      Row& row = g_rows[name.substr(slash + 1, options == std::string::npos ? options : options - slash - 1)];
      const double mbs = run.counters.at("bytes_per_second") / 1e6;
      row.ratio = run.counters.at("ratio");
      (name.compare(0, slash, "Compress") == 0 ? row.compressMBs : row.decompressMBs) = mbs;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const auto lines = TitleLines();
  if (lines.empty()) {
    std::fprintf(stderr, "cannot read %s\n", ZEMLATO_SHARED_DATA "/anime-titles.dat");
    return 1;
  }
  static const auto text = TitleText(lines);
  static const auto records = RecordBuffer(lines);
  const struct {
    const char* name;
    const std::vector<uint8_t>* data;
  } inputs[] = {{"titles", &text}, {"records", &records}};
  const struct {
    TKestrinCompressionAlgorithm algorithm;
    int level;
  } codecs[] = {{kestrin::acaZLIB, 1}, {kestrin::acaZLIB, 6}, {kestrin::acaZLIB, 9}, {kestrin::acaBZIP, 1},
                {kestrin::acaBZIP, 9}, {kestrin::acaPPM, 1},  {kestrin::acaPPM, 5},  {kestrin::acaPPM, 9}};
  for (const auto& input : inputs) {
    for (const auto& codec : codecs) {
      const std::string tail = std::string(input.name) + "/" +
                               std::string(kestrin::KestrinCompressionAlgorithmNames[codec.algorithm]) + "-" +
                               std::to_string(codec.level);
      benchmark::RegisterBenchmark(("Compress/" + tail).c_str(), Compress, input.data, codec.algorithm, codec.level)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
      benchmark::RegisterBenchmark(("Decompress/" + tail).c_str(), Decompress, input.data, codec.algorithm,
                                   codec.level)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
    }
  }
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-22s %8s %14s %14s\n", "input/codec", "ratio", "compress MB/s", "decompress MB/s");
  for (const auto& [name, row] : g_rows)
    std::printf("%-22s %8.4f %14.2f %14.2f\n", name.c_str(), row.ratio, row.compressMBs, row.decompressMBs);
  std::printf("titles: %zu bytes, records: %zu bytes\n", text.size(), records.size());
  return 0;
}
