// Database components: opening through an engine session, naming, the
// datasets that use the database, and the requests passed to the handle.
#include "db/access/KestrinDatabase.h"

#include <algorithm>
#include <filesystem>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinAllTablesStream.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinDatabaseUse.h"
#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinLocalCursor.h"
#include "db/access/KestrinSession.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "kestrin/KestrinDataSetBase.h"
#include "kestrin/KestrinTable.h"

namespace kestrin {

namespace {

// Guards operations that change the database's name, session or files; these need a closed
// database.
void CheckClosed(const TKestrinDatabase& database) {
  if (database.Connected()) throw EKestrinDatabaseError("Cannot perform this operation on an open database");
}

}  // namespace

// session_ is declared before sessionName_, so it is already set when sessionName_ reads it.
// Reordering those members would read an unset pointer.
TKestrinDatabase::TKestrinDatabase(TKestrinSession* session, const void* owner)
    : session_(session ? session : &KestrinAccess().Sessions->DefaultSession()),
      owner_(owner),
      databaseName_(GetTemporaryName("KestrinTableDB_")),
      sessionName_(session_->SessionName()) {
  session_->AddDatabase(this);
}

TKestrinDatabase::~TKestrinDatabase() {
  destroying_ = true;
  try {
    Close();
  } catch (...) {
    // Closing datasets and disconnecting must not escape a destructor.
  }
  // session_ may be null here, so the check is needed.
  if (session_) session_->RemoveDatabase(this);
}

void TKestrinDatabase::CheckSessionName(bool activate) {
  TKestrinSessionList& sessions = *KestrinAccess().Sessions;
  // Only with activate is GetSessionByName used. Otherwise a session that is not found leaves
  // wanted null, and the default session is taken. The database moves between sessions' lists only
  // when the session actually differs.
  TKestrinSession* wanted = activate ? &sessions.GetSessionByName(sessionName_) : sessions.FindSession(sessionName_);
  if (!wanted) wanted = &sessions.DefaultSession();
  if (wanted != session_) {
    if (session_) session_->RemoveDatabase(this);
    session_ = wanted;
    session_->AddDatabase(this);
  }
  if (activate) session_->SetActive(true);
}

void TKestrinDatabase::Open() {
  if (handle_) return;
  // A database the session made may open without a name.
  if (databaseName_.empty() && !createdBySession_) throw EKestrinDatabaseError("Database name missing");
  CheckSessionName(true);
  // The first other open HandleShared database in the session with the same name lends its handle.
  // borrowedHandle_ marks it so that Close only forgets the handle. This path returns before the
  // dbOpen notification.
  if (HandleShared) {
    for (int32_t i = 0; i < session_->GetDatabaseCount(); ++i) {
      TKestrinDatabase* other = session_->GetDatabase(i);
      if (other != this && other->HandleShared && other->handle_ && SameName(other->databaseName_, databaseName_)) {
        handle_ = other->handle_;
        borrowedHandle_ = true;
        return;
      }
    }
  }
  {
    // If SetConnected throws, the unique_ptr frees the new engine session and handle_ stays null,
    // so the database remains closed.
    TKestrinSessionLock lock(*session_);
    auto handle = std::make_unique<TKestrinLocalSession>();
    handle->DatabaseName = databaseName_;
    handle->DatabaseFileName = databaseFileName_;
    handle->ReadOnly = ReadOnly;
    handle->Exclusive = Exclusive;
    handle->SetConnected(true);
    // ReadOnly takes the handle's value after connecting.
    ReadOnly = handle->ReadOnly;
    borrowedHandle_ = false;
    ownHandle_ = std::move(handle);
    handle_ = ownHandle_.get();
  }
  session_->Notify(dbOpen, *this);
}

void TKestrinDatabase::Close() {
  if (!handle_) return;
  // Listeners hear dbClose before any dataset is closed.
  if (session_) session_->Notify(dbClose, *this);
  CloseDataSets();
  // Databases that borrowed this handle close before it goes.
  if (!borrowedHandle_ && session_)
    for (int32_t i = session_->GetDatabaseCount() - 1; i >= 0; --i) {
      TKestrinDatabase* other = session_->GetDatabase(i);
      if (other != this && other->borrowedHandle_ && other->handle_ == handle_) other->Close();
    }
  // For a borrower, ownHandle_ is empty, so reset frees nothing. Only the owner's reset destroys
  // the engine session, after its borrowers closed above.
  handle_ = nullptr;
  borrowedHandle_ = false;
  ownHandle_.reset();
  openCount_ = 0;
}

void TKestrinDatabase::SetDatabaseName(const std::string& name) {
  if (name == databaseName_) return;
  CheckClosed(*this);
  if (session_) {
    for (int32_t i = 0; i < session_->GetDatabaseCount(); ++i) {
      TKestrinDatabase* other = session_->GetDatabase(i);
      // Skips this database, databases with other names, and pairs where both are HandleShared,
      // which may share a name.
      if (other == this || !SameName(other->databaseName_, name) || (other->HandleShared && HandleShared)) continue;
      // A clash is allowed only with a database the session made and nobody uses (openCount_ 0);
      // that one is freed. Only the first clash is handled, because of the break.
      if (!other->createdBySession_ || other->openCount_ != 0)
        throw EKestrinDatabaseError("Cannot perform this operation on an open database");
      session_->FreeCreated(other);
      break;
    }
  }
  // Every dataset in the process whose DatabaseUse names the old name exactly is switched to the
  // new name, so it follows this database.
  KestrinAccess().DataSets.ForEach([&](TKestrinDataSetBase& dataSet) {
    TKestrinDatabaseUse* use = dataSet.DatabaseUse();
    if (use && use->DatabaseName == databaseName_) use->DatabaseName = name;
  });
  databaseName_ = name;
}

void TKestrinDatabase::SetDatabaseFileName(const std::string& name) {
  if (name == databaseFileName_) return;
  // Changing the file name closes an open database first.
  Close();
  databaseFileName_ = name;
}

void TKestrinDatabase::SetSessionName(const std::string& name) {
  CheckClosed(*this);
  sessionName_ = name;
  // With false, the database moves to the named session (or the default one when none is found)
  // without starting it.
  CheckSessionName(false);
}

void TKestrinDatabase::SetKeepConnection(bool keep) {
  keepConnection_ = keep;
  // Turning keepConnection off closes the database only when openCount_ is 0.
  if (!keep && openCount_ == 0) Close();
}

void TKestrinDatabase::CreateDatabase() {
  CheckClosed(*this);
  // The temporary engine session only creates the database and is not kept as the handle.
  TKestrinLocalSession handle;
  handle.DatabaseName = databaseName_;
  handle.DatabaseFileName = databaseFileName_;
  handle.CreateDatabase();
}

void TKestrinDatabase::DeleteDatabase() {
  CheckClosed(*this);
  std::error_code error;
  // The error_code overload reports failure, such as a missing file, in error instead of throwing,
  // and error is not read.
  std::filesystem::remove(databaseFileName_, error);
}

void TKestrinDatabase::RenameDatabase(const std::string& newFileName) {
  CheckClosed(*this);
  std::error_code error;
  std::filesystem::rename(databaseFileName_, newFileName, error);
  // The stored file name changes only when the rename succeeded.
  if (!error) databaseFileName_ = newFileName;
}

void TKestrinDatabase::FlushFileBuffers() {
  if (!handle_) throw EKestrinDatabaseError("Database is not opened");
  handle_->FlushFileBuffers();
}

template <typename F>
void TKestrinDatabase::WithOpenDatabase(F f) {
  bool wasOpen = Connected();
  Open();
  // The guard runs on every exit, including when f throws, and closes only a database this call
  // opened.
  TKestrinOnExit closeAgain([&] {
    if (!wasOpen) Close();
  });
  f(*handle_);
}

void TKestrinDatabase::GetTablesList(std::vector<std::string>& names) {
  WithOpenDatabase([&](TKestrinLocalSession& handle) { handle.GetTablesList(names); });
}

bool TKestrinDatabase::TableExists(const std::string& name) {
  bool exists = false;
  WithOpenDatabase([&](TKestrinLocalSession& handle) { exists = handle.TableExists(name); });
  return exists;
}

bool TKestrinDatabase::GetExists() {
  TKestrinLocalSession probe;
  probe.DatabaseName = databaseName_;
  probe.DatabaseFileName = databaseFileName_;
  // probe is built even when open, but it is used only when closed.
  return handle_ ? handle_->GetDatabaseExists() : probe.GetDatabaseExists();
}

void TKestrinDatabase::SaveAllTablesToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm,
                                             uint8_t level, int32_t blockSize) {
  WithOpenDatabase([&](TKestrinLocalSession& handle) {
    if (!handle.DatabaseData())
      throw EKestrinException(codes::kSaveAllTablesWithoutDatabase, "Nil pointer occured");
    kestrin::SaveAllTablesToStream(*handle.DatabaseData(), stream, algorithm, level, blockSize);
  });
}

