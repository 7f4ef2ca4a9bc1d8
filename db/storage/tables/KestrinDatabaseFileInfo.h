// What a database answers about its file: format version, page counts,
// encryption, the executable-database form, and creating or dropping the
// database itself.  Only the in-memory and the temporary databases exist;
// they have no file of their own, so they answer with these defaults:
// version 0, no pages, not encrypted, every password and cipher parameter
// acceptable (there is nothing to check them against), nothing to create
// or drop, and no file is one of theirs.
#pragma once

#include <cstdint>
#include <string>

namespace kestrin {

class TKestrinDatabaseFileInfo {
 public:
  virtual ~TKestrinDatabaseFileInfo() = default;

  // Lets a database kind drop its data when the last session left.
  virtual void FreeIfNoSessionsConnected() {}
  virtual void CreateDatabase() {}
  virtual int32_t GetFormatVersion() { return 0; }
  virtual int64_t GetTotalPageCount() { return 0; }
  virtual int64_t GetFreePageCount() { return 0; }
  virtual bool IsDatabaseEncrypted() { return false; }
  virtual bool IsDatabaseEncryptedByPassword() { return true; }
  virtual bool IsCryptoParamsValid() { return true; }
  // Appends the database to / removes it from an executable file.
  virtual void MakeExeDatabase(const std::string& exeFileName) {}
  virtual void RemoveDatabaseFromExe() {}
  // Whether `fileName` is a database file of this kind.
  virtual bool IsKestrinTableDatabaseFile(const std::string& fileName) { return false; }
};

}  // namespace kestrin
