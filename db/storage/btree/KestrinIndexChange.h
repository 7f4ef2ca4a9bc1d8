// One record change applied to every index of a table, all or nothing: the
// change goes to each index in turn, and when one of them fails, the
// indexes already changed are put back before the error goes on.  Putting
// an index back can fail too (a page that cannot be read or allocated);
// such an index no longer matches the records, and the caller hears of it
// instead of the failure being lost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kestrin {

// The change as each index takes it.  Apply and Undo of one index may
// throw; Undo(i) is only asked for after Apply(i) succeeded.
class TKestrinIndexChange {
 public:
  virtual ~TKestrinIndexChange() = default;
  virtual int32_t IndexCount() const = 0;
  virtual std::string IndexName(int32_t i) const = 0;
  virtual void Apply(int32_t i) = 0;
  virtual void Undo(int32_t i) = 0;
};

// Applies `change` to indexes 0 .. IndexCount() - 1.  When Apply(k) throws,
// Undo runs for k - 1 down to 0 and then the error of Apply(k) is raised
// again, unchanged.  Every Undo that throws is passed, before that, to
// `undoFailed` with a text naming the index and both reasons:
// "index 'NAME' was not put back after \"<apply error>\": <undo error>".
// The remaining indexes are still put back.
void ApplyToEveryIndex(TKestrinIndexChange& change, const std::function<void(const std::string&)>& undoFailed);

}  // namespace kestrin
