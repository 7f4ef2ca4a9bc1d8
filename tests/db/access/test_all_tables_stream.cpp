// The all-tables stream: a count and the tables one after the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/KestrinAllTablesStream.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "test_engine_tables.h"
#include "tests/support/EngineError.h"

namespace kestrin::access_test {
namespace {

// Copies the whole stream into a vector and rewinds to 0 both before and after the read. A caller
// can then inspect the saved bytes and load from the same stream without resetting it. An empty
// stream skips Read and gives an empty vector.
std::vector<uint8_t> Bytes(TKestrinMemoryStream& stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
  stream.SetPosition(0);
  if (!bytes.empty()) stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  return bytes;
}

// Returns the names in the order GetTablesList reports them, so comparisons such as {"First",
// "Second"} also check that order.
std::vector<std::string> Tables(TKestrinDatabaseData& database) {
  std::vector<std::string> names;
  database.GetTablesList(names);
  return names;
}

TEST(AllTablesStream, EmptyDatabaseIsAZeroCount) {
  TKestrinMemoryDatabaseData empty;
  TKestrinMemoryStream stream;
  // With no tables, the saved stream is only a four-byte count of zero, and loading it adds
  // nothing.
  SaveAllTablesToStream(empty, stream, acaZLIB, 9, 0);
  EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0, 0, 0, 0}));
  TKestrinMemoryDatabaseData target;
  LoadAllTablesFromStream(target, stream);
  EXPECT_TRUE(Tables(target).empty());
}

TEST(AllTablesStream, TablesComeBackUnderTheirNamesReplacingNamesakes) {
  TKestrinMemoryDatabaseData source;
  TEngineTable first(source, "First", true);
  for (int32_t k : {3, 1, 2}) ASSERT_TRUE(first.Insert(k, "v" + std::to_string(k)));
  TEngineTable second(source, "Second", false);
  ASSERT_TRUE(second.Insert(7, "seven"));
  TKestrinMemoryStream stream;
  SaveAllTablesToStream(source, stream, acaZLIB, 9, 0);

  TKestrinMemoryDatabaseData target;
  TEngineTable stale(target, "FIRST", false);  // replaced by the loaded "First"
  ASSERT_TRUE(stale.Insert(100, "old"));
  // The cursor is closed again so that the namesake can be replaced. The end of the test shows
  // that an open cursor prevents this.
  stale.table->CloseTable(stale.cursor);
  stream.SetPosition(0);
  LoadAllTablesFromStream(target, stream);
  // "FIRST" is gone and only the loaded names remain, so a namesake is matched without regard to
  // case.
  EXPECT_EQ(Tables(target), (std::vector<std::string>{"First", "Second"}));
  TEngineTable loaded(target, "First", true);
  // Reading along "PK" gives the keys sorted, although they were inserted as 3, 1, 2.
  EXPECT_EQ(loaded.Keys("PK"), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(TEngineTable(target, "Second", false).Keys(), (std::vector<int32_t>{7}));

  // A namesake that a cursor has open is not replaced.
  loaded.table->OpenTable(loaded.cursor);
  stream.SetPosition(0);
  // The load raises 10152 and leaves the table list exactly as it was.
  EngineError(10152, [&] { LoadAllTablesFromStream(target, stream); });
  EXPECT_EQ(Tables(target), (std::vector<std::string>{"First", "Second"}));
  loaded.table->CloseTable(loaded.cursor);
}

TEST(AllTablesStream, DamagedStreamsFailWithoutLeavingHalfTables) {
  TKestrinMemoryDatabaseData source;
  TEngineTable table(source, "Only", true);
  ASSERT_TRUE(table.Insert(1, "a"));
  TKestrinMemoryStream stream;
  SaveAllTablesToStream(source, stream, acaZLIB, 9, 0);
  std::vector<uint8_t> bytes = Bytes(stream);
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t code;
  };
  // Raising the count's first byte to 2 claims a second table that the stream does not hold.
  std::vector<uint8_t> twoTables = bytes;
  twoTables[0] = 2;
  std::vector<TCase> cases = {
      {"short count", {1, 0}, 11342},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, 11342},
      {"count beyond the tables", twoTables, 10160},
      {"cut inside the table", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), 10160},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKestrinMemoryDatabaseData target;
    TKestrinMemoryStream input;
    // Each case loads from its own fresh stream and database. The stream is rewound so that
    // reading starts at the count.
    input.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    input.SetPosition(0);
    EXPECT_THROW(LoadAllTablesFromStream(target, input), EKestrinException);
    // After a failed load the target may hold at most the one table that was read whole.
    std::vector<std::string> names = Tables(target);
    // Only the whole first table may stay.
    EXPECT_LE(names.size(), 1u);
    for (const std::string& name : names) EXPECT_EQ(name, "Only");
  }
}

}  // namespace
}  // namespace kestrin::access_test
