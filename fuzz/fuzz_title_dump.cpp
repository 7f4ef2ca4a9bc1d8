// Feeds arbitrary bytes to the title dump reader as a dump file, plain or
// gzip-compressed.  Whatever the bytes, reading ends with records that fit
// their fields and counts that add up, or with a gzip error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/GzipText.h"
#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "app/TitleDump.h"

// Keeps a compressed input from unpacking into more than the fuzzer can
// afford per run.
constexpr std::size_t kFuzzUnpackLimit = std::size_t{4} << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  try {
    text = zemlato::MaybeGunzip(bytes, kFuzzUnpackLimit);
  } catch (const zemlato::AppError&) {
    return 0;
  }
  const zemlato::TitleDump dump = zemlato::ParseTitleDump(text);
  if (dump.records.size() > dump.counts.titles) std::abort();
  int32_t previous = 0;
  for (const zemlato::AnimeRecord& record : dump.records) {
    if (record.AID <= previous) std::abort();  // one record per AID, in order
    previous = record.AID;
    if (record.Title.size() > zemlato::kTitleFieldSize ||
        record.Synonyms.size() > zemlato::kSynonymsFieldSize ||
        record.Short.size() > zemlato::kShortFieldSize ||
        zemlato::EncodeJapanese(record.Jap).size() > zemlato::kJapFieldSize)
      std::abort();
  }
  return 0;
}
