// The single additions to the personal list.
#include "app/MyListAdditions.h"

namespace zemlato {

SingleAddition AddShownTitle(TCatalogue& catalogue, int32_t aid) {
  SingleAddition addition{catalogue.ShowTitle(aid), std::nullopt};
  if (!addition.view.shown || !addition.view.marks.canAdd) return addition;
  addition.line = catalogue.AddTitleToMyList(aid);
  addition.view = catalogue.ShowTitle(aid);
  return addition;
}

}  // namespace zemlato
