// A plain-text control seen as the 8-bit lines (Windows-1251) that the
// personal list's operations read and rewrite.
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <string>
#include <vector>

#include "app/MemoLines.h"

namespace zemlato {

// The lines are stored text (platform/StoredText.h), so a line in any
// script is kept whole.  A final line break ends the last line; an empty
// control has no lines.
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

}  // namespace zemlato
