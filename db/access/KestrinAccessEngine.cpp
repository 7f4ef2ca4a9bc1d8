// Start and end of the access layer's process-wide state.
#include "db/access/KestrinAccessEngine.h"

#include <algorithm>

#include "db/access/KestrinSession.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "platform/TextCase.h"

namespace kestrin {

void TKestrinDataSetList::Add(TKestrinDataSetBase* dataSet) {
  std::lock_guard guard(lock_);
  items_.push_back(dataSet);
}

void TKestrinDataSetList::Remove(TKestrinDataSetBase* dataSet) {
  std::lock_guard guard(lock_);
  // The erase-remove idiom drops every occurrence of the pointer; removing a pointer that is not
  // in the list changes nothing.
  items_.erase(std::remove(items_.begin(), items_.end(), dataSet), items_.end());
}

int32_t TKestrinDataSetList::Count() const {
  std::lock_guard guard(lock_);
  return static_cast<int32_t>(items_.size());
}

// Returns a copy, so callers can walk the datasets without holding the lock.
std::vector<TKestrinDataSetBase*> TKestrinDataSetList::Snapshot() const {
  std::lock_guard guard(lock_);
  return items_;
}

TKestrinDatabaseDataList::TKestrinDatabaseDataList() {
  items_.push_back(std::make_unique<TKestrinMemoryDatabaseData>());
  items_.push_back(std::make_unique<TKestrinTemporaryDatabaseData>());
}

TKestrinDatabaseDataList::~TKestrinDatabaseDataList() {
  std::lock_guard guard(lock_);
  // Frees the entries one by one under the lock, from the first (MEMORY) to the last, before the
  // vector itself goes.
  for (auto& data : items_) data.reset();
}

TKestrinDatabaseData* TKestrinDatabaseDataList::FindByUpperName(const std::string& upperName) const {
  // Takes no lock itself and compares against the upper-cased name, so the caller must pass an
  // upper-cased name; when two names are equal, the first wins.
  for (auto& data : items_)
    if (platform::AnsiUpperCase(data->DatabaseName()) == upperName) return data.get();
  return nullptr;
}

TKestrinAccessEngine::TKestrinAccessEngine() : Sessions(std::make_unique<TKestrinSessionList>()) {}

// Sessions are freed first, in the body; DBDataList and then DataSets go afterwards as members, in
// reverse order of declaration.
TKestrinAccessEngine::~TKestrinAccessEngine() { Sessions.reset(); }

TKestrinAccessEngine& KestrinAccess() {
  static TKestrinAccessEngine engine;
  return engine;
}

namespace {
// Starts the access layer while the program loads.
[[maybe_unused]] const bool kStartedAtLoad = (KestrinAccess(), true);
}  // namespace

}  // namespace kestrin
