// Database components: one named database of a session.  While open it
// owns an engine session (its handle) connected to a database data object
// of the process, and keeps the list of datasets that use it.  Datasets
// name a database by DatabaseName ("MEMORY" by default); a session makes a
// database component of that name on demand (see TKestrinSession).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/access/KestrinTableSQLExport.h"
#include "db/storage/compression/KestrinCompression.h"

namespace kestrin {

class TKestrinDataSetBase;
enum TKestrinTableOperation : uint8_t;

// What a database progress event reports on.
enum TKestrinDatabaseOperation : uint8_t {
  dbopCompact,
  dbopRepair,
  dbopCopy,
  dbopChangeDatabaseSettings,
  dbopBackup,
  dbopRestore,
};
class TKestrinLocalSession;
class TKestrinSession;
class TKestrinStream;

class TKestrinDatabase {
 public:
  // A closed database of `session` (the default session when null) named
  // "KestrinTableDB_<random number>".
  explicit TKestrinDatabase(TKestrinSession* session = nullptr, const void* owner = nullptr);
  // Closes and leaves the session.
  ~TKestrinDatabase();
  TKestrinDatabase(const TKestrinDatabase&) = delete;
  TKestrinDatabase& operator=(const TKestrinDatabase&) = delete;

  // Opens: "Database name missing" without a name (unless the session made
  // the database); the session named by SessionName is found (20002 when
  // none) and activated; a HandleShared database borrows the handle of an
  // open HandleShared database of that name in the session; otherwise a new
  // engine session connects inside LockSession.  A failure leaves the
  // database closed.
  void Open();
  // Closes every dataset using the database and the databases that
  // borrowed its handle, then drops the handle (a borrowed one is only
  // forgotten).
  void Close();
  bool Connected() const { return handle_ != nullptr; }
  void SetConnected(bool connected) { connected ? Open() : Close(); }

  const std::string& DatabaseName() const { return databaseName_; }
  // Needs a closed database ("Cannot perform this operation on an open
  // database"); a name another database of the session has is refused the
  // same way unless that one was made by the session and is unused (it is
  // freed).  Every dataset that named the old name (exactly) takes the new
  // one.
  void SetDatabaseName(const std::string& name);
  const std::string& DatabaseFileName() const { return databaseFileName_; }
  void SetDatabaseFileName(const std::string& name);
  const std::string& SessionName() const { return sessionName_; }
  // Needs a closed database; the database moves to that session.
  void SetSessionName(const std::string& name);
  bool KeepConnection() const { return keepConnection_; }
  // Off closes the database when nobody uses it.
  void SetKeepConnection(bool keep);
  bool LocalDatabase() const { return true; }
  bool Exclusive = false;
  bool ReadOnly = false;
  bool HandleShared = false;

  // The session the database belongs to (none only after the default
  // session ended).
  TKestrinSession* Session() const { return session_; }
  const void* Owner() const { return owner_; }
  // The engine session while open, else null.
  TKestrinLocalSession* Handle() const { return handle_; }
  bool CreatedBySession() const { return createdBySession_; }
  int32_t OpenCount() const { return openCount_; }

  // Needs a closed database; a temporary handle creates the database
  // (20092 for "MEMORY" and "TEMP", which always exist).
  void CreateDatabase();
  // Deletes / renames the file DatabaseFileName.
  void DeleteDatabase();
  void RenameDatabase(const std::string& newFileName);
  // "Database is not opened" when closed.
  void FlushFileBuffers();
  // Open the database for the call when closed, and close it again.
  void GetTablesList(std::vector<std::string>& names);
  bool TableExists(const std::string& name);
  // The file DatabaseFileName exists.
  bool GetExists();
  // Every table of the database in the all-tables stream form; the
  // database is opened for the call when closed.
  void SaveAllTablesToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm, uint8_t level,
                             int32_t blockSize);
  void LoadAllTablesFromStream(TKestrinStream& stream);
  // The SQL script of every table of the database (each as the table's
  // ExportTableToSQL writes it with `options`), in list order, separated by a carriage
  // return and line feed; the database is opened for the call when
  // closed.  Both progress events, when set, hear before each table the
  // share of tables done (0 to 100) and after the last one 100: the table
  // progress as tbopExport, the database progress as dbopBackup (the
  // script is a copy of the whole database).  Setting either's abort flag
  // ends the script before the next table.
  std::string ExportDatabaseToSQL(const TKestrinSQLExportOptions& options = {});
  std::function<void(TKestrinDatabase& sender, double progress, TKestrinTableOperation operation, bool& abort)>
      OnTableProgress;
  std::function<void(TKestrinDatabase& sender, double progress, TKestrinDatabaseOperation operation,
                     bool& abort)>
      OnDatabaseProgress;

  // Datasets using the database.
  void AddDataSet(TKestrinDataSetBase* dataSet);
  void RemoveDataSet(TKestrinDataSetBase* dataSet);
  int32_t GetDataSetCount() const { return static_cast<int32_t>(dataSets_.size()); }
  TKestrinDataSetBase* GetDataSet(int32_t index) const { return dataSets_[index]; }
  void CloseDataSets();

 private:
  friend class TKestrinSession;
  friend class TKestrinDatabaseUse;
  // Finds the session of SessionName (20002 when none), moves there and,
  // with `activate`, starts it.
  void CheckSessionName(bool activate);
  // Opens the database when closed for the duration of `f`.
  template <typename F>
  void WithOpenDatabase(F f);

  TKestrinSession* session_;
  const void* owner_;
  std::string databaseName_;
  std::string databaseFileName_;
  std::string sessionName_;
  bool keepConnection_ = true;
  bool createdBySession_ = false;
  bool borrowedHandle_ = false;
  bool destroying_ = false;
  int32_t openCount_ = 0;
  TKestrinLocalSession* handle_ = nullptr;
  std::unique_ptr<TKestrinLocalSession> ownHandle_;
  std::vector<TKestrinDataSetBase*> dataSets_;
};

}  // namespace kestrin
