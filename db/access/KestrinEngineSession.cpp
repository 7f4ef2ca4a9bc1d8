// Engine sessions: connecting to the process's database data and passing
// database-wide requests on.
#include "db/access/KestrinEngineSession.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "db/access/KestrinAccessEngine.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

constexpr int32_t kDatabaseNotFound = codes::kEngineSessionDatabaseNotFound;

// Used wherever a session's database data cannot be found, so all those paths raise the same code
// and text.
[[noreturn]] void NoSuchDatabase(const std::string& name) {
  throw EKestrinException(kDatabaseNotFound, "Database '%s' not found", name);
}

}  // namespace

// ---------------------------------------------------------------------------
// TKestrinBaseSession

TKestrinBaseSession::~TKestrinBaseSession() {
  // The password characters and key bytes are overwritten with zeros before the members are
  // destroyed.
  std::fill(password_.begin(), password_.end(), '\0');
  std::fill(key_.begin(), key_.end(), 0);
}

// An existing sequence object of that name is updated in place; otherwise a new one is appended.
void TKestrinBaseSession::SetSequenceValue(const std::string& sequenceName, int64_t value) {
  if (auto* found = dynamic_cast<TKestrinSessionNamedObjectSequenceValue*>(GetNamedObject(sequenceName))) {
    found->Value = value;
    return;
  }
  namedObjects_.push_back(std::make_unique<TKestrinSessionNamedObjectSequenceValue>(sequenceName, value));
}

bool TKestrinBaseSession::GetSequenceValue(const std::string& sequenceName, int64_t& value) const {
  const auto* found = dynamic_cast<const TKestrinSessionNamedObjectSequenceValue*>(GetNamedObject(sequenceName));
  if (!found) return false;
  value = found->Value;
  return true;
}

// The comparison is exact and case-sensitive, and the first match wins.
TKestrinSessionNamedObject* TKestrinBaseSession::GetNamedObject(const std::string& name) const {
  for (auto& object : namedObjects_)
    if (object->Name == name) return object.get();
  return nullptr;
}

// The base session refuses database-level creation, deletion and renaming; each raises its own
// code.
void TKestrinBaseSession::CreateDatabase() {
  throw EKestrinException(codes::kOperationNotSupportedInCreateDatabase,
                          "Error - operation is not supported");
}
void TKestrinBaseSession::DeleteDatabase() {
  throw EKestrinException(codes::kOperationNotSupportedInDeleteDatabase,
                          "Error - operation is not supported");
}
void TKestrinBaseSession::RenameDatabase(const std::string&) {
  throw EKestrinException(codes::kOperationNotSupportedInRenameDatabase,
                          "Error - operation is not supported");
}

// ---------------------------------------------------------------------------
// TKestrinLocalSession

TKestrinLocalSession::~TKestrinLocalSession() {
  // Disconnects only while connected, and swallows any exception so that none leaves the
  // destructor.
  if (database_) {
    try {
      SetConnected(false);
    } catch (...) {
      // Disconnecting from a memory database does not fail; nothing to undo.
    }
  }
}

// MEMORY and TEMP are looked up by the database name itself. Any other database is looked up by
// its file name in upper case, so two names on one file share one data entry.
TKestrinDatabaseData* TKestrinLocalSession::FindDatabaseData(const std::string& databaseName,
                                                             const std::string& fileName) {
  TKestrinDatabaseDataList& list = KestrinAccess().DBDataList;
  if (databaseName == "MEMORY" || databaseName == "TEMP") return list.FindByUpperName(databaseName);
  return list.FindByUpperName(platform::AnsiUpperCase(fileName));
}

// Holds the list lock for the whole call. It uses the connected data, or else finds the data
// without connecting, so these requests work on an unconnected session whose database is already
// loaded.
template <typename F>
auto TKestrinLocalSession::WithDatabase(F f) {
  std::lock_guard guard(KestrinAccess().DBDataList.Lock());
  TKestrinDatabaseData* data = database_ ? database_ : FindDatabaseData(DatabaseName, DatabaseFileName);
  if (!data) NoSuchDatabase(DatabaseName);
  return f(*data);
}

// The lock is held across the check and the change, so two sessions cannot connect to or free the
// same data at once. Setting the current state does nothing.
void TKestrinLocalSession::SetConnected(bool connected) {
  std::lock_guard guard(KestrinAccess().DBDataList.Lock());
  if (connected == GetConnected()) return;
  if (connected) {
    TKestrinDatabaseData* data = FindDatabaseData(DatabaseName, DatabaseFileName);
    if (!data) NoSuchDatabase(DatabaseName);
    {
      TKestrinOnFailure freeUnused([&] { data->FreeIfNoSessionsConnected(); });
      // database_ is set only after ConnectSession returns, so a failed connect leaves the session
      // disconnected.
      data->ConnectSession(SessionID);
    }
    database_ = data;
  } else {
    // After this session leaves, the data is freed if no session remains connected; OnDisconnect
    // runs last.
    TKestrinDatabaseData* data = database_;
    database_ = nullptr;
    data->DisconnectSession(SessionID);
    data->FreeIfNoSessionsConnected();
    OnDisconnect();
  }
}

