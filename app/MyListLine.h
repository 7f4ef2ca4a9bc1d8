// The personal list's export line for one title: the tab-separated row the
// title view writes into the list's comment when it adds a title, which the
// list export writes out and the id-list import reads back.
#pragma once

#include <cstdint>
#include <string>

#include "app/AnimeInfoRow.h"

namespace zemlato {

// aid TAB animenfo TAB TAB title TAB episodes " " type-name TAB "?" TAB "?"
// TAB "0" TAB "..." TAB producer TAB genre names (each followed by ", ") TAB
// "auto" TAB "N" TAB and the three characters backslash, "n", backslash.
// `aid` is the title shown, which the caller passes separately from the
// row it read.
std::string MyListLine(int32_t aid, const AnimeInfoRow& row);

}  // namespace zemlato
