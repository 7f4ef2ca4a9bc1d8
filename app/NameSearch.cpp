// Folding names into search keys with ICU: NFKC with case folding, then the
// Latin letters to ASCII.
#include "app/NameSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>

#include "platform/StoredText.h"

namespace zemlato {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Characters that the Latin folding may change: Latin letters beyond ASCII
// and their marks, and the punctuation and symbols the transliteration
// writes in ASCII.  A text without any is left as NFKC gave it, so the
// folding of a text and of each run of it agree.
bool MayFoldToAscii(char16_t c) {
  return (c >= 0x0080 && c <= 0x036F) || (c >= 0x1D00 && c <= 0x1EFF) || (c >= 0x2000 && c <= 0x218F) ||
         (c >= 0x2C60 && c <= 0x2C7F) || (c >= 0xA720 && c <= 0xA7FF) || (c >= 0xAB30 && c <= 0xAB6F);
}

bool IsLatinBase(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  return c < 0x80 || uscript_getScript(c, &status) == USCRIPT_LATIN;
}

// The folding of one thread (ICU's transliterators are not shared between
// threads).
class Folder {
 public:
  Folder() {
    UErrorCode status = U_ZERO_ERROR;
    caseFold_ = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) caseFold_ = nullptr;
    status = U_ZERO_ERROR;
    decompose_ = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) decompose_ = nullptr;
    status = U_ZERO_ERROR;
    compose_ = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) compose_ = nullptr;
    status = U_ZERO_ERROR;
    latinToAscii_.reset(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) latinToAscii_.reset();
  }

  // NFKC with case folding; then, where the text has Latin letters beyond
  // ASCII or such punctuation, the marks on Latin letters dropped and the
  // Latin letters and punctuation written in ASCII.
  icu::UnicodeString Fold(std::u16string_view text) const {
    icu::UnicodeString folded(false, text.data(), static_cast<int32_t>(text.size()));
    Normalize(caseFold_, folded);
    const char16_t* begin = folded.getBuffer();
    if (!std::any_of(begin, begin + folded.length(), MayFoldToAscii)) return folded;
    Normalize(decompose_, folded);
    icu::UnicodeString bare;
    UChar32 base = 0;
    for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
      const UChar32 c = folded.char32At(i);
      if (u_charType(c) == U_NON_SPACING_MARK) {
        if (IsLatinBase(base)) continue;
      } else {
        base = c;
      }
      bare.append(c);
    }
    if (latinToAscii_) latinToAscii_->transliterate(bare);
    Normalize(compose_, bare);
    return bare;
  }

 private:
  static void Normalize(const icu::Normalizer2* normalizer, icu::UnicodeString& text) {
    if (!normalizer) return;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString normal = normalizer->normalize(text, status);
    if (U_SUCCESS(status)) text = normal;
  }

  const icu::Normalizer2* caseFold_ = nullptr;
  const icu::Normalizer2* decompose_ = nullptr;
  const icu::Normalizer2* compose_ = nullptr;
  std::unique_ptr<icu::Transliterator> latinToAscii_;
};

const Folder& ThreadFolder() {
  thread_local const Folder folder;
  return folder;
}

// One of the 64 bytes that carry six bits of an encoded character.
char TrailByte(char32_t bits) {
  bits &= 0x3F;
  return static_cast<char>(bits < 32 ? 0xC0 + bits : 0xA0 + (bits - 32));
}

void AppendKeyChar(std::string& key, char32_t c) {
  if (c < 0x80) {
    key.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    return;
  }
  if (c == 0x0451) c = 0x0435;  // ё as е
  if (c >= 0x0430 && c <= 0x044F) {
    key.push_back(static_cast<char>(0xE0 + (c - 0x0430)));
    return;
  }
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c > 0xFFFF) {
    key.push_back(static_cast<char>('Q' + ((c >> 18) & 0x7)));
    key.push_back(TrailByte(c >> 12));
  } else {
    key.push_back(static_cast<char>('A' + (c >> 12)));
  }
  key.push_back(TrailByte(c >> 6));
  key.push_back(TrailByte(c));
}

}  // namespace

std::string SearchKey(std::u16string_view text) {
  std::string key;
  key.reserve(text.size());
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
    for (char16_t c : text) AppendKeyChar(key, c);
    return key;
  }
  const icu::UnicodeString folded = ThreadFolder().Fold(text);
  for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) AppendKeyChar(key, folded.char32At(i));
  return key;
}

std::string StoredSearchKey(std::string_view stored) { return SearchKey(platform::ShownText(stored)); }

std::string TypedSearchKey(std::u16string_view typed) {
  return StoredSearchKey(platform::ToStored(typed).bytes);
}

}  // namespace zemlato
