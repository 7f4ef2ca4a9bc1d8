// What the personal-list tab keeps while the window lives: its memo seen
// as the 8-bit lines the list operations read and rewrite, the title
// queries they run, the list over the catalogue's MyList table, and the
// recognition state that lets a stopped run continue later.
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <string>
#include <vector>

#include "app/Catalogue.h"
#include "app/EngineTitleQueries.h"
#include "app/MemoLines.h"
#include "app/PersonalList.h"
#include "app/Recognition.h"

namespace zemlato {

// The lines of a plain-text control as catalogue text: Windows-1251, and
// every other character as a numeric character reference, so a line in any
// script is kept whole (NameText.h shows it again).  A
// final line break ends the last line; an empty control has no lines.
class PlainTextMemoLines final : public IMemoLines {
 public:
  // `edit` must outlive this object.
  explicit PlainTextMemoLines(QPlainTextEdit& edit) : edit_(edit) {}

  std::size_t Count() const override;
  std::string Line(std::size_t index) const override;
  void SetLine(std::size_t index, const std::string& text) override;
  void Remove(std::size_t index) override;
  void Assign(std::vector<std::string> lines) override;

 private:
  QPlainTextEdit& edit_;
};

struct PersonalListTab {
  // `catalogue` and `memo` must outlive the tab.
  PersonalListTab(TCatalogue& catalogue, QPlainTextEdit& memo)
      : Memo(memo), List(catalogue.MyList(), catalogue.MyListAids()) {}

  PlainTextMemoLines Memo;
  EngineTitleQueries Queries;
  PersonalList List;
  RecognitionState Recognition;
};

}  // namespace zemlato
