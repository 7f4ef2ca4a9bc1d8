// Feeds arbitrary bytes to the decoding of stored names, as both stored
// forms, and to the search keys.  Whatever the bytes: the text has no
// unpaired surrogate, a safe cut never passes its size, and a key holds no
// NUL byte unless the text held a NUL character.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/NameSearch.h"
#include "app/NameText.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (zemlato::NameForm form : {zemlato::NameForm::kReferences, zemlato::NameForm::kCompact}) {
    const std::u16string text = zemlato::NameText(bytes, form);
    if (!PairedSurrogates(text)) std::abort();
    for (std::size_t limit : {std::size_t{0}, size / 2, size}) {
      const std::size_t kept = zemlato::SafeCutLength(bytes, limit, form);
      if (kept > limit && kept != size) std::abort();
    }
    const std::string key = zemlato::SearchKey(text);
    if (key.find('\0') != std::string::npos && text.find(u'\0') == std::u16string::npos) std::abort();
  }
  return 0;
}
