// What a failed operation gives back: the database a table or query held
// for it (the database's open count), the session's lock with its count,
// and table data made for a table that never came to be.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinSession.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinQuery.h"
#include "kestrin/KestrinTable.h"

namespace kestrin {
namespace {

TKestrinSessionList& Sessions() { return *KestrinAccess().Sessions; }

// Whether another thread can take the process-wide lock now (the calling
// thread could always take it again).
bool ProcessLockFree() {
  bool free = false;
  std::thread([&] {
    free = Sessions().ProcessLock().try_lock();
    if (free) Sessions().ProcessLock().unlock();
  }).join();
  return free;
}

std::vector<std::string> MemoryTables() {
  std::vector<std::string> names;
  TKestrinDatabase* memory = Sessions().DefaultSession().FindDatabase("MEMORY");
  if (memory) memory->GetTablesList(names);
  std::sort(names.begin(), names.end());
  return names;
}

// Each failing operation runs on a table or query that stays alive after
// it, so that nothing but the failed operation itself can have given the
// database back.
TEST(FailureRelease, FailedOperationsLeaveOpenCountsLocksAndTablesAsTheyWere) {
  TKestrinSession& session = Sessions().DefaultSession();
  TKestrinDatabase* memory = session.OpenDatabase("MEMORY");
  ASSERT_NE(memory, nullptr);
  const int32_t held = memory->OpenCount();
  const std::vector<std::string> tables = MemoryTables();

  TKestrinTable missing;
  missing.SetTableName("FR_Missing");
  TKestrinTable badIndex;
  badIndex.SetTableName("FR_BadIndex");
  badIndex.FieldDefs().Add("K", ftInteger);
  badIndex.IndexDefs().Add("ByNothing", "Nothing", ixUnique);
  TKestrinTable loaded;
  loaded.SetTableName("FR_Loaded");
  TKestrinQuery unparsable;
  unparsable.SetSQL("select from where");
  TKestrinQuery failing;
  failing.SetSQL("delete from FR_Missing");
  TKestrinDatabase nowhere;
  nowhere.SetDatabaseName("FR_Nowhere");

  struct Case {
    const char* what;
    std::function<void()> fails;
  };
  const Case cases[] = {
      {"opening a missing table", [&] { missing.Open(); }},
      {"emptying a missing table", [&] { missing.EmptyTable(); }},
      {"deleting a missing table", [&] { missing.DeleteTable(); }},
      {"renaming a missing table", [&] { missing.RenameTable("FR_Other"); }},
      {"creating a table with an index on no field", [&] { badIndex.CreateTable(); }},
      {"loading a table from a stream that holds none",
       [&] {
         TKestrinMemoryStream junk;
         const char bytes[] = "not a table";
         junk.Write(bytes, sizeof bytes);
         junk.SetPosition(0);
         loaded.LoadTableFromStream(junk);
       }},
      {"opening a query that does not parse", [&] { unparsable.Open(); }},
      {"running a query on a missing table", [&] { failing.ExecSQL(); }},
      {"connecting a database no data answers", [&] { nowhere.Open(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(c.fails(), EKestrinException);
    // A prepared query keeps its database until it is unprepared.
    EXPECT_EQ(memory->OpenCount(), held + unparsable.Prepared() + failing.Prepared());
    EXPECT_EQ(session.LockCount(), 0);
    EXPECT_TRUE(ProcessLockFree());
    EXPECT_EQ(MemoryTables(), tables);
  }
  EXPECT_FALSE(nowhere.Connected());
  unparsable.UnPrepare();
  failing.UnPrepare();
  EXPECT_EQ(memory->OpenCount(), held);
  session.CloseDatabase(memory);
}

// A session that cannot start gives its lock back, whether it is locked
// directly or while opening a database for a dataset.
TEST(FailureRelease, ASessionThatCannotStartGivesItsLockBack) {
  TKestrinSession session;
  session.SetSessionName("FR_NoStart");
  session.OnStartup = [](TKestrinSession&) { throw EKestrinDatabaseError("cannot start"); };
  const std::vector<std::function<void()>> locks = {
      [&] { session.LockSession(); },
      [&] { session.OpenDatabase("MEMORY"); },
  };
  for (const auto& lock : locks) {
    EXPECT_THROW(lock(), EKestrinDatabaseError);
    EXPECT_EQ(session.LockCount(), 0);
    EXPECT_FALSE(session.Active());
    EXPECT_TRUE(ProcessLockFree());
  }
  session.OnStartup = nullptr;
  {
    TKestrinSessionLock lock(session);
    EXPECT_EQ(session.LockCount(), 1);
    EXPECT_TRUE(session.Active());
    EXPECT_FALSE(ProcessLockFree());
  }
  EXPECT_EQ(session.LockCount(), 0);
  EXPECT_TRUE(ProcessLockFree());
}

}  // namespace
}  // namespace kestrin
