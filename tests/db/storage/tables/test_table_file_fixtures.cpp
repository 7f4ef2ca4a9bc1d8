// Table files kept in tests/data/tables, one per body compression, each
// written from the same table: every field type, blobs under every blob
// compression, holes, a primary key, two more indexes, not-null and check
// constraints.  Each must load into that table, and saving the table -
// built afresh or loaded from the file - must give the file byte for byte,
// so that files written by earlier versions of the code keep loading and
// the format does not drift.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "tests/db/storage/tables/test_table_file_fixture.h"

namespace kestrin {
namespace {

using table_file_test::Bytes;
using table_file_test::SaveToBytes;
using table_file_test::TFileTable;

// The table every fixture file holds, before its records.
TFileTable FixtureTable() {
  std::vector<table_file_test::TColumn> columns = {{"ROWNO", aftInteger, 0, acaNone}};
  for (int t = aftChar; t <= aftWideMemo; ++t) {
    auto type = static_cast<TKestrinAdvancedFieldType>(t);
    TKestrinCompressionAlgorithm blob = type == aftMemo           ? acaZLIB
                                        : type == aftWideMemo     ? acaBZIP
                                        : type == aftFormattedMemo ? acaPPM
                                                                   : acaNone;
    columns.push_back({"F" + std::to_string(t), type,
                       type <= aftWideString ? 12 : (type == aftBytes || type == aftVarBytes ? 5 : 0), blob});
  }
  return TFileTable(columns,
                   {{"PK", {"ROWNO"}, true, true}, {"ByInt", {"F7"}}, {"ByText", {"F2 DESC NOCASE"}}},
                   [](TKestrinConstraintDefs& defs) {
                     auto* pk = defs.AddPK();
                     pk->Name = "PK";
                     pk->Columns.push_back({"ROWNO", -1});
                     auto* notNull = defs.AddNotNull();
                     notNull->Name = "NN";
                     notNull->ThirdName.Name = "F1";
                     auto* check = defs.AddCheck();
                     check->Name = "RANGE";
                     check->ThirdName.Name = "F6";
                     check->MinValue->SetDataAsSignedInt32(-40000);
                     check->MaxValue->SetDataAsSignedInt32(40000);
                   });
}

// The records of the fixture table: random values, blobs up to 400 bytes,
// holes.
void FillFixtureTable(TFileTable& table) {
  std::mt19937 random(26);
  for (int32_t n = 0; n < 40; ++n) {
    table.FillRandom(random, n, 400);
    table.SetInt("ROWNO", n);
    table.Insert();
  }
  for (int slot : {0, 7, 8, 21}) EXPECT_TRUE(table.Delete({slot, 0}));
}

std::vector<std::string> ConstraintNames(const TKestrinTableData& table) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < table.ConstraintDefs().GetCount(); ++i)
    names.push_back(table.ConstraintDefs().GetDef(i)->Name);
  return names;
}

std::string FixtureFile(const std::string& name) { return std::string(ZEMLATO_TEST_DATA) + "/tables/" + name; }

// Loads `file` into `loaded` and checks that it holds `built`: its records,
// constraints, sequences and the order of every index.
void ExpectLoadsAs(TFileTable& loaded, const std::vector<uint8_t>& file, TFileTable& built) {
  table_file_test::LoadFromBytes(loaded, file);
  EXPECT_EQ(loaded.Snapshot(), built.Snapshot());
  EXPECT_EQ(ConstraintNames(*loaded.table), ConstraintNames(*built.table));
  EXPECT_EQ(loaded.table->SequenceDefs().GetCount(), built.table->SequenceDefs().GetCount());
  for (const char* index : {"PK", "ByInt", "ByText"}) {
    loaded.Index(index)->CheckIntegrity(0);
    EXPECT_EQ(loaded.Walk(index, true), built.Walk(index, true)) << index;
    EXPECT_EQ(loaded.Walk(index, false), built.Walk(index, false)) << index;
  }
}

class TableFileFixtures : public ::testing::TestWithParam<TKestrinCompressionAlgorithm> {};

TEST_P(TableFileFixtures, LoadIntoTheirTableAndSaveByteForByte) {
  const std::string name = FixtureFile(std::string("all-types-") + GetCompressionAlgorithmSQLName(GetParam()) + ".ctb");
  const std::vector<uint8_t> file = Bytes(name);
  ASSERT_FALSE(file.empty()) << name;
  TFileTable built = FixtureTable();
  FillFixtureTable(built);
  EXPECT_EQ(SaveToBytes(built, GetParam(), 9), file);
  TFileTable loaded({{"Other", aftInteger, 0, acaNone}}, {});
  ExpectLoadsAs(loaded, file, built);
  EXPECT_EQ(SaveToBytes(loaded, GetParam(), 9), file);
}

// Files the deflater wrote at level 9 with earlier settings (a deeper
// search, then a shallower one) still load, and saving them gives today's
// bytes.
TEST(TableFileFixtures, FilesOfEarlierDeflatersLoad) {
  for (const char* name : {"all-types-ZLIB-deflate8.ctb", "all-types-ZLIB-deflate7.ctb"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> older = Bytes(FixtureFile(name));
    ASSERT_FALSE(older.empty());
    TFileTable built = FixtureTable();
    FillFixtureTable(built);
    TFileTable loaded({{"Other", aftInteger, 0, acaNone}}, {});
    ExpectLoadsAs(loaded, older, built);
    EXPECT_EQ(SaveToBytes(loaded, acaZLIB, 9), Bytes(FixtureFile("all-types-ZLIB.ctb")));
  }
}

INSTANTIATE_TEST_SUITE_P(Algorithms, TableFileFixtures, ::testing::Values(acaNone, acaZLIB, acaBZIP, acaPPM),
                         [](const auto& info) { return GetCompressionAlgorithmSQLName(info.param); });

}  // namespace
}  // namespace kestrin
