// Sessions, database components and engine sessions over the process-wide
// lists that exist from program start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinDatabaseUse.h"
#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinSession.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "test_fake_dataset.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// Runs f and returns the message of the EKestrinDatabaseError it throws; any other exception type
// passes through uncaught. If f returns normally, the test is marked failed and an empty string
// comes back, so a following comparison with an expected message fails as well.
std::string PlainError(const std::function<void()>& f) {
  try {
    f();
  } catch (const EKestrinDatabaseError& e) {
    return e.what();
  }
  ADD_FAILURE() << "no plain database error";
  return {};
}

// Dereferences the engine's session-list pointer so each test reads the one process-wide list
// rather than keeping its own reference.
TKestrinSessionList& Sessions() { return *KestrinAccess().Sessions; }

// The list must hold exactly the two built-in entries, in this order. Session lookups ignore
// letter case, and the empty name resolves to the default session. For an unknown name,
// FindSession answers nullptr, while GetSessionByName raises with native code 20002.
TEST(AccessEngine, StartsWithMemoryTempAndTheDefaultSession) {
  TKestrinDatabaseDataList& list = KestrinAccess().DBDataList;
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0)->DatabaseName(), "MEMORY");
  EXPECT_EQ(list.Get(1)->DatabaseName(), "TEMP");
  TKestrinSession& def = Sessions().DefaultSession();
  EXPECT_EQ(def.SessionName(), "Default");
  EXPECT_TRUE(def.IsDefault());
  EXPECT_EQ(Sessions().GetSession(0), &def);
  EXPECT_EQ(Sessions().FindSession(""), &def);
  EXPECT_EQ(&Sessions().GetSessionByName(""), &def);
  EXPECT_EQ(Sessions().FindSession("dEfAuLt"), &def);
  EXPECT_EQ(Sessions().FindSession("nope"), nullptr);
  std::string message = EngineError(20002, [] { Sessions().GetSessionByName("nope"); });
  EXPECT_EQ(message, "Invalid session name 'nope' - Native error: 20002");
}

// A rejected duplicate name leaves b with no name at all, not the old one. A nameless session
// cannot open, and a session's name is fixed while it is active.
TEST(AccessEngine, SessionNamesAreUniqueIgnoringCase) {
  TKestrinSession a, b;
  a.SetSessionName("Alpha");
  EXPECT_EQ(PlainError([&] { b.SetSessionName("ALPHA"); }), "Duplicate session name 'ALPHA'");
  EXPECT_EQ(b.SessionName(), "");
  EXPECT_EQ(PlainError([&] { b.Open(); }), "Session name missing");
  EXPECT_FALSE(b.Active());
  b.SetSessionName("Beta");
  b.Open();
  EXPECT_TRUE(b.Active());
  EXPECT_TRUE(Sessions().DefaultSession().Active());
  EXPECT_EQ(PlainError([&] { b.SetSessionName("Gamma"); }), "Cannot perform this operation on an active session");
  std::vector<std::string> names;
  Sessions().GetSessionNames(names);
  EXPECT_EQ(names.front(), "Default");
  EXPECT_NE(std::find(names.begin(), names.end(), "Beta"), names.end());
  // LockSession nests: two locks need two unlocks. While b is locked it is the current session,
  // and after b closes the default session is current again.
  b.LockSession();
  EXPECT_EQ(Sessions().GetCurrentSession(), &b);
  b.LockSession();
  b.UnlockSession();
  b.UnlockSession();
  b.Close();
  EXPECT_EQ(Sessions().GetCurrentSession(), &Sessions().DefaultSession());
}

// Each form is only the address of a local int, used as the owner of sessions. An automatic name
// is the session's own name plus "_" and the first number no other automatic session holds. For
// example, first takes "_1", so second gets "Sess_2". After first turns its automatic name off,
// "_1" is free again, so third gets "X_1".
TEST(AccessEngine, AutomaticSessionNamesTakeTheFirstFreeNumber) {
  int formA = 0, formB = 0, formC = 0;
  auto first = std::make_unique<TKestrinSession>(&formA, "Session1");
  first->SetAutoSessionName(true);
  EXPECT_EQ(first->SessionName(), "Session1_1");
  EXPECT_EQ(PlainError([&] { first->SetSessionName("x"); }),
            "Cannot modify SessionName while AutoSessionName is enabled");
  EXPECT_EQ(PlainError([&] { TKestrinSession sameForm(&formA, "Other"); }),
            "Cannot add a session to the form or data-module while session 'Session1' has AutoSessionName enabled");
  TKestrinSession second(&formB, "Sess");
  second.SetAutoSessionName(true);
  EXPECT_EQ(second.SessionName(), "Sess_2");
  first->SetAutoSessionName(false);
  TKestrinSession third(&formC, "X");
  third.SetAutoSessionName(true);
  EXPECT_EQ(third.SessionName(), "X_1");
  // Renaming the component renames its automatic session name as well, keeping the number: "X_1"
  // becomes "Y_1".
  third.SetName("Y");
  EXPECT_EQ(third.SessionName(), "Y_1");
  int formD = 0;
  // Two sessions already share formD, so d1 cannot switch to an automatic name.
  TKestrinSession d1(&formD, "D1"), d2(&formD, "D2");
  EXPECT_EQ(PlainError([&] { d1.SetAutoSessionName(true); }),
            "Cannot enable AutoSessionName property with more than one session on a form or data-module");
}

