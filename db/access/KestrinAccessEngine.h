// The access layer's process-wide state, created when the program loads and
// freed when it ends: the list of every dataset, the list of database data
// (the in-memory database "MEMORY" and the temporary database "TEMP"), and
// the session list with its default session "Default".  Each list has its
// own lock.  The state lives in one owner object behind KestrinAccess(),
// created on first use (at the latest while the program loads), so nothing
// depends on the order in which files' static objects are built.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrin {

class TKestrinDataSetBase;
class TKestrinDatabaseData;
class TKestrinSessionList;

// Every dataset component of the process (each registers itself on
// creation and leaves on destruction).
class TKestrinDataSetList {
 public:
  void Add(TKestrinDataSetBase* dataSet);
  void Remove(TKestrinDataSetBase* dataSet);
  int32_t Count() const;
  // A copy of the list, taken under the lock.
  std::vector<TKestrinDataSetBase*> Snapshot() const;
  // Calls visit(dataset) for each, under the lock.
  template <typename Visit>
  void ForEach(Visit visit) const {
    std::lock_guard guard(lock_);
    for (TKestrinDataSetBase* dataSet : items_) visit(*dataSet);
  }

 private:
  mutable std::mutex lock_;
  std::vector<TKestrinDataSetBase*> items_;
};

// The database data of the process, in creation order; freed first to last.
class TKestrinDatabaseDataList {
 public:
  TKestrinDatabaseDataList();
  ~TKestrinDatabaseDataList();
  TKestrinDatabaseDataList(const TKestrinDatabaseDataList&) = delete;
  TKestrinDatabaseDataList& operator=(const TKestrinDatabaseDataList&) = delete;

  // Held by every lookup and by connecting and disconnecting sessions.
  std::recursive_mutex& Lock() { return lock_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TKestrinDatabaseData* Get(int32_t index) const { return items_[index].get(); }
  // The first database data whose upper-cased name is `upperName`, or null.
  TKestrinDatabaseData* FindByUpperName(const std::string& upperName) const;

 private:
  std::recursive_mutex lock_;
  std::vector<std::unique_ptr<TKestrinDatabaseData>> items_;
};

class TKestrinAccessEngine {
 public:
  // In this order: the dataset list, the database data list ("MEMORY",
  // then "TEMP"), the session list with the default session.
  TKestrinAccessEngine();
  // The session list (every session it holds, last first), then the
  // database data (first first), then the dataset list.
  ~TKestrinAccessEngine();

  TKestrinDataSetList DataSets;
  TKestrinDatabaseDataList DBDataList;
  std::unique_ptr<TKestrinSessionList> Sessions;
};

// The access layer's state.
TKestrinAccessEngine& KestrinAccess();

}  // namespace kestrin
