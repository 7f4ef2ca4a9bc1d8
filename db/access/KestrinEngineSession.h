// The engine session: one connection of a database component to a database
// data object of the process-wide list (the in-memory "MEMORY" or the
// temporary "TEMP").  It carries the session id that tags the work of its
// cursors, the per-session values of sequences, and the requests that go to
// the database as a whole: connecting, the file information, table lists
// and transactions (which neither database kind supports).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/storage/tables/KestrinSessionSequences.h"

namespace kestrin {

class TKestrinDatabaseData;

// A named value a session keeps; the only kind is a sequence's last value.
class TKestrinSessionNamedObject {
 public:
  explicit TKestrinSessionNamedObject(std::string name) : Name(std::move(name)) {}
  virtual ~TKestrinSessionNamedObject() = default;
  std::string Name;
};

class TKestrinSessionNamedObjectSequenceValue : public TKestrinSessionNamedObject {
 public:
  TKestrinSessionNamedObjectSequenceValue(std::string name, int64_t value)
      : TKestrinSessionNamedObject(std::move(name)), Value(value) {}
  int64_t Value;
};

class TKestrinBaseSession : public TKestrinSessionSequences {
 public:
  TKestrinBaseSession() = default;
  TKestrinBaseSession(const TKestrinBaseSession&) = delete;
  TKestrinBaseSession& operator=(const TKestrinBaseSession&) = delete;
  // Overwrites the encryption parameters before they are freed.
  ~TKestrinBaseSession() override;

  std::string DatabaseName;
  std::string DatabaseFileName;
  int32_t SessionID = -1;
  bool ReadOnly = false;
  bool Exclusive = false;

  // Sets the named sequence's value, adding it when the session has none.
  // The table data keeps here the last value of every sequence it draws
  // from for this session.
  void SetSequenceValue(const std::string& sequenceName, int64_t value) override;
  // The named sequence's value; false when the session has none.
  bool GetSequenceValue(const std::string& sequenceName, int64_t& value) const override;
  // The first named object called exactly `name`, or null.
  TKestrinSessionNamedObject* GetNamedObject(const std::string& name) const;

  virtual bool GetConnected() const = 0;
  virtual void SetConnected(bool connected) = 0;
  // 10888 / 10889 / 10890 "Error - operation is not supported".
  virtual void CreateDatabase();
  virtual void DeleteDatabase();
  virtual void RenameDatabase(const std::string& newName);
  virtual void FlushFileBuffers() = 0;
  virtual int32_t GetFormatVersion() = 0;
  virtual int64_t GetTotalPageCount() = 0;
  virtual int64_t GetFreePageCount() = 0;
  virtual bool IsDatabaseEncrypted() = 0;
  virtual bool IsDatabaseEncryptedByPassword() = 0;
  virtual bool IsCryptoParamsValid() = 0;
  virtual bool GetDatabaseExists() = 0;
  virtual void GetTablesList(std::vector<std::string>& names) = 0;
  virtual bool TableExists(const std::string& name) = 0;
  virtual void MakeExeDatabase(const std::string& exeFileName) = 0;
  virtual void RemoveDatabaseFromExe() = 0;
  virtual bool IsKestrinTableDatabaseFile(const std::string& fileName) = 0;
  virtual bool GetInTransaction() const = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit(bool flushBuffers) = 0;
  virtual void Rollback() = 0;
  virtual void ReceiveData() {}
  virtual void OnDisconnect() {}

 protected:
  // Encryption parameters; no table of this system is encrypted.
  std::string password_;
  std::vector<uint8_t> key_;

 private:
  std::vector<std::unique_ptr<TKestrinSessionNamedObject>> namedObjects_;
};

// The engine session of a database in this process.
class TKestrinLocalSession : public TKestrinBaseSession {
 public:
  ~TKestrinLocalSession() override;

  // The database data the session is connected to (null when it is not).
  TKestrinDatabaseData* DatabaseData() const { return database_; }

  bool GetConnected() const override { return database_ != nullptr; }
  // Connects to the database data chosen by the session's names (see
  // FindDatabaseData; 11246 "Database '%s' not found" when there is none)
  // or disconnects, under the database list's lock.
  void SetConnected(bool connected) override;
  // 20092 "Cannot create database. Database is already open" when a
  // database of the session's names exists (always, for "MEMORY" and
  // "TEMP"); otherwise there is no kind to create (11246).
  void CreateDatabase() override;
  void DeleteDatabase() override {}
  void RenameDatabase(const std::string&) override {}
  // 11235 "Nil pointer occured" when not connected.
  void FlushFileBuffers() override;
  // The database's answers, also when not connected (11246 when the names
  // choose no database).
  int32_t GetFormatVersion() override;
  int64_t GetTotalPageCount() override;
  int64_t GetFreePageCount() override;
  bool IsDatabaseEncrypted() override;
  bool IsDatabaseEncryptedByPassword() override;
  bool IsCryptoParamsValid() override;
  void MakeExeDatabase(const std::string& exeFileName) override;
  void RemoveDatabaseFromExe() override;
  bool IsKestrinTableDatabaseFile(const std::string& fileName) override;
  // The file DatabaseFileName exists.
  bool GetDatabaseExists() override;
  void GetTablesList(std::vector<std::string>& names) override;
  bool TableExists(const std::string& name) override;
  bool GetInTransaction() const override { return false; }
  // 10813 without a database; 10831 "Cannot start transaction. Only disk
  // databases are allowed for this" for "MEMORY" and "TEMP" (no other kind
  // exists, so no transaction ever starts).
  void StartTransaction() override;
  // 10815 / 10817 without a database, else 10816 / 10818 "Transaction is
  // not started in database '%s'".
  void Commit(bool flushBuffers) override;
  void Rollback() override;

  // The database data for these names in the process-wide list: "MEMORY"
  // and "TEMP" (exactly so) choose the database of that name; any other
  // name the database whose name is `fileName` (ignoring case).  Null when
  // none.  The caller holds the list's lock.
  static TKestrinDatabaseData* FindDatabaseData(const std::string& databaseName, const std::string& fileName);

 private:
  // Runs `f` on the connected database or, when not connected, on the one
  // the names choose, under the database list's lock.
  template <typename F>
  auto WithDatabase(F f);

  TKestrinDatabaseData* database_ = nullptr;
};

}  // namespace kestrin