// OpenDatabase creates a database the first time a name is asked for, then hands back the same
// object (matched ignoring case) and counts each open. Here two opens give OpenCount 2, and two
// closes bring it back down. With KeepConnections on, the database stays connected afterwards.
TEST(AccessEngine, SessionsOpenDatabasesOnDemandAndKeepThem) {
  TKestrinSession session;
  session.SetSessionName("OnDemand");
  TKestrinDatabase* memory = session.OpenDatabase("MEMORY");
  ASSERT_NE(memory, nullptr);
  EXPECT_TRUE(session.Active());
  EXPECT_TRUE(memory->CreatedBySession());
  EXPECT_TRUE(memory->Connected());
  EXPECT_EQ(memory->Handle()->SessionID, 0);
  EXPECT_EQ(memory->Handle()->DatabaseData(), KestrinAccess().DBDataList.Get(0));
  EXPECT_EQ(session.OpenDatabase("memory"), memory);  // found ignoring case
  EXPECT_EQ(memory->OpenCount(), 2);
  session.CloseDatabase(memory);
  session.CloseDatabase(memory);
  EXPECT_TRUE(memory->Connected());  // KeepConnection
  TKestrinDatabase* temp = session.OpenDatabase("TEMP");
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->Handle()->SessionID, -1);
  // No database data answers any other name: no database, nothing left.
  int32_t before = session.GetDatabaseCount();
  // "Nowhere" matches neither MEMORY nor TEMP, so the call returns nullptr and the database count
  // does not change.
  EXPECT_EQ(session.OpenDatabase("Nowhere"), nullptr);
  EXPECT_EQ(session.GetDatabaseCount(), before);
  std::vector<std::string> names;
  session.GetDatabaseNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"MEMORY", "TEMP"}));
  // Closing the session removes every database it holds.
  session.Close();
  EXPECT_EQ(session.GetDatabaseCount(), 0);
  // Without KeepConnections a database the session made goes with its
  // last user.
  TKestrinSession brief;
  brief.SetSessionName("Brief");
  // With KeepConnections off, the last CloseDatabase of a database the session created also
  // removes it from the session.
  brief.KeepConnections = false;
  TKestrinDatabase* used = brief.OpenDatabase("MEMORY");
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(brief.GetDatabaseCount(), 1);
  brief.CloseDatabase(used);
  EXPECT_EQ(brief.GetDatabaseCount(), 0);
}

