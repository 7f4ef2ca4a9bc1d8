// Two sessions on two threads: each opens the in-memory database through
// its own session and works on its own table, then both work on one table
// at once.  Run under ThreadSanitizer as well as the usual sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinSession.h"
#include "db/values/KestrinException.h"
#include "test_engine_tables.h"

namespace kestrin::access_test {
namespace {

constexpr int32_t kRecords = 300;

// Runs `work(session database, thread number)` on two threads, each with a
// session and a database of its own opened on "MEMORY".
template <typename Work>
void OnTwoSessions(Work work) {
  auto run = [&](int32_t n) {
    TKestrinSession session;
    session.SetSessionName("Thread" + std::to_string(n) + "_" + std::to_string(reinterpret_cast<uintptr_t>(&n)));
    TKestrinDatabase* database = session.OpenDatabase("MEMORY");
    ASSERT_NE(database, nullptr);
    session.LockSession();
    session.UnlockSession();
    try {
      work(*database->Handle()->DatabaseData(), n);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "thread " << n << ": " << e.what();
    }
    session.CloseDatabase(database);
    session.Close();
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
}

TEST(SessionThreads, TwoSessionsOnDifferentTables) {
  OnTwoSessions([](TKestrinDatabaseData& memory, int32_t n) {
    std::string name = "ThreadTable" + std::to_string(n);
    TEngineTable table(memory, name, true);
    for (int32_t k = kRecords; k > 0; --k) ASSERT_TRUE(table.Insert(k, name));
    std::vector<int32_t> expected(kRecords);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(table.Keys("PK"), expected);
    EXPECT_TRUE(memory.TableExists(name));
    table.table->DeleteTable(table.cursor.SessionID, false, false);
    EXPECT_FALSE(memory.TableExists(name));
  });
}

TEST(SessionThreads, TwoSessionsOnOneTable) {
  TKestrinDatabaseData& memory = *KestrinAccess().DBDataList.Get(0);
  TEngineTable shared(memory, "SharedThreadTable", true);
  OnTwoSessions([](TKestrinDatabaseData& database, int32_t n) {
    TEngineTable table(database, "SharedThreadTable", true);
    ASSERT_TRUE(table.table->TryToLockTableIRW(table.cursor.SessionID));
    // Thread 0 inserts the even keys, thread 1 the odd ones, interleaved.
    for (int32_t k = n; k < 2 * kRecords; k += 2) ASSERT_TRUE(table.Insert(k, "t" + std::to_string(n)));
    EXPECT_TRUE(table.table->TryToUnlockTableIRW(table.cursor.SessionID));
  });
  std::vector<int32_t> keys = shared.Keys("PK");
  std::vector<int32_t> expected(2 * kRecords);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(shared.Keys().size(), expected.size());
  EXPECT_THROW(shared.Insert(0, "dup"), EKestrinException);
  shared.table->DeleteTable(shared.cursor.SessionID, false, false);
}

}  // namespace
}  // namespace kestrin::access_test
