// The names of the current catalogue record, shown under the title list:
// the query that fetches them from the title index and the two Japanese
// forms shown for the selected one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zemlato {

// The query for every name of the record `aid` in AnimeTitles:
// "select Title from AnimeTitles where AID=" + aid + ";".
std::string RecordNamesSql(int32_t aid);

// A name as the two fields beside the names grid show it.
struct NameForms {
  std::u16string japanese;    // the characters the name stands for
  std::u16string references;  // its stored form as it is written, references
                              // spelt out ("&#26085;")

  bool operator==(const NameForms&) const = default;
};

// The forms of `name` (a Title of the names query; empty when there is none).
NameForms FormsOfName(std::string_view name);

}  // namespace zemlato
