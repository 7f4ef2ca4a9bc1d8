// The quick filter's key written out as the text typed.
#include "app/ReadableSql.h"

#include <algorithm>

#include "app/NameSearch.h"
#include "platform/Codepage.h"

namespace zemlato {
namespace {

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// `text` with every double quote doubled, as an SQL literal holds it.
template <class Text>
Text Doubled(const Text& text) {
  Text doubled;
  for (const auto c : text) {
    doubled += c;
    if (c == '"') doubled += c;
  }
  return doubled;
}

}  // namespace

std::u16string ReadableQuickFilterSql(std::string_view sql, std::u16string_view typed) {
  std::u16string_view t = typed;
  if (!t.empty() && IsQuote(t.front())) t.remove_prefix(1);
  if (!t.empty() && IsQuote(t.back())) t.remove_suffix(1);
  const std::string key = Doubled(TypedSearchKey(t));
  const bool ascii = std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::size_t at = key.empty() || ascii ? std::string_view::npos : sql.find(key);
  if (at == std::string_view::npos) return platform::Win1251ToWide(sql);
  return platform::Win1251ToWide(sql.substr(0, at)) + Doubled(std::u16string(t)) +
         platform::Win1251ToWide(sql.substr(at + key.size()));
}

}  // namespace zemlato