// A local session never makes a database. An existing one raises "already open"; otherwise "not
// found" is raised.
void TKestrinLocalSession::CreateDatabase() {
  std::lock_guard guard(KestrinAccess().DBDataList.Lock());
  if (FindDatabaseData(DatabaseName, DatabaseFileName))
    throw EKestrinException(codes::kCannotCreateDatabaseDatabaseAlready,
                            "Cannot create database. Database is already open");
  NoSuchDatabase(DatabaseName);
}

// Only the connection is checked; there is nothing else to flush.
void TKestrinLocalSession::FlushFileBuffers() {
  if (!database_) throw EKestrinException(codes::kNilPointerOccuredInFlushFileBuffers, "Nil pointer occured");
}

int32_t TKestrinLocalSession::GetFormatVersion() {
  return WithDatabase([](TKestrinDatabaseData& d) { return d.GetFormatVersion(); });
}
int64_t TKestrinLocalSession::GetTotalPageCount() {
  return WithDatabase([](TKestrinDatabaseData& d) { return d.GetTotalPageCount(); });
}
int64_t TKestrinLocalSession::GetFreePageCount() {
  return WithDatabase([](TKestrinDatabaseData& d) { return d.GetFreePageCount(); });
}
bool TKestrinLocalSession::IsDatabaseEncrypted() {
  return WithDatabase([](TKestrinDatabaseData& d) { return d.IsDatabaseEncrypted(); });
}
bool TKestrinLocalSession::IsDatabaseEncryptedByPassword() {
  return WithDatabase([](TKestrinDatabaseData& d) { return d.IsDatabaseEncryptedByPassword(); });
}
bool TKestrinLocalSession::IsCryptoParamsValid() {
  return WithDatabase([](TKestrinDatabaseData& d) { return d.IsCryptoParamsValid(); });
}
void TKestrinLocalSession::MakeExeDatabase(const std::string& exeFileName) {
  WithDatabase([&](TKestrinDatabaseData& d) { d.MakeExeDatabase(exeFileName); });
}
void TKestrinLocalSession::RemoveDatabaseFromExe() {
  WithDatabase([](TKestrinDatabaseData& d) { d.RemoveDatabaseFromExe(); });
}
bool TKestrinLocalSession::IsKestrinTableDatabaseFile(const std::string& fileName) {
  return WithDatabase([&](TKestrinDatabaseData& d) { return d.IsKestrinTableDatabaseFile(fileName); });
}
void TKestrinLocalSession::GetTablesList(std::vector<std::string>& names) {
  WithDatabase([&](TKestrinDatabaseData& d) { d.GetTablesList(names); });
}
bool TKestrinLocalSession::TableExists(const std::string& name) {
  return WithDatabase([&](TKestrinDatabaseData& d) { return d.TableExists(name); });
}

// Checks the file on disk; the error_code overload turns filesystem errors into false. An empty
// file name, as with MEMORY, gives false.
bool TKestrinLocalSession::GetDatabaseExists() {
  std::error_code error;
  return !DatabaseFileName.empty() && std::filesystem::exists(DatabaseFileName, error);
}

// Always throws: "Nil pointer" when not connected, otherwise the disk-only error.
void TKestrinLocalSession::StartTransaction() {
  if (!database_) throw EKestrinException(codes::kStartTransactionWithoutDatabase, "Nil pointer occured");
  throw EKestrinException(codes::kCannotStartTransactionOnlyDisk,
                          "Cannot start transaction. Only disk databases are allowed for this");
}

// No transaction can be started here, so Commit and Rollback always throw; the bool is ignored.
void TKestrinLocalSession::Commit(bool) {
  if (!database_) throw EKestrinException(codes::kCommitWithoutDatabase, "Nil pointer occured");
  throw EKestrinException(codes::kCommitWithoutTransaction, "Transaction is not started in database '%s'",
                          DatabaseName);
}

void TKestrinLocalSession::Rollback() {
  if (!database_) throw EKestrinException(codes::kRollbackWithoutDatabase, "Nil pointer occured");
  throw EKestrinException(codes::kRollbackWithoutTransaction, "Transaction is not started in database '%s'",
                          DatabaseName);
}

}  // namespace kestrin
