// Speed and ratio of the engine's whole-buffer compression: zlib at levels
// 1/6/9, bzip2 at 1/9 and the PPM coder at 1/5/9, each way, on the text of
// the title dump and on a buffer of fixed-size records (a 4-byte id and two
// zero-padded strings of 100 and 300 characters, as a table stores them).
// ZLIB and BZIP are paired with the stock zlib and bzip2 libraries called
// directly at the same level (<measure>/zlib, <measure>/bzip2).
// Counters: ratio = compressed / original size, bytes_per_second of original
// data, model_MB = PPM model memory.  A summary table follows the run.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchTitles.h"
#include "db/storage/compression/KestrinCompression.h"
#include "db/storage/compression/KestrinPPM.h"

namespace {

using kestrin::TKestrinCompressionAlgorithm;

// Reads the whole dump line by line; main treats an empty result as a missing or empty dump. In
// binary mode any '\r' before a newline stays at the end of each line.
std::vector<std::string> TitleLines() {
  std::ifstream in = bench::OpenTitles(bench::TitlesPath(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Joins the lines with a '\n' after each, so the buffer always ends in a newline, even if the file
// did not.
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
  // Each record is 404 bytes: 4 for the id, 100 for the title and 300 for the following titles.
  // The loop stops once 4000 records (1,616,000 bytes) are built.
  constexpr size_t kRecord = 4 + 100 + 300;
  std::vector<uint8_t> records;
  for (size_t i = 0; i < lines.size() && records.size() < 4000 * kRecord; ++i) {
    const auto& line = lines[i];
    // Blank lines and '#' lines produce no record, but they still count toward i.
    if (line.empty() || line[0] == '#') continue;
    // If a line has no '|', rfind returns npos, npos + 1 wraps to 0, and the whole line is taken
    // as the title.
    const size_t bar = line.rfind('|');
    std::vector<uint8_t> record(kRecord, 0);
    // atoi reads only the leading digits, giving 0 when there are none. The id is stored in host
    // byte order.
    const int32_t id = std::atoi(line.c_str());
    std::memcpy(record.data(), &id, 4);
    const std::string title = line.substr(bar + 1);
    std::memcpy(record.data() + 4, title.data(), std::min<size_t>(title.size(), 100));
    std::string more;
    // Gathers the text after the last '|' of each following line, each followed by "; ", until at
    // least 300 characters are collected or the lines run out.
    for (size_t j = i + 1; j < lines.size() && more.size() < 300; ++j) more += lines[j].substr(lines[j].rfind('|') + 1) + "; ";
    // Only 250 + i % 50 bytes are copied, so the zero padding at the end of the field varies. For
    // example, i = 7 copies 257 bytes and leaves 43 zero bytes.
    std::memcpy(record.data() + 104, more.data(), std::min<size_t>(more.size(), 250 + i % 50));
    records.insert(records.end(), record.begin(), record.end());
  }
  return records;
}

// One summary line per input and codec: ratio plus compress and decompress throughput, filled by
// SummaryReporter.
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
    // A failure only marks the run; the loop keeps iterating.
    if (!kestrin::KestrinInternalCompressBuffer(algorithm, level, data->data(), data->size(), packed))
      state.SkipWithError("compression failed");
    benchmark::DoNotOptimize(packed.data());
  }
  // Throughput is measured against the original size, not the compressed size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
  // Taken from the last iteration's output; every iteration compresses the same bytes.
  state.counters["ratio"] = static_cast<double>(packed.size()) / data->size();
  state.counters["bytes"] = static_cast<double>(packed.size());
  if (algorithm == kestrin::acaPPM)
    state.counters["model_MB"] = kestrin::PPMModelMemory(level, data->size()) / 1048576.0;
}

void Decompress(benchmark::State& state, const std::vector<uint8_t>* data, TKestrinCompressionAlgorithm algorithm,
                int level) {
  std::vector<uint8_t> packed, unpacked;
  // Compressed once, outside the timed loop; the return value is not checked.
  kestrin::KestrinInternalCompressBuffer(algorithm, level, data->data(), data->size(), packed);
  for (auto _ : state) {
    // The expected original length is set afresh on every pass.
    size_t size = data->size();
    if (!kestrin::KestrinInternalDecompressBuffer(algorithm, packed.data(), packed.size(), size, unpacked))
      state.SkipWithError("decompression failed");
    benchmark::DoNotOptimize(unpacked.data());
  }
  // Only the final iteration's output is compared with the input.
  if (unpacked != *data) state.SkipWithError("decompressed data differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / data->size();
}

// The stock library of `algorithm` compressing or decompressing the same
// data in one call, as the peer of ours.
bool StockCompress(TKestrinCompressionAlgorithm algorithm, int level, const std::vector<uint8_t>& data,
                   std::vector<uint8_t>& packed) {
  // Any algorithm other than zlib is handled as bzip2; main registers peers only for zlib and
  // bzip2.
  if (algorithm == kestrin::acaZLIB) {
    // compressBound gives zlib's worst-case output size; compress2 then overwrites size with the
    // actual length.
    uLongf size = compressBound(data.size());
    packed.resize(size);
    if (compress2(packed.data(), &size, data.data(), data.size(), level) != Z_OK) return false;
    packed.resize(size);
    return true;
  }
  // bzip2's output bound is 1% of the input plus 600 bytes. For example, 1,000,000 bytes gives
  // room for 1,010,600.
  unsigned size = static_cast<unsigned>(data.size() + data.size() / 100 + 600);
  packed.resize(size);
  // The level is passed as bzip2's block size in units of 100k; verbosity 0 and work factor 0
  // select the defaults.
  if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &size,
                               const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                               static_cast<unsigned>(data.size()), level, 0, 0) != BZ_OK)
    return false;
  packed.resize(size);
  return true;
}

