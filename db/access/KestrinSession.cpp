// The session list and session components: names, activation, the current
// session, the databases a session holds and the process-wide lock.
#include "db/access/KestrinSession.h"

#include <algorithm>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "kestrin/KestrinHostDefs.h"
#include "platform/Errors.h"

namespace kestrin {

// ---------------------------------------------------------------------------
// TKestrinSessionList

TKestrinSessionList::TKestrinSessionList() {
  // The list's own default session is made through the private constructor and registered by
  // AddSession; being the first session added, it becomes the default before it is named.
  owned_.push_back(std::unique_ptr<TKestrinSession>(new TKestrinSession(*this, nullptr, "Session")));
  owned_.back()->SetSessionName("Default");
}

TKestrinSessionList::~TKestrinSessionList() { CloseAll(); }

void TKestrinSessionList::AddSession(TKestrinSession* session) {
  std::lock_guard guard(lock_);
  if (!default_) {
    default_ = session;
    session->isDefault_ = true;
  }
  sessions_.push_back(session);
}

void TKestrinSessionList::RemoveSession(TKestrinSession* session) {
  std::lock_guard guard(lock_);
  // A session that is not in the list is ignored.
  sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), session), sessions_.end());
}

// Sessions the list owns are not popped here: freeing one runs its destructor, which stops it and
// calls RemoveSession; sessions owned elsewhere are popped and only stopped.
void TKestrinSessionList::CloseAll() {
  // Each session is taken out under the list's lock and stopped outside
  // it, so that the list's lock is never held while the process-wide
  // critical section is entered.
  for (;;) {
    TKestrinSession* last = nullptr;
    std::unique_ptr<TKestrinSession> freed;
    {
      std::lock_guard guard(lock_);
      if (sessions_.empty()) break;
      last = sessions_.back();
      auto own = std::find_if(owned_.begin(), owned_.end(), [&](auto& s) { return s.get() == last; });
      if (own != owned_.end()) {
        freed = std::move(*own);
        owned_.erase(own);
      } else {
        sessions_.pop_back();
      }
    }
    if (freed)
      freed.reset();  // leaves the list in its destructor
    else
      last->SetActive(false);
  }
}

int32_t TKestrinSessionList::GetCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int32_t>(sessions_.size());
}

TKestrinSession* TKestrinSessionList::GetSession(int32_t index) const {
  std::lock_guard guard(lock_);
  return sessions_.at(index);
}

void TKestrinSessionList::GetSessionNames(std::vector<std::string>& names) const {
  std::lock_guard guard(lock_);
  names.clear();
  for (TKestrinSession* session : sessions_) names.push_back(session->SessionName());
}

TKestrinSession* TKestrinSessionList::FindSession(const std::string& name) const {
  std::lock_guard guard(lock_);
  // An empty name always gives the default session, so a lookup for "" never reports that no
  // session exists.
  if (name.empty()) return default_;
  for (TKestrinSession* session : sessions_)
    if (SameName(session->SessionName(), name)) return session;
  return nullptr;
}

TKestrinSession& TKestrinSessionList::GetSessionByName(const std::string& name) const {
  TKestrinSession* session = FindSession(name);
  if (!session) throw EKestrinException(codes::kInvalidSessionName, "Invalid session name '%s'", name);
  return *session;
}

// The list lock is held across the lookup and the creation so a second caller cannot make a
// session of the same name at the same time; activation runs after the lock is released, keeping
// the process lock before the list lock.
TKestrinSession& TKestrinSessionList::OpenSession(const std::string& name) {
  TKestrinSession* session = nullptr;
  {
    std::lock_guard guard(lock_);
    session = FindSession(name);
    if (!session) {
      owned_.push_back(std::unique_ptr<TKestrinSession>(new TKestrinSession(*this, nullptr, "Session")));
      session = owned_.back().get();
      session->SetSessionName(name);
    }
  }
  session->SetActive(true);
  return *session;
}

TKestrinSession* TKestrinSessionList::GetCurrentSession() const {
  // Managers change inside the process-wide critical section; always taken
  // before the list's own lock.
  std::lock_guard process(processLock_);
  std::lock_guard guard(lock_);
  for (TKestrinSession* session : sessions_)
    if (session->manager_ && session->manager_.get() == current_) return session;
  return nullptr;
}

