// The candidates of the lines recognition left unresolved, in a table
// beside the working memo: one row per candidate (the line, the title's
// AID and name, its score), the candidates of each line best first.  A
// click on a row picks that title for its line; the line's rows then go.
#pragma once

#include <QTableWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/RecognisedLine.h"

namespace zemlato {

class CandidateList final : public QTableWidget {
  Q_OBJECT

 public:
  explicit CandidateList(QWidget* parent = nullptr);

  // The caption over the table.
  static QString CaptionText();

  // Adds the rows of an unresolved `line` (one with candidates).
  void Add(const RecognisedLine& line);
  // Empties the table.
  void Clear();

  // The line and title of row `row`; nothing for a row out of range.
  struct Pick {
    RecognisedLine line;
    int32_t aid = 0;
  };
  std::optional<Pick> PickAt(int row) const;
  // Removes the rows of the memo line `index`.
  void RemoveLine(std::size_t index);

 private:
  std::vector<RecognisedLine> lines_;  // the lines shown, in the order added
};

}  // namespace zemlato
