// How a dataset holds its database: a set of use flags (cursor open, query
// prepared, query running, a structural table operation, reading field or
// index definitions).  Setting the first flag finds the dataset's session
// (SessionName, or the default session) and opens the database named
// DatabaseName there (made on demand); clearing the last flag gives it
// back.  The dataset joins the database's dataset list meanwhile, so that
// closing the database closes the dataset.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "db/storage/tables/KestrinScopeGuard.h"

namespace kestrin {

class TKestrinDataSetBase;
class TKestrinDatabase;
class TKestrinSession;

enum TKestrinDBFlag : uint8_t {
  dbfOpened = 0,
  dbfPrepared = 1,
  dbfExecute = 2,
  dbfTable = 3,
  dbfFieldList = 4,
  dbfIndexList = 5,
};

class TKestrinDatabaseUse {
 public:
  // `owner` is the dataset's owner component (a HandleShared database of
  // the same owner is preferred).
  explicit TKestrinDatabaseUse(TKestrinDataSetBase& dataSet, const void* owner = nullptr);
  // Gives a held database back.
  ~TKestrinDatabaseUse();
  TKestrinDatabaseUse(const TKestrinDatabaseUse&) = delete;
  TKestrinDatabaseUse& operator=(const TKestrinDatabaseUse&) = delete;

  std::string DatabaseName = "MEMORY";
  std::string SessionName;
  // Run when the last flag is cleared, before the database is given back
  // (a query unprepares itself there).
  std::function<void()> OnLastFlagCleared;

  // Setting the first flag raises 11245 "Nil pointer occured" when no
  // database could be opened (the flag stays clear).
  void SetDBFlag(TKestrinDBFlag flag, bool on);
  bool HasDBFlag(TKestrinDBFlag flag) const { return (flags_ >> flag) & 1; }
  // The database held while any flag is set, else null.
  TKestrinDatabase* Database() const { return database_; }
  // The session of the held database; else the session SessionName names;
  // else the default session.
  TKestrinSession& GetDBSession() const;

 private:
  friend class TKestrinDatabase;
  void CheckDBSessionName();
  void OpenDatabase();
  void CloseDatabase();

  TKestrinDataSetBase& dataSet_;
  const void* owner_;
  uint16_t flags_ = 0;
  TKestrinDatabase* database_ = nullptr;
};

// Sets a use flag for a scope and clears it again when the scope ends, by
// return or by exception, unless Keep() was called.  A flag that could not
// be set (no database) leaves nothing to clear.
class TKestrinDBFlagHold {
 public:
  TKestrinDBFlagHold(TKestrinDatabaseUse& use, TKestrinDBFlag flag) : clear_(Set(use, flag)) {}
  // The flag stays set after the scope.
  void Keep() { clear_.Dismiss(); }

 private:
  struct TClear {
    TKestrinDatabaseUse* use;
    TKestrinDBFlag flag;
    void operator()() const { use->SetDBFlag(flag, false); }
  };
  static TClear Set(TKestrinDatabaseUse& use, TKestrinDBFlag flag) {
    use.SetDBFlag(flag, true);
    return {&use, flag};
  }
  TKestrinOnExit<TClear> clear_;
};

}  // namespace kestrin
