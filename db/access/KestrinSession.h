// Session components and the process-wide session list.  A session groups
// database components; datasets find their database through the session
// their SessionName names (the default session "Default" when empty),
// which opens a database component of the dataset's DatabaseName on demand
// and keeps it while some dataset uses it (or, with KeepConnections, until
// the session stops).  One process-wide critical section, owned by the
// session list, serialises starting and stopping sessions, automatic
// session numbering and LockSession.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrin {

class TKestrinDatabase;
class TKestrinSession;

enum TKestrinDatabaseEvent : uint8_t { dbOpen, dbClose, dbAdd, dbRemove };

// Identifies the current session; it has no state of its own.
struct TKestrinSessionComponentManager {};

class TKestrinSessionList {
 public:
  // Creates the critical section and the default session "Default".
  TKestrinSessionList();
  // Frees the sessions it created and detaches the others, last first.
  ~TKestrinSessionList();
  TKestrinSessionList(const TKestrinSessionList&) = delete;
  TKestrinSessionList& operator=(const TKestrinSessionList&) = delete;

  // The first session ever added becomes the default session.
  void AddSession(TKestrinSession* session);
  void RemoveSession(TKestrinSession* session);
  // Frees (sessions of the list) or stops (others) every session, last first.
  void CloseAll();
  int32_t GetCount() const;
  TKestrinSession* GetSession(int32_t index) const;
  // Every SessionName in list order.
  void GetSessionNames(std::vector<std::string>& names) const;
  // Empty name: the default session; else the first whose SessionName
  // equals `name` ignoring case; else null.
  TKestrinSession* FindSession(const std::string& name) const;
  // As FindSession; 20002 "Invalid session name '%s'" when none.
  TKestrinSession& GetSessionByName(const std::string& name) const;
  // The session of that name, made (owned by the list) when none exists,
  // and activated.
  TKestrinSession& OpenSession(const std::string& name);
  TKestrinSession* GetCurrentSession() const;
  void SetCurrentSession(TKestrinSession& session);
  TKestrinSession& DefaultSession() const { return *default_; }

  // The process-wide critical section.
  std::recursive_mutex& ProcessLock() { return processLock_; }

 private:
  friend class TKestrinSession;
  // The first clear automatic number (now taken), and giving one back.
  int32_t TakeAutoNumber();
  void ReleaseAutoNumber(int32_t number);

  mutable std::recursive_mutex lock_;
  mutable std::recursive_mutex processLock_;
  std::vector<TKestrinSession*> sessions_;
  std::vector<std::unique_ptr<TKestrinSession>> owned_;
  std::vector<bool> autoNumbers_;
  TKestrinSession* default_ = nullptr;
  const TKestrinSessionComponentManager* current_ = nullptr;
};

class TKestrinSession {
 public:
  using TDatabaseNotify = std::function<void(TKestrinDatabaseEvent, TKestrinDatabase&)>;

  // A session of the process-wide list, inactive.  `owner` groups the
  // components of one form (automatic names are unique per owner);
  // `componentName` is the component's own name.  An owner that already
  // has a session with AutoSessionName on is refused.
  explicit TKestrinSession(const void* owner = nullptr, std::string componentName = "Session");
  // Stops the session and leaves the list.
  ~TKestrinSession();
  TKestrinSession(const TKestrinSession&) = delete;
  TKestrinSession& operator=(const TKestrinSession&) = delete;

  bool Active() const { return manager_ != nullptr; }
  // Starting: OnStartup, then "Session name missing" without a name; any
  // session but the default one starts the default session first.
  // Stopping frees the databases the session made and closes the others.
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool IsDefault() const { return isDefault_; }
  const void* Owner() const { return owner_; }
  const std::string& Name() const { return componentName_; }
  // Renaming the component renames an automatically named session.
  void SetName(const std::string& name);

  const std::string& SessionName() const { return sessionName_; }
  // Needs an inactive session ("Cannot perform this operation on an active
  // session"), not AutoSessionName ("Cannot modify SessionName while
  // AutoSessionName is enabled"), and a name no other session has
  // ("Duplicate session name '%s'").
  void SetSessionName(const std::string& name);
  bool AutoSessionName() const { return autoSessionName_; }
  // On: the session (inactive) is named "<component name>_<n>" with the
  // first free number n (1-based); off gives the number back.
  void SetAutoSessionName(bool on);
  bool KeepConnections = true;
  std::function<void(TKestrinSession&)> OnStartup;
  TDatabaseNotify OnDBNotify;

  // The database of that name, or a new one owned by the session, opened
  // (its open count raised); null when that fails.  With `owner`, a
  // HandleShared database of that owner is preferred.
  TKestrinDatabase* DoOpenDatabase(const std::string& name, const void* owner);
  TKestrinDatabase* OpenDatabase(const std::string& name) { return DoOpenDatabase(name, nullptr); }
  // Lowers the open count; at 0 without KeepConnection the database is
  // freed (made by the session) or closed.
  void CloseDatabase(TKestrinDatabase* database);
  // The first database whose DatabaseName equals `name` ignoring case.
  TKestrinDatabase* FindDatabase(const std::string& name) const;
  // Frees the databases the session made that nobody uses.
  void DropConnections();
  // The names of the session's databases, sorted.
  void GetDatabaseNames(std::vector<std::string>& names) const;
  void GetTableNames(const std::string& databaseName, std::vector<std::string>& names);
  int32_t GetDatabaseCount() const { return static_cast<int32_t>(databases_.size()); }
  TKestrinDatabase* GetDatabase(int32_t index) const { return databases_[index]; }
  void AddDatabase(TKestrinDatabase* database);
  void RemoveDatabase(TKestrinDatabase* database);

  // Enters the process-wide critical section (re-entrant) and makes the
  // session current; UnlockSession leaves it.  Prefer TKestrinSessionLock,
  // which leaves it however the scope ends.
  void LockSession();
  void UnlockSession();
  // How many LockSession calls are not yet matched by UnlockSession.
  int32_t LockCount() const { return lockCount_; }
  // Makes an active session current; activates an inactive one.
  void MakeCurrent();

 private:
  friend class TKestrinSessionList;
  friend class TKestrinDatabase;
  TKestrinSession(TKestrinSessionList& list, const void* owner, std::string componentName);
  void StartSession(bool start);
  void UpdateAutoSessionName();
  void SetSessionNames();
  void Notify(TKestrinDatabaseEvent event, TKestrinDatabase& database) {
    if (OnDBNotify) OnDBNotify(event, database);
  }
  // Frees a database the session made.
  void FreeCreated(TKestrinDatabase* database);

  TKestrinSessionList& list_;
  const void* owner_;
  std::string componentName_;
  std::string sessionName_;
  bool isDefault_ = false;
  bool autoSessionName_ = false;
  bool selfRename_ = false;
  int32_t autoNumber_ = -1;
  int32_t lockCount_ = 0;
  std::unique_ptr<TKestrinSessionComponentManager> manager_;
  std::vector<TKestrinDatabase*> databases_;
  std::vector<std::unique_ptr<TKestrinDatabase>> created_;
};

// Holds a session's lock (LockSession) for a scope and leaves it when the
// scope ends, by return or by exception.
class TKestrinSessionLock {
 public:
  explicit TKestrinSessionLock(TKestrinSession& session) : session_(session) { session_.LockSession(); }
  ~TKestrinSessionLock() { session_.UnlockSession(); }
  TKestrinSessionLock(const TKestrinSessionLock&) = delete;
  TKestrinSessionLock& operator=(const TKestrinSessionLock&) = delete;

 private:
  TKestrinSession& session_;
};

}  // namespace kestrin
