// The colours the catalogue's views use to mark genres and titles, as
// window-system colour values written 0xBBGGRR.
#pragma once

#include <cstdint>

namespace zemlato {

using Colour = uint32_t;

// Stands for the window system's own button-face colour, which the window
// resolves (a value no 0xBBGGRR colour can take).
inline constexpr Colour kButtonFaceColour = 0xFF00000F;

// Genre labels: a genre the current list row has; a label whose state is
// "include" or "exclude"; a label just clicked, until the list is rebuilt.
inline constexpr Colour kGenrePresentColour = 0xA5F8F8;
inline constexpr Colour kIncludeColour = 0x008000;  // green
inline constexpr Colour kExcludeColour = 0xFF0000;  // blue
inline constexpr Colour kClickedColour = 0x0000FF;  // red

// Row backgrounds of the title lists: a title the partner site offers, and a
// title in the personal list, each not selected and selected.
inline constexpr Colour kPartnerRowColour = 0xD8FECD;
inline constexpr Colour kPartnerSelectedRowColour = 0x206630;
inline constexpr Colour kMyListRowColour = 0xFFC4C4;
inline constexpr Colour kMyListSelectedRowColour = 0xCC7777;

// The title view: the title field normally and for a title in the personal
// list; the partner-site button's caption normally and when the site offers
// the title.
inline constexpr Colour kTitleFieldColour = 0xDFE3E6;
inline constexpr Colour kMyListTitleFieldColour = 0xFFC4C4;
inline constexpr Colour kCaptionColour = 0x000000;         // black
inline constexpr Colour kOfferedCaptionColour = 0x008000;  // green

}  // namespace zemlato
