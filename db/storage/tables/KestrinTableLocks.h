// Table locks: the modes in which a session may lock a table (shared S,
// intent-shared IS, intent-read-write IRW, read-write RW, exclusive X), the
// lock requests of one table's data, and the database-wide requests (lock
// a table by name, drop all of a session's locks, list them).  The memory
// and temporary kinds accept every request and keep nothing: their
// sessions see each other's changes at once, and each operation is made
// safe by the table's own re-entrant lock instead.  A kind with real table
// locks overrides these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrin {

enum TKestrinTableLockMode : uint8_t { tlmS, tlmIS, tlmIRW, tlmRW, tlmX };

// The mode as messages write it: "S", "IS", "IRW", "RW", "X".
inline const char* TableLockModeName(TKestrinTableLockMode mode) {
  static const char* const names[] = {"S", "IS", "IRW", "RW", "X"};
  return mode <= tlmX ? names[mode] : "?";
}

// One lock a session holds on a table.
struct TKestrinTableLock {
  std::string TableName;
  TKestrinTableLockMode Mode = tlmS;
  int32_t SessionID = 0;
};

// Lock requests on one table's data; each answers whether it was granted.
class TKestrinTableLocks {
 public:
  virtual ~TKestrinTableLocks() = default;

  virtual bool TryToLockTable(int32_t sessionID, TKestrinTableLockMode mode) { return true; }
  virtual bool TryToUnlockTable(int32_t sessionID, TKestrinTableLockMode mode) { return true; }

  bool TryToLockTableS(int32_t sessionID) { return TryToLockTable(sessionID, tlmS); }
  bool TryToUnlockTableS(int32_t sessionID) { return TryToUnlockTable(sessionID, tlmS); }
  bool TryToLockTableIS(int32_t sessionID) { return TryToLockTable(sessionID, tlmIS); }
  bool TryToUnlockTableIS(int32_t sessionID) { return TryToUnlockTable(sessionID, tlmIS); }
  bool TryToLockTableIRW(int32_t sessionID) { return TryToLockTable(sessionID, tlmIRW); }
  bool TryToUnlockTableIRW(int32_t sessionID) { return TryToUnlockTable(sessionID, tlmIRW); }
  bool TryToLockTableRW(int32_t sessionID) { return TryToLockTable(sessionID, tlmRW); }
  bool TryToUnlockTableRW(int32_t sessionID) { return TryToUnlockTable(sessionID, tlmRW); }
  bool TryToLockTableX(int32_t sessionID) { return TryToLockTable(sessionID, tlmX); }
  bool TryToUnlockTableX(int32_t sessionID) { return TryToUnlockTable(sessionID, tlmX); }
};

// Database-wide lock requests of a session.
class TKestrinDatabaseTableLocks {
 public:
  virtual ~TKestrinDatabaseTableLocks() = default;

  // Locks the table named `tableName` (ignoring case) in `mode`.
  virtual bool TryToLockTable(int32_t sessionID, const std::string& tableName, TKestrinTableLockMode mode) {
    return true;
  }
  // Releases every table lock the session holds.
  virtual bool UnlockTableAll(int32_t sessionID) { return true; }
  // Appends the locks the session holds.
  virtual void GetTableLocksListForSession(int32_t sessionID, std::vector<TKestrinTableLock>& locks) {}
};

}  // namespace kestrin