void TKestrinDatabase::LoadAllTablesFromStream(TKestrinStream& stream) {
  WithOpenDatabase([&](TKestrinLocalSession& handle) {
    if (!handle.DatabaseData())
      throw EKestrinException(codes::kLoadAllTablesWithoutDatabase, "Nil pointer occured");
    kestrin::LoadAllTablesFromStream(*handle.DatabaseData(), stream);
  });
}

std::string TKestrinDatabase::ExportDatabaseToSQL(const TKestrinSQLExportOptions& options) {
  std::string script;
  WithOpenDatabase([&](TKestrinLocalSession& handle) {
    std::vector<std::string> names;
    handle.GetTablesList(names);
    auto progress = [&](size_t done) {
      // share is done * 100 / table count. With 4 tables: before table 0 it is 0, before table 2
      // it is 50, and the final call gives 100. An empty list gives 100.
      const double share = names.empty() ? 100.0 : 100.0 * static_cast<double>(done) / names.size();
      bool abort = false;
      // Both callbacks share one abort flag, so either can stop the export.
      if (OnDatabaseProgress) OnDatabaseProgress(*this, share, dbopBackup, abort);
      if (OnTableProgress) OnTableProgress(*this, share, tbopExport, abort);
      return !abort;
    };
    for (size_t i = 0; i < names.size(); ++i) {
      // Aborting returns from the lambda with the script built so far and skips the final 100
      // report.
      if (!progress(i)) return;
      TKestrinLocalCursor cursor;
      cursor.Session = &handle;
      cursor.TableName = names[i];
      // CRLF goes between tables, never after the last one.
      if (i > 0) script += "\r\n";
      script += cursor.ExportTableToSQL(options);
    }
    progress(names.size());
  });
  return script;
}

void TKestrinDatabase::AddDataSet(TKestrinDataSetBase* dataSet) {
  // A dataset is listed at most once.
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end()) dataSets_.push_back(dataSet);
}

void TKestrinDatabase::RemoveDataSet(TKestrinDataSetBase* dataSet) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

void TKestrinDatabase::CloseDataSets() {
  // Closing a dataset may make it leave the list; otherwise take it out.
  while (!dataSets_.empty()) {
    TKestrinDataSetBase* last = dataSets_.back();
    last->Close();
    // If Close already removed the last entry, nothing is popped. Otherwise it is popped here, so
    // each pass shrinks the list unless Close adds datasets.
    if (!dataSets_.empty() && dataSets_.back() == last) dataSets_.pop_back();
  }
}

}  // namespace kestrin
