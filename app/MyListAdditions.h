// The single additions to the personal list from the quick-filter panel and
// from the catalogue list: the title is shown in the title view, and added
// with its export line only when the view offers the addition (the title is
// not listed yet).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/Catalogue.h"

namespace zemlato {

// What a single addition did.
struct SingleAddition {
  TitleViewState view;              // the title view after the addition
  std::optional<std::string> line;  // the export line added; nothing when the
                                    // title was listed already or `aid` < 1
};

// Shows `aid` and, when the view offers it, adds the title to the personal
// list (TCatalogue::AddTitleToMyList); the view is then shown again with
// the title marked as listed.
SingleAddition AddShownTitle(TCatalogue& catalogue, int32_t aid);

}  // namespace zemlato
