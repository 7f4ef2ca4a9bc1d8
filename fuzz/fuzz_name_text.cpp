// Feeds arbitrary bytes to the decoding of stored names, as stored text and
// as the compact Japanese form, to the encoding of UTF-8 as stored text, and
// to the search keys.  Whatever the bytes: the shown text has no unpaired
// surrogate, a safe cut never passes its size, UTF-8 without "&" comes back
// as ICU reads it through either form, and a key holds no NUL byte unless the text held a NUL
// character.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/JapaneseForm.h"
#include "app/NameSearch.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace {

bool PairedSurrogates(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

using CutLength = std::size_t (*)(std::string_view, std::size_t);

void CheckForm(std::string_view bytes, const std::u16string& text, CutLength cutLength) {
  if (!PairedSurrogates(text)) std::abort();
  for (std::size_t limit : {std::size_t{0}, bytes.size() / 2, bytes.size()}) {
    const std::size_t kept = cutLength(bytes, limit);
    if (kept > limit && kept != bytes.size()) std::abort();
  }
  const std::string key = zemlato::SearchKey(text);
  if (key.find('\0') != std::string::npos && text.find(u'\0') == std::u16string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckForm(bytes, platform::ShownText(bytes), platform::StoredCutLength);
  CheckForm(bytes, zemlato::DecodeJapanese(bytes), zemlato::JapaneseCutLength);
  if (bytes.find('&') == std::string_view::npos) {
    const std::u16string typed = platform::Utf8ToWide(bytes);
    if (platform::ShownText(platform::Utf8ToStored(bytes)) != typed) std::abort();
    if (zemlato::DecodeJapanese(zemlato::EncodeJapanese(typed)) != typed) std::abort();
  }
  return 0;
}
