// Names of the current record and their Japanese forms.
#include "app/RecordNames.h"

#include "app/Markup.h"
#include "app/NameText.h"

namespace zemlato {

std::string RecordNamesSql(int32_t aid) {
  return "select Title from AnimeTitles where AID=" + std::to_string(aid) + ";";
}

NameForms FormsOfName(std::string_view name) {
  NameForms forms;
  forms.japanese = NameText(name);
  forms.references = WideToCharRefs(forms.japanese);
  return forms;
}

}  // namespace zemlato