bool StockDecompress(TKestrinCompressionAlgorithm algorithm, const std::vector<uint8_t>& packed,
                     std::vector<uint8_t>& unpacked) {
  // unpacked must already be sized to the original length. Success requires both an OK status and
  // an exact length match.
  if (algorithm == kestrin::acaZLIB) {
    uLongf size = unpacked.size();
    return uncompress(unpacked.data(), &size, packed.data(), packed.size()) == Z_OK && size == unpacked.size();
  }
  unsigned size = static_cast<unsigned>(unpacked.size());
  return BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(unpacked.data()), &size,
                                    const_cast<char*>(reinterpret_cast<const char*>(packed.data())),
                                    static_cast<unsigned>(packed.size()), 0, 0) == BZ_OK &&
         size == unpacked.size();
}

void PeerCompress(benchmark::State& state, const std::vector<uint8_t>* data, TKestrinCompressionAlgorithm algorithm,
                  int level) {
  std::vector<uint8_t> packed;
  for (auto _ : state) {
    if (!StockCompress(algorithm, level, *data, packed)) state.SkipWithError("compression failed");
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / data->size();
  state.counters["bytes"] = static_cast<double>(packed.size());
}

void PeerDecompress(benchmark::State& state, const std::vector<uint8_t>* data, TKestrinCompressionAlgorithm algorithm,
                    int level) {
  // Presized to the original length, as StockDecompress requires.
  std::vector<uint8_t> packed, unpacked(data->size());
  StockCompress(algorithm, level, *data, packed);
  for (auto _ : state) {
    if (!StockDecompress(algorithm, packed, unpacked)) state.SkipWithError("decompression failed");
    benchmark::DoNotOptimize(unpacked.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / data->size();
}

// Collects our runs into the summary table while reporting as usual.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Console output is left unchanged; rows are only collected alongside it.
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // "compress-<input>-<codec>/ours/..."
      const std::string name = run.benchmark_name();
      const size_t slash = name.find('/');
      // Runs of the stock libraries never enter the summary.
      if (name.compare(slash, 5, "/ours") != 0) continue;
      const bool compress = name.compare(0, 9, "compress-") == 0;
      // The key is the text between the first '-' and the first '/'. For example,
      // "compress-records-C-9/ours" yields "records-C-9". Compress and decompress runs of the same
      // codec therefore share a row.
      Row& row = g_rows[name.substr(name.find('-') + 1, slash - name.find('-') - 1)];
      // bytes_per_second comes from SetBytesProcessed; dividing by 1e6 gives decimal megabytes.
      const double mbs = run.counters.at("bytes_per_second") / 1e6;
      // Compress and decompress compute the same ratio, so whichever run comes last overwrites it
      // with an equal value.
      row.ratio = run.counters.at("ratio");
      (compress ? row.compressMBs : row.decompressMBs) = mbs;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const auto lines = TitleLines();
  if (lines.empty()) {
    std::fprintf(stderr, "the title dump %s is empty\n", bench::TitlesPath().c_str());
    return 1;
  }
  // The registered benchmarks keep pointers to these buffers and read them later, during
  // RunSpecifiedBenchmarks.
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
      const std::string tail = std::string(input.name) + "-" +
                               std::string(kestrin::KestrinCompressionAlgorithmNames[codec.algorithm]) + "-" +
                               std::to_string(codec.level);
      // Stock peers exist only for zlib and bzip2; PPM has none.
      const char* peer = codec.algorithm == kestrin::acaZLIB ? "zlib" : codec.algorithm == kestrin::acaBZIP ? "bzip2" : nullptr;
      benchmark::RegisterBenchmark(("compress-" + tail + "/ours").c_str(), Compress, input.data, codec.algorithm,
                                   codec.level)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
      if (peer)
        benchmark::RegisterBenchmark(("compress-" + tail + "/" + peer).c_str(), PeerCompress, input.data,
                                     codec.algorithm, codec.level)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
      benchmark::RegisterBenchmark(("decompress-" + tail + "/ours").c_str(), Decompress, input.data,
                                   codec.algorithm, codec.level)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
      if (peer)
        benchmark::RegisterBenchmark(("decompress-" + tail + "/" + peer).c_str(), PeerDecompress, input.data,
                                     codec.algorithm, codec.level)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
  }
  // Called after registration, so command-line filters apply to all 52 benchmarks.
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // Printed after Shutdown, once every run has filled g_rows. A filtered-out direction shows 0.00.
  std::printf("\n%-22s %8s %14s %14s\n", "input/codec", "ratio", "compress MB/s", "decompress MB/s");
  for (const auto& [name, row] : g_rows)
    std::printf("%-22s %8.4f %14.2f %14.2f\n", name.c_str(), row.ratio, row.compressMBs, row.decompressMBs);
  std::printf("titles: %zu bytes, records: %zu bytes\n", text.size(), records.size());
  return 0;
}
