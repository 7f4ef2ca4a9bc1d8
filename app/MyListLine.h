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
// "auto" TAB "N" TAB and an empty last column.  What the title does not
// have is left empty: an animenfo id, episodes or year of 0, an unknown
// type (with the blank between episodes and type only when both are
// there).  `aid` is the title shown, which the caller passes separately
// from the row it read.
std::string MyListLine(int32_t aid, const AnimeInfoRow& row);

// `comment` without the escape sequence (backslash, "n", backslash) that
// export lines of earlier versions carried in their last column, so that
// saved lists export the same clean text as new ones; any other comment
// as it is.
std::string_view WithoutEscapedEnd(std::string_view comment);

}  // namespace zemlato
