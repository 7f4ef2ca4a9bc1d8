// The working memo of the personal-list tab as the list operations see it:
// an ordered list of 8-bit (Windows-1251) lines that they read, rewrite and
// remove one at a time.  The window's Unicode memo converts its lines on the
// way in and out; the command line and the tests keep plain strings.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zemlato {

// The lines of a memo.
class IMemoLines {
 public:
  virtual ~IMemoLines() = default;

  // The number of lines.
  virtual std::size_t Count() const = 0;
  // Line `index` (below Count()).
  virtual std::string Line(std::size_t index) const = 0;
  // Replaces line `index` (below Count()).
  virtual void SetLine(std::size_t index, const std::string& text) = 0;
  // Removes line `index` (below Count()); the lines after it move up.
  virtual void Remove(std::size_t index) = 0;
  // Replaces every line by `lines`.
  virtual void Assign(std::vector<std::string> lines) = 0;
};

// A memo held in memory.
class MemoLines : public IMemoLines {
 public:
  MemoLines() = default;
  explicit MemoLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  std::size_t Count() const override { return lines_.size(); }
  std::string Line(std::size_t index) const override { return lines_.at(index); }
  void SetLine(std::size_t index, const std::string& text) override { lines_.at(index) = text; }
  void Remove(std::size_t index) override { lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index)); }
  void Assign(std::vector<std::string> lines) override { lines_ = std::move(lines); }

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace zemlato