void TKestrinSessionList::SetCurrentSession(TKestrinSession& session) {
  std::lock_guard guard(processLock_);
  current_ = session.manager_.get();
}

// The caller holds the process lock; the first clear slot is reused before the vector grows, so
// with slots true, false, true this gives 1, and with true, true, true it appends and gives 3.
int32_t TKestrinSessionList::TakeAutoNumber() {
  auto clear = std::find(autoNumbers_.begin(), autoNumbers_.end(), false);
  int32_t number = static_cast<int32_t>(clear - autoNumbers_.begin());
  if (clear == autoNumbers_.end())
    autoNumbers_.push_back(true);
  else
    *clear = true;
  return number;
}

void TKestrinSessionList::ReleaseAutoNumber(int32_t number) {
  // Numbers outside the vector, such as the -1 of a session without an automatic name, are
  // ignored.
  if (number >= 0 && number < static_cast<int32_t>(autoNumbers_.size())) autoNumbers_[number] = false;
}

// ---------------------------------------------------------------------------
// TKestrinSession

namespace {

void CheckInactiveSession(const TKestrinSession& session) {
  if (session.Active()) throw EKestrinDatabaseError("Cannot perform this operation on an active session");
}

// Refuses a new session, or switching AutoSessionName on, next to another
// session of the same owner.
void ValidateAutoSession(TKestrinSessionList& list, const TKestrinSession* self, const void* owner, bool enabling) {
  // Sessions without an owner are never checked against each other.
  if (!owner) return;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    TKestrinSession* other = list.GetSession(i);
    if (other == self || other->Owner() != owner) continue;
    if (enabling)
      throw EKestrinDatabaseError(
          "Cannot enable AutoSessionName property with more than one session on a form or data-module");
    if (other->AutoSessionName())
      throw EKestrinDatabaseError(
          "Cannot add a session to the form or data-module while session '%s' has AutoSessionName enabled",
          other->Name());
  }
}

}  // namespace

TKestrinSession::TKestrinSession(const void* owner, std::string componentName)
    : TKestrinSession(*KestrinAccess().Sessions, owner, std::move(componentName)) {}

TKestrinSession::TKestrinSession(TKestrinSessionList& list, const void* owner, std::string componentName)
    : list_(list), owner_(owner), componentName_(std::move(componentName)) {
  ValidateAutoSession(list_, this, owner_, false);
  list_.AddSession(this);
}

TKestrinSession::~TKestrinSession() {
  try {
    // Stopping the session frees or closes its databases before they are handed over below.
    SetActive(false);
  } catch (...) {
    // Stopping frees or closes databases; a failure there must not escape a
    // destructor, and the session is gone either way.
  }
  // The databases that remain (closed when the session stopped) forget
  // their session name and move to the default session.
  TKestrinSession* fallback = isDefault_ ? nullptr : &list_.DefaultSession();
  // A copy of the list is walked, so the loop still works if databases_ changes while it runs.
  for (TKestrinDatabase* database : std::vector<TKestrinDatabase*>(databases_)) {
    database->sessionName_.clear();
    database->session_ = fallback;
    if (fallback) fallback->AddDatabase(database);
  }
  databases_.clear();
  if (autoSessionName_) {
    std::lock_guard guard(list_.ProcessLock());
    list_.ReleaseAutoNumber(autoNumber_);
  }
  list_.RemoveSession(this);
}

void TKestrinSession::SetActive(bool active) {
  std::lock_guard guard(list_.ProcessLock());
  // StartSession runs only when the state really changes; the mutex is re-entrant, so StartSession
  // can take it again.
  if (active != Active()) StartSession(active);
}

