// How a title is marked by the two AID lists the catalogue keeps: the titles
// the partner site offers for download and the titles in the personal list.
// The lists are plain lists that may hold an AID twice; only membership is
// asked.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/Colours.h"

namespace zemlato {

using AidList = std::vector<int32_t>;

// True when `aids` holds `aid`.
bool ListHasAid(const AidList& aids, int32_t aid);

// The background of a title list's row for `aid`: the personal-list colour
// when the title is in `myList` (it wins when both hold), else the
// partner-site colour when `offered` holds it, each in its selected or
// normal form; nothing (the grid's own colours) otherwise.
std::optional<Colour> RowBackground(int32_t aid, bool selected, const AidList& offered,
                                    const AidList& myList);

// The marks of the title view for the title `aid`.
struct TitleMarks {
  Colour partnerCaption = kCaptionColour;  // caption of the partner-site button
  bool offered = false;                    // the note kOfferNote shows beside it
  Colour titleField = kTitleFieldColour;   // background of the title field
  bool canAdd = true;                      // the "add to personal list" button

  bool operator==(const TitleMarks&) const = default;
};

// Offered by the partner site: green caption and the offer note, else black
// and no note.  In the personal list: the personal-list colour for the title
// field and no addition, else the normal colour and the addition enabled.
TitleMarks MarksFor(int32_t aid, const AidList& offered, const AidList& myList);

}  // namespace zemlato
