// Applying a record change to every index of a table and undoing it on
// failure.
#include "db/storage/btree/KestrinIndexChange.h"

#include <exception>

namespace kestrin {

namespace {

// The message of the exception being handled (an engine error's includes
// its code), for a report.
std::string CurrentErrorText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

void ApplyToEveryIndex(TKestrinIndexChange& change, const std::function<void(const std::string&)>& undoFailed) {
  int32_t done = 0;
  try {
    for (; done < change.IndexCount(); ++done) change.Apply(done);
  } catch (...) {
    const std::string reason = CurrentErrorText();
    for (int32_t i = done - 1; i >= 0; --i) {
      try {
        change.Undo(i);
      } catch (...) {
        undoFailed("index '" + change.IndexName(i) + "' was not put back after \"" + reason +
                   "\": " + CurrentErrorText());
      }
    }
    throw;
  }
}

}  // namespace kestrin