void TKestrinSession::StartSession(bool start) {
  std::lock_guard guard(list_.ProcessLock());
  if (start) {
    if (OnStartup) OnStartup(*this);
    if (sessionName_.empty()) throw EKestrinDatabaseError("Session name missing");
    // A non-default session starts the default one first; only the default session becomes current
    // when it starts.
    if (!isDefault_) list_.DefaultSession().SetActive(true);
    manager_ = std::make_unique<TKestrinSessionComponentManager>();
    if (isDefault_) list_.SetCurrentSession(*this);
    return;
  }
  // The stopping session is made current while its databases are freed or closed.
  list_.SetCurrentSession(*this);
  // Last first: the databases the session made are freed, the others closed.
  for (TKestrinDatabase* database : std::vector<TKestrinDatabase*>(databases_.rbegin(), databases_.rend())) {
    if (database->CreatedBySession())
      FreeCreated(database);
    else
      database->Close();
  }
  manager_.reset();
  // When a non-default session stops, the current session falls back to the default one, provided
  // the default is active.
  if (!isDefault_ && list_.DefaultSession().Active()) list_.SetCurrentSession(list_.DefaultSession());
}

void TKestrinSession::FreeCreated(TKestrinDatabase* database) {
  auto own = std::find_if(created_.begin(), created_.end(), [&](auto& d) { return d.get() == database; });
  // A database the session did not make is left alone.
  if (own == created_.end()) return;
  std::unique_ptr<TKestrinDatabase> freed = std::move(*own);
  created_.erase(own);
  freed.reset();  // leaves databases_ in its destructor
}

void TKestrinSession::SetName(const std::string& name) {
  componentName_ = name;
  if (autoSessionName_) UpdateAutoSessionName();
}

void TKestrinSession::SetSessionName(const std::string& name) {
  // selfRename_ lets UpdateAutoSessionName get past this check, and only that call.
  if (autoSessionName_ && !selfRename_)
    throw EKestrinDatabaseError("Cannot modify SessionName while AutoSessionName is enabled");
  CheckInactiveSession(*this);
  // An empty name skips the duplicate check, since FindSession("") would always return the default
  // session.
  if (!name.empty()) {
    TKestrinSession* other = list_.FindSession(name);
    if (other && other != this) throw EKestrinDatabaseError("Duplicate session name '%s'", name);
  }
  sessionName_ = name;
}

void TKestrinSession::SetAutoSessionName(bool on) {
  if (on == autoSessionName_) return;
  // The checks come before a number is taken, so a refused change takes no number.
  if (on) {
    CheckInactiveSession(*this);
    ValidateAutoSession(list_, this, owner_, true);
    {
      std::lock_guard guard(list_.ProcessLock());
      autoNumber_ = list_.TakeAutoNumber();
    }
    autoSessionName_ = true;
    UpdateAutoSessionName();
  } else {
    std::lock_guard guard(list_.ProcessLock());
    list_.ReleaseAutoNumber(autoNumber_);
    autoNumber_ = -1;
    autoSessionName_ = false;
  }
}

// With component name "Session" and automatic number 0, the session becomes "Session_1";
// selfRename_ is cleared again even if the rename throws.
void TKestrinSession::UpdateAutoSessionName() {
  {
    selfRename_ = true;
    TKestrinOnExit renamed([&] { selfRename_ = false; });
    SetSessionName(componentName_ + "_" + std::to_string(autoNumber_ + 1));
  }
  SetSessionNames();
}

// Databases of the same owner, in any session, are renamed only when they are not connected and
// their session name differs, ignoring case.
void TKestrinSession::SetSessionNames() {
  // The databases of the same owner follow the session's name.
  if (!owner_) return;
  for (int32_t i = 0; i < list_.GetCount(); ++i) {
    TKestrinSession* session = list_.GetSession(i);
    for (TKestrinDatabase* database : std::vector<TKestrinDatabase*>(session->databases_))
      if (database->Owner() == owner_ && !SameName(database->SessionName(), sessionName_) && !database->Connected())
        database->SetSessionName(sessionName_);
  }
}

void TKestrinSession::LockSession() {
  std::unique_lock lock(list_.ProcessLock());
  // The counter is checked before anything else so it cannot overflow; the check runs with the
  // lock held.
  if (lockCount_ == INT32_MAX) throw platform::EIntOverflow();
  // Counted before the session is made current, so that a lock taken
  // meanwhile does not make it current again.
  if (lockCount_++ == 0) {
    // If MakeCurrent throws, the count is undone and the unique_lock leaves the mutex on its way
    // out.
    TKestrinOnFailure uncount([&] { --lockCount_; });
    MakeCurrent();
  }
  // Held until UnlockSession.
  lock.release();
}