// A new component gets a generated name starting with "KestrinTableDB_" and belongs to the default
// session. Database names here match by exact case, unlike session lookups: "memory" fails to open
// with 11246.
TEST(AccessEngine, DatabaseComponentsConnectOnlyToMemoryAndTemp) {
  TKestrinDatabase database;
  EXPECT_EQ(database.DatabaseName().rfind("KestrinTableDB_", 0), 0u);
  EXPECT_EQ(database.Session(), &Sessions().DefaultSession());
  database.SetDatabaseName("memory");  // other letter case: not the memory database
  EngineError(11246, [&] { database.Open(); });
  EXPECT_FALSE(database.Connected());
  database.SetDatabaseName("");
  EXPECT_EQ(PlainError([&] { database.Open(); }), "Database name missing");
  database.SetDatabaseName("MEMORY");
  database.Open();
  // While open, the component refuses both a rename and CreateDatabase with the same message.
  EXPECT_EQ(PlainError([&] { database.SetDatabaseName("Other"); }), "Cannot perform this operation on an open database");
  EXPECT_EQ(PlainError([&] { database.CreateDatabase(); }), "Cannot perform this operation on an open database");
  TKestrinLocalSession& handle = *database.Handle();
  // The in-memory database refuses all transaction calls, each with its own code, and the handle
  // is left outside any transaction.
  EXPECT_EQ(EngineError(10831, [&] { handle.StartTransaction(); }),
            "Cannot start transaction. Only disk databases are allowed for this - Native error: 10831");
  EngineError(10816, [&] { handle.Commit(false); });
  EngineError(10818, [&] { handle.Rollback(); });
  EXPECT_FALSE(handle.GetInTransaction());
  database.Close();
  // Even when closed, CreateDatabase is refused (20092), and FlushFileBuffers needs an open
  // database.
  EngineError(20092, [&] { database.CreateDatabase(); });
  EXPECT_EQ(PlainError([&] { database.FlushFileBuffers(); }), "Database is not opened");
  EXPECT_FALSE(database.GetExists());
  // Lists answer without leaving the database open.
  std::vector<std::string> tables;
  database.GetTablesList(tables);
  EXPECT_FALSE(database.Connected());
  // A session of an unknown name is refused when opening.
  database.SetSessionName("NoSuchSession");
  // The session is looked up by name only when Open runs, so setting an unknown name succeeds and
  // the Open fails with 20002.
  EngineError(20002, [&] { database.Open(); });
}

// Both components ask for a shared handle on the same session. The second Open borrows the first
// one's handle instead of making its own.
TEST(AccessEngine, SharedHandlesAreBorrowedAndGoWithTheirLender) {
  TKestrinSession session;
  session.SetSessionName("Sharing");
  TKestrinDatabase lender(&session), borrower(&session);
  for (TKestrinDatabase* d : {&lender, &borrower}) {
    d->SetSessionName("Sharing");
    d->HandleShared = true;
  }
  lender.SetDatabaseName("MEMORY");
  borrower.SetDatabaseName("memory");  // the same name ignoring case: allowed, both share
  lender.Open();
  borrower.Open();
  EXPECT_EQ(borrower.Handle(), lender.Handle());
  // Closing the borrower leaves the lender connected. Closing the lender disconnects the borrower
  // and clears its handle.
  borrower.Close();
  EXPECT_TRUE(lender.Connected());
  borrower.Open();
  lender.Close();
  EXPECT_FALSE(borrower.Connected());
  EXPECT_EQ(borrower.Handle(), nullptr);
}

// Destroying a session disconnects its databases, clears their session name and moves them to the
// default session. From there they can be opened again.
TEST(AccessEngine, DatabasesOfAnEndedSessionMoveToTheDefaultSession) {
  auto session = std::make_unique<TKestrinSession>();
  session->SetSessionName("Ending");
  TKestrinDatabase database(session.get());
  database.SetDatabaseName("MEMORY");
  database.Open();
  EXPECT_TRUE(session->Active());
  session.reset();
  EXPECT_FALSE(database.Connected());
  EXPECT_EQ(database.SessionName(), "");
  EXPECT_EQ(database.Session(), &Sessions().DefaultSession());
  database.Open();
  EXPECT_TRUE(database.Connected());
}

// A dataset that holds its database while open, as the table component does.
class TDatabaseDataSet : public access_test::TFakeDataSet {
 public:
  // `use` is built with the dataset itself, so the use object can reach its dataset.
  TDatabaseDataSet() : use(*this) {}
  // Close runs in the destructor body while `use` still exists, so the opened flag is cleared
  // before the member is destroyed.
  ~TDatabaseDataSet() override { Close(); }
  TKestrinDatabaseUse* DatabaseUse() override { return &use; }
  TKestrinDatabaseUse use;

 protected:
  // The opened flag is set before the base open runs, so the database is held while the dataset
  // opens.
  void InternalOpen() override {
    use.SetDBFlag(dbfOpened, true);
    TFakeDataSet::InternalOpen();
  }
  void InternalClose() override { use.SetDBFlag(dbfOpened, false); }
};

