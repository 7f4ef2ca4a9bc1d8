// Row colours and title-view marks from the partner-site and personal lists.
#include "app/AidMarks.h"

#include <algorithm>

namespace zemlato {

bool ListHasAid(const AidList& aids, int32_t aid) {
  return std::find(aids.begin(), aids.end(), aid) != aids.end();
}

std::optional<Colour> RowBackground(int32_t aid, bool selected, const AidList& offered,
                                    const AidList& myList) {
  // The personal list is checked first, so a title that is both listed and offered gets the
  // personal-list colour, as selected or normal.
  if (ListHasAid(myList, aid)) return selected ? kMyListSelectedRowColour : kMyListRowColour;
  if (ListHasAid(offered, aid)) return selected ? kPartnerSelectedRowColour : kPartnerRowColour;
  return std::nullopt;
}

TitleMarks MarksFor(int32_t aid, const AidList& offered, const AidList& myList) {
  TitleMarks marks;
  // The two checks are independent: a title in both lists gets the offered caption and note
  // together with the personal-list title field and a disabled addition.
  if (ListHasAid(offered, aid)) {
    marks.partnerCaption = kOfferedCaptionColour;
    marks.offered = true;
  }
  if (ListHasAid(myList, aid)) {
    marks.titleField = kMyListTitleFieldColour;
    marks.canAdd = false;
  }
  return marks;
}

}  // namespace zemlato