void TKestrinSession::UnlockSession() {
  // An unlock with no matching lock does nothing, so the mutex is never released without having
  // been taken.
  if (lockCount_ == 0) return;
  --lockCount_;
  list_.ProcessLock().unlock();
}

void TKestrinSession::MakeCurrent() {
  // An inactive session is started instead; starting makes only the default session current.
  if (Active())
    list_.SetCurrentSession(*this);
  else
    SetActive(true);
}

void TKestrinSession::AddDatabase(TKestrinDatabase* database) {
  // A database added twice is stored once and reported once.
  if (std::find(databases_.begin(), databases_.end(), database) != databases_.end()) return;
  databases_.push_back(database);
  Notify(dbAdd, *database);
}

void TKestrinSession::RemoveDatabase(TKestrinDatabase* database) {
  auto it = std::find(databases_.begin(), databases_.end(), database);
  if (it == databases_.end()) return;
  databases_.erase(it);
  Notify(dbRemove, *database);
}

TKestrinDatabase* TKestrinSession::FindDatabase(const std::string& name) const {
  for (TKestrinDatabase* database : databases_) {
    // Databases with no name are skipped unless the session made them.
    if (database->DatabaseName().empty() && !database->CreatedBySession()) continue;
    if (SameName(database->DatabaseName(), name)) return database;
  }
  return nullptr;
}

TKestrinDatabase* TKestrinSession::DoOpenDatabase(const std::string& name, const void* owner) {
  // The process lock is held and the session is current for the whole lookup and open.
  TKestrinSessionLock lock(*this);
  TKestrinDatabase* database = nullptr;
  bool made = false;
  try {
    // When several HandleShared databases of the owner match, the last one in the list wins.
    if (owner)
      for (TKestrinDatabase* candidate : databases_)
        if (candidate->Owner() == owner && candidate->HandleShared && SameName(candidate->DatabaseName(), name))
          database = candidate;
    if (!database) database = FindDatabase(name);
    if (!database) {
      created_.push_back(std::make_unique<TKestrinDatabase>(this, nullptr));
      database = created_.back().get();
      made = true;
      database->createdBySession_ = true;
      database->SetDatabaseName(name);
      // A database the session makes takes its KeepConnection setting from the session's
      // KeepConnections.
      database->keepConnection_ = KeepConnections;
    }
    database->Open();
    // The count rises only after Open succeeds, so a failed open leaves the count unchanged.
    ++database->openCount_;
  } catch (...) {
    // The dataset reports that it got no database.
    if (made) FreeCreated(database);
    // Any failure is swallowed: a database made by this call is freed, and the caller gets null.
    database = nullptr;
  }
  return database;
}

void TKestrinSession::CloseDatabase(TKestrinDatabase* database) {
  if (!database) return;
  // The count never drops below zero; with a count of 2 the database stays open at 1, and at 0 it
  // is freed or closed unless it keeps its connection or is being destroyed.
  if (database->openCount_ > 0) --database->openCount_;
  // A database being destroyed is closing its datasets: nothing to do.
  if (database->openCount_ > 0 || database->KeepConnection() || database->destroying_) return;
  if (database->CreatedBySession())
    FreeCreated(database);
  else
    database->Close();
}

void TKestrinSession::DropConnections() {
  // The walk goes last to first over a copy, because freeing removes entries from databases_.
  for (TKestrinDatabase* database : std::vector<TKestrinDatabase*>(databases_.rbegin(), databases_.rend()))
    if (database->CreatedBySession() && database->OpenCount() == 0) FreeCreated(database);
}

void TKestrinSession::GetDatabaseNames(std::vector<std::string>& names) const {
  names.clear();
  for (TKestrinDatabase* database : databases_) names.push_back(database->DatabaseName());
  std::sort(names.begin(), names.end());
}

void TKestrinSession::GetTableNames(const std::string& databaseName, std::vector<std::string>& names) {
  names.clear();
  TKestrinDatabase* database = OpenDatabase(databaseName);
  // The database is closed again however the call ends, which undoes the open count; CloseDatabase
  // ignores null, so a failed open is harmless here.
  TKestrinOnExit giveBack([&] { CloseDatabase(database); });
  if (database) database->GetTablesList(names);
}

}  // namespace kestrin
