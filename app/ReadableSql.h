// The quick filter's SQL as a person reads it.  The filter looks a typed
// text up by its search key, whose bytes spell nothing readable for kana,
// kanji, Hangul and the like; the manual-SQL field shows the typed text in
// the key's place, and running the field unchanged runs the real query.
#pragma once

#include <string>
#include <string_view>

namespace zemlato {

// `sql` (the quick filter's query for `typed`, Windows-1251) in UTF-16,
// with the search key of `typed` - when it is not plain ASCII, which reads
// as it is - replaced by `typed` itself, without the one leading and one
// trailing quote the filter drops, and with its double quotes doubled as
// in the literal.  `sql` as it is when the key does not stand in it.
std::u16string ReadableQuickFilterSql(std::string_view sql, std::u16string_view typed);

}  // namespace zemlato
