// Opening and giving back a dataset's database with its use flags.
#include "db/access/KestrinDatabaseUse.h"

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinSession.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

TKestrinDatabaseUse::TKestrinDatabaseUse(TKestrinDataSetBase& dataSet, const void* owner)
    : dataSet_(dataSet), owner_(owner) {}

// Flags are zeroed before the database is given back, so HasDBFlag reports every flag clear while
// the database drops this dataset. Unlike SetDBFlag, this path does not run OnLastFlagCleared.
TKestrinDatabaseUse::~TKestrinDatabaseUse() {
  if (flags_ == 0) return;
  flags_ = 0;
  CloseDatabase();
}

// The database opens only when going from no flags to one, and before the bit is set, so a failing
// OpenDatabase leaves the flag clear. Example: set dbfOpened, then dbfPrepared, and the database
// opens once. Clearing dbfPrepared keeps it. Clearing dbfOpened gives it back.
void TKestrinDatabaseUse::SetDBFlag(TKestrinDBFlag flag, bool on) {
  if (on == HasDBFlag(flag)) return;
  if (on) {
    if (flags_ == 0) {
      CheckDBSessionName();
      OpenDatabase();
    }
    // Each flag is one bit of flags_; dbfIndexList (5) is the value 32.
    flags_ |= static_cast<uint16_t>(1u << flag);
    return;
  }
  flags_ &= static_cast<uint16_t>(~(1u << flag));
  if (flags_ != 0) return;
  // The callback sees every flag already clear, but the database is still held.
  if (OnLastFlagCleared) OnLastFlagCleared();
  CloseDatabase();
}

void TKestrinDatabaseUse::CheckDBSessionName() {
  if (SessionName.empty() || DatabaseName.empty()) return;
  TKestrinSessionList& sessions = *KestrinAccess().Sessions;
  TKestrinSession* named = sessions.FindSession(SessionName);
  if (!named || named->FindDatabase(DatabaseName)) return;
  // A database of that name declared in the default session but naming
  // this session moves there.
  if (TKestrinDatabase* declared = sessions.DefaultSession().FindDatabase(DatabaseName))
    declared->CheckSessionName(true);
}

void TKestrinDatabaseUse::OpenDatabase() {
  TKestrinSession& session = KestrinAccess().Sessions->GetSessionByName(SessionName);
  TKestrinDatabase* database = session.DoOpenDatabase(DatabaseName, owner_);
  if (!database) throw EKestrinException(codes::kNilPointerOccuredInOpenDatabase, "Nil pointer occured");
  database->AddDataSet(&dataSet_);
  database_ = database;
}

// database_ is nulled before the dataset leaves the database, so any call made back into this use
// during RemoveDataSet or CloseDatabase finds nothing held. A second call does nothing.
void TKestrinDatabaseUse::CloseDatabase() {
  TKestrinDatabase* database = database_;
  database_ = nullptr;
  if (!database) return;
  database->RemoveDataSet(&dataSet_);
  if (TKestrinSession* session = database->Session()) session->CloseDatabase(database);
}

TKestrinSession& TKestrinDatabaseUse::GetDBSession() const {
  if (database_ && database_->Session()) return *database_->Session();
  TKestrinSessionList& sessions = *KestrinAccess().Sessions;
  TKestrinSession* named = sessions.FindSession(SessionName);
  return named ? *named : sessions.DefaultSession();
}

}  // namespace kestrin
