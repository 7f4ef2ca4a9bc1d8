// Table components of two sessions on two threads: each on its own table,
// then both appending to one table at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "db/access/KestrinSession.h"
#include "kestrin/KestrinTable.h"

namespace kestrin {
namespace {

constexpr int32_t kRecords = 300;

// Declares "K" (primary index) and "T" on `table`.
void Declare(TKestrinTable& table, const std::string& name) {
  table.SetTableName(name);
  table.FieldDefs().Add("K", ftInteger);
  table.FieldDefs().Add("T", ftString, 20);
  table.IndexDefs().Add("PK", "K", ixPrimary | ixUnique);
}

// On two threads, each with a session of its own: appends keys
// n * kRecords .. (n + 1) * kRecords - 1 to the table named by `name(n)`.
template <typename Name>
void AppendOnTwoThreads(Name name) {
  auto run = [&](int32_t n) {
    try {
      TKestrinSession session;
      session.SetSessionName("TableThread" + std::to_string(n));
      TKestrinTable table;
      table.SetSessionName(session.SessionName());
      Declare(table, name(n));
      table.Open();
      for (int32_t k = n * kRecords; k < (n + 1) * kRecords; ++k) {
        table.Append();
        table.FieldByName("K").SetAsInteger(k);
        table.FieldByName("T").SetAsString("thread " + std::to_string(n));
        table.Post();
      }
      table.Close();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "thread " << n << ": " << e.what();
    }
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();
}

int32_t Count(const std::string& name) {
  TKestrinTable table;
  Declare(table, name);
  table.Open();
  int32_t count = table.RecordCount();
  table.Close();
  table.DeleteTable();
  return count;
}

TEST(TableThreads, TwoSessionsOnTwoTablesAndOnOne) {
  AppendOnTwoThreads([](int32_t n) { return "ThreadTable" + std::to_string(n); });
  EXPECT_EQ(Count("ThreadTable0"), kRecords);
  EXPECT_EQ(Count("ThreadTable1"), kRecords);
  AppendOnTwoThreads([](int32_t) { return std::string("SharedThreadTable"); });
  EXPECT_EQ(Count("SharedThreadTable"), 2 * kRecords);
}

}  // namespace
}  // namespace kestrin
