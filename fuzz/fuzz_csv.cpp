// Feeds arbitrary bytes to the shell's CSV reader.  Whatever the bytes,
// reading ends with records of one width or with an error naming a line;
// records it reads, written back as CSV, read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/Messages.h"
#include "tools/shell/Csv.h"

// Small, so that the length check is reached too.
constexpr std::size_t kFuzzMaxField = 64;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<kestrin::shell::TCsvRecord> records;
  try {
    records = kestrin::shell::ReadCsv(text, kFuzzMaxField, "input");
  } catch (const zemlato::AppError& error) {
    if (error.Content().values.size() < 2 || error.Content().values[1] == "0") std::abort();
    return 0;
  }
  std::string written;
  for (const kestrin::shell::TCsvRecord& record : records) {
    if (record.size() != records.front().size()) std::abort();
    written += kestrin::shell::CsvRecord(record);
  }
  if (kestrin::shell::ReadCsv(written, kFuzzMaxField, "written") != records) std::abort();
  return 0;
}
