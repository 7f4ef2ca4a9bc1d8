// Names of the current record and their Japanese forms.
#include "app/RecordNames.h"

#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace zemlato {

std::string RecordNamesSql(int32_t aid) {
  return "select Title from AnimeTitles where AID=" + std::to_string(aid) + ";";
}

NameForms FormsOfName(std::string_view name) {
  NameForms forms;
  forms.japanese = platform::ShownText(name);
  forms.references = platform::Win1251ToWide(platform::ToStored(forms.japanese).bytes);
  return forms;
}

}  // namespace zemlato