// Each dataset holds the database while any of its use flags is set. Here `a` holds it through
// dbfOpened, and `b` through dbfOpened plus dbfTable. The session name is given in lower case and
// still finds session "Users".
TEST(AccessEngine, DatasetsHoldTheirDatabaseWhileAnyUseFlagIsSet) {
  TKestrinSession session;
  session.SetSessionName("Users");
  TDatabaseDataSet a, b;
  a.use.SessionName = b.use.SessionName = "users";
  a.Open();
  TKestrinDatabase* memory = a.use.Database();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(&a.use.GetDBSession(), &session);
  EXPECT_TRUE(memory->CreatedBySession());
  EXPECT_EQ(memory->DatabaseName(), "MEMORY");
  b.Open();
  b.use.SetDBFlag(dbfTable, true);
  EXPECT_EQ(b.use.Database(), memory);
  EXPECT_EQ(memory->OpenCount(), 2);
  EXPECT_EQ(memory->GetDataSetCount(), 2);
  // Closing `b` clears only dbfOpened; the dbfTable flag keeps the database until it is cleared.
  // The database then drops to one dataset.
  b.Close();
  EXPECT_EQ(b.use.Database(), memory);  // the table flag still holds it
  b.use.SetDBFlag(dbfTable, false);
  EXPECT_EQ(b.use.Database(), nullptr);
  EXPECT_EQ(memory->GetDataSetCount(), 1);
  // Closing the database closes the datasets using it.
  memory->Close();
  EXPECT_FALSE(a.Active());
  EXPECT_EQ(a.use.Database(), nullptr);
  // Renaming a database renames it for the datasets that named it.
  TKestrinDatabase named(&session);
  named.SetSessionName("Users");
  named.SetDatabaseName("Alias");
  a.use.DatabaseName = "Alias";
  named.SetDatabaseName("Renamed");
  EXPECT_EQ(a.use.DatabaseName, "Renamed");
  EXPECT_EQ(b.use.DatabaseName, "MEMORY");
  // No database answers: 11245, and the dataset stays closed.
  EngineError(11245, [&] { a.Open(); });
  EXPECT_FALSE(a.Active());
  EXPECT_EQ(a.use.Database(), nullptr);
  // Freeing the session frees the database it made while a dataset holds it.
  a.use.DatabaseName = "MEMORY";
  a.Open();
  EXPECT_NE(a.use.Database(), nullptr);
  // The session created the MEMORY database for `a`, so closing the session also closes `a` and
  // detaches its database.
  session.Close();
  EXPECT_FALSE(a.Active());
  EXPECT_EQ(a.use.Database(), nullptr);
}

// None of these calls connect the handle. Under "TEMP" they return fixed answers, and file
// operations do nothing; under a name that matches nothing, the same query fails with 11246.
TEST(AccessEngine, EngineSessionAnswersWithoutConnecting) {
  TKestrinLocalSession handle;
  handle.DatabaseName = "TEMP";
  EXPECT_EQ(handle.GetFormatVersion(), 0);
  EXPECT_EQ(handle.GetTotalPageCount(), 0);
  EXPECT_EQ(handle.GetFreePageCount(), 0);
  EXPECT_FALSE(handle.IsDatabaseEncrypted());
  EXPECT_TRUE(handle.IsDatabaseEncryptedByPassword());
  EXPECT_TRUE(handle.IsCryptoParamsValid());
  EXPECT_FALSE(handle.IsKestrinTableDatabaseFile("x.db"));
  handle.MakeExeDatabase("x.exe");
  handle.RemoveDatabaseFromExe();
  EXPECT_FALSE(handle.GetConnected());
  EngineError(11235, [&] { handle.FlushFileBuffers(); });
  EngineError(10813, [&] { handle.StartTransaction(); });
  EngineError(20092, [&] { handle.CreateDatabase(); });
  handle.DatabaseName = "Elsewhere";
  EngineError(11246, [&] { handle.GetFormatVersion(); });
  // Setting a sequence value twice keeps one named object holding the latest value, 7. Named
  // objects are found by exact case, so "s" finds nothing.
  handle.SetSequenceValue("S", 5);
  handle.SetSequenceValue("S", 7);
  auto* value = dynamic_cast<TKestrinSessionNamedObjectSequenceValue*>(handle.GetNamedObject("S"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Value, 7);
  EXPECT_EQ(handle.GetNamedObject("s"), nullptr);  // exact names
}

// A lock on any table name in the in-memory database is granted. After UnlockTableAll, the
// session's lock list is empty.
TEST(AccessEngine, TableLocksOfMemoryTablesAreAlwaysGranted) {
  TKestrinDatabaseData& memory = *KestrinAccess().DBDataList.Get(0);
  EXPECT_TRUE(memory.TryToLockTable(0, "AnyTable", tlmRW));
  EXPECT_TRUE(memory.UnlockTableAll(0));
  std::vector<TKestrinTableLock> locks;
  memory.GetTableLocksListForSession(0, locks);
  EXPECT_TRUE(locks.empty());
  EXPECT_STREQ(TableLockModeName(tlmIRW), "IRW");
}

}  // namespace
}  // namespace kestrin
