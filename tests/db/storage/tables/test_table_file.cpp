// The table file: round trips of every field type with nulls, blobs,
// holes and indexes under each compression; the stored layout (header
// fields, NoHoles, blob positions, a body that stock zlib inflates); version
// and open-cursor refusals; safe replacement of files; and damaged, forged
// and truncated files, which must fail with a coded error and leave the
// table empty and usable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/streams/KestrinBlobStream.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/storage/tables/KestrinTableFile.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "tests/db/storage/tables/test_table_file_fixture.h"

namespace kestrin {
namespace {

using table_file_test::Bytes;
using table_file_test::CodeOf;
using table_file_test::SaveToBytes;
using table_file_test::TFileTable;

// Compressed bodies start here. The header is followed by the one-byte name "T" at offset 43 and
// the 8-byte object id counter at offset 44, which the tests read at KestrinTableFileHeaderSize +
// 1.
constexpr int32_t kBodyAt = KestrinTableFileHeaderSize + 1 + 8;  // table "T"

template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

template <typename T>
void PutAt(std::vector<uint8_t>& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TFileTable AllTypes() { return table_file_test::EveryType(12); }

class TableFileRoundTrip : public ::testing::TestWithParam<TKestrinCompressionAlgorithm> {};

TEST_P(TableFileRoundTrip, EveryTypeNullsBlobsHolesAndIndexes) {
  TFileTable source = AllTypes();
  std::mt19937 random(5);
  // Sixty random rows, then holes at the first and last slot and a run of three (7-9), so the
  // saved store has a hole at each end and in the middle.
  for (int i = 0; i < 60; ++i) source.InsertRandom(random, i);
  for (int slot : {0, 7, 8, 9, 59}) ASSERT_TRUE(source.Delete({slot, 0}));
  auto expected = source.Snapshot();
  std::vector<uint8_t> file = SaveToBytes(source, GetParam(), 9);

  // The target starts with other fields and a record, so the load must replace both definitions
  // and data, not merge them.
  TFileTable target({{"Other", aftInteger, 0, acaNone}}, {});
  target.InsertRandom(random, 0);
  table_file_test::LoadFromBytes(target, file);
  EXPECT_EQ(target.Snapshot(), expected);
  EXPECT_EQ(target.table->TableName(), "T");
  EXPECT_EQ(target.table->FieldDefs().GetCount(), source.table->FieldDefs().GetCount());
  // The loaded index pages serve both orders, and the table takes inserts.
  EXPECT_EQ(target.Walk("ByInt", true), source.Walk("ByInt", true));
  EXPECT_EQ(target.Walk("ByText", false), source.Walk("ByText", false));
  target.InsertRandom(random, 60);
  // Slot 59 was deleted before saving, so the loaded store ends at 58 and the new record takes 59
  // rather than the hole at slot 0.
  EXPECT_EQ(target.cursor.RecordID.PageNo, 59);  // after the last live slot, 58
  // Saving the loaded table gives the same file.
  TFileTable again = AllTypes();
  table_file_test::LoadFromBytes(again, file);
  // Saving is deterministic, so a loaded copy saved with the same algorithm and level gives
  // identical bytes.
  EXPECT_EQ(SaveToBytes(again, GetParam(), 9), file);
}

// The SQL name of each algorithm becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(Algorithms, TableFileRoundTrip, ::testing::Values(acaNone, acaZLIB, acaBZIP, acaPPM),
                         [](const auto& info) { return GetCompressionAlgorithmSQLName(info.param); });

TEST(TableFile, HeaderFieldsAndNoHoles) {
  TFileTable table({{"N", aftInteger, 0, acaNone}}, {});
  for (int i = 0; i < 5; ++i) table.InsertInt("N", i);
  std::vector<uint8_t> intact = SaveToBytes(table, acaNone, 0, 777);
  EXPECT_EQ(std::memcmp(intact.data(), "ZQM1", 4), 0);
  EXPECT_EQ(At<double>(intact, 4), 3.01);
  EXPECT_EQ(At<int64_t>(intact, 12), 5);
  EXPECT_EQ(At<int64_t>(intact, 20), 0);  // not compressed
  EXPECT_EQ(At<int32_t>(intact, 36), 777);  // the block-size argument
  EXPECT_EQ(intact[40], acaNone);
  EXPECT_EQ(intact[41], 1);  // level 0 is written as 1
  EXPECT_EQ(intact[42], 1);
  EXPECT_EQ(intact[43], 'T');

  // The record store sits after the definitions, which an empty save ends with.
  TFileTable empty({{"N", aftInteger, 0, acaNone}}, {});
  // A table with the same definitions and no records gives a file that ends where the record store
  // begins, so its size is the store's offset in the other files.
  const size_t store = SaveToBytes(empty, acaNone, 0).size();
  EXPECT_EQ(intact[store + 4], 255);  // NoHoles
  ASSERT_TRUE(table.Delete({1, 0}));
  std::vector<uint8_t> holed = SaveToBytes(table, acaNone, 0);
  // The store header is Capacity (int32) at store, NoHoles (byte) at +4, FirstRecordID at +5 and
  // LastRecordID at +9, followed by the deleted-slot bitmap at +13.
  EXPECT_EQ(At<int32_t>(holed, store), 1000);     // Capacity
  EXPECT_EQ(holed[store + 4], 0);                 // NoHoles
  EXPECT_EQ(At<int32_t>(holed, store + 5), 0);    // FirstRecordID
  EXPECT_EQ(At<int32_t>(holed, store + 9), 4);    // LastRecordID
  // A set bit marks an empty slot. The mask keeps the five bits of slots 0-4, and 0x02 is bit 1,
  // the deleted slot.
  EXPECT_EQ(holed[store + 13] & 0x1F, 0x02);      // slot 1 is empty

  struct {
    const std::vector<uint8_t>& file;
    std::vector<int32_t> slots;
    int32_t blockSize;
  } loads[] = {{intact, {0, 1, 2, 3, 4}, 777}, {holed, {0, 2, 3, 4}, 0}};
  for (const auto& load : loads) {
    TFileTable target({{"N", aftInteger, 0, acaNone}}, {});
    table_file_test::LoadFromBytes(target, load.file);
    std::vector<int32_t> slots;
    // Storage order shows the slot numbers, so the hole at slot 1 must survive loading rather than
    // being packed away.
    for (auto& id : target.Walk("", true)) slots.push_back(int32_t{id.PageNo});
    EXPECT_EQ(slots, load.slots);
    EXPECT_EQ(SaveToBytes(target, acaNone, 0, load.blockSize), load.file);
  }
}

TEST(TableFile, BlobRecordsFollowTheirRecord) {
  TFileTable table({{"A", aftMemo, 0, acaNone}, {"N", aftInteger, 0, acaNone}, {"B", aftBlob, 0, acaZLIB}}, {});
  // A twin without records, used only to find where the record store starts.
  TFileTable empty({{"A", aftMemo, 0, acaNone}, {"N", aftInteger, 0, acaNone}, {"B", aftBlob, 0, acaZLIB}}, {});
  const size_t store = SaveToBytes(empty, acaNone, 0).size();
  table.Clear();
  table.SetBlob("A", "first memo");
  table.SetBlob("B", std::string(3000, 'x'));
  table.Insert();
  table.Clear();
  table.SetBlob("B", "only b");  // A stays null: no blob record for it
  table.Insert();
  std::vector<uint8_t> file = SaveToBytes(table, acaNone, 0);

  const int32_t recordSize = table.table->RecordBufferSize();
  const int32_t offsetA = table.Field("A")->MemoryOffset;
  const int32_t offsetB = table.Field("B")->MemoryOffset;
  // 13 = 4 + 1 + 4 + 4 bytes of store header, and 125 = 1000 bitmap bits / 8. Slot 0 is live, so
  // its record comes first.
  size_t record = store + 13 + 125;  // store header and bitmap of 1000 slots
  int64_t a = At<int64_t>(file, record + offsetA);
  // A blob field in the stored record holds the file position of its blob record, which directly
  // follows the record.
  EXPECT_EQ(a, static_cast<int64_t>(record) + recordSize);
  // The blob record layout read here is: block count (int32) at 0, uncompressed size (int64) at 4,
  // stored data size (int64) at 12, then the data from 20.
  int64_t dA = At<int64_t>(file, a + 12);
  EXPECT_EQ(dA, 10);  // uncompressed value: its bytes
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + a + 20), 10), "first memo");
  int64_t b = At<int64_t>(file, record + offsetB);
  // B's blob record follows A's: a + 20 header bytes + 10 data bytes.
  EXPECT_EQ(b, a + 20 + dA);
  EXPECT_EQ(At<int64_t>(file, b + 4), 3000);  // uncompressed size
  // 3000 bytes in 1024-byte blocks needs 3 blocks: 1024 + 1024 + 952.
  EXPECT_EQ(At<int32_t>(file, b), 3);         // blocks of 1024 bytes
  size_t second = b + 20 + At<int64_t>(file, b + 12);
  // The second record has a null A, so the blob record directly after it is B's.
  EXPECT_EQ(At<int64_t>(file, second + offsetB), static_cast<int64_t>(second) + recordSize);
  // The file ends exactly with the last blob record: nothing trails it.
  EXPECT_EQ(second + recordSize + 20 + At<int64_t>(file, second + recordSize + 12), file.size());
}

TEST(TableFile, CompressedBodyIsAStockZlibStream) {
  TFileTable table({{"N", aftInteger, 0, acaNone}, {"S", aftString, 40, acaNone}}, {{"ByS", {"S"}}});
  for (int i = 0; i < 300; ++i) {
    table.Clear();
    table.SetInt("N", i);
    table.SetText("S", "title number " + std::to_string(i * 7));
    table.Insert();
  }
  std::vector<uint8_t> plain = SaveToBytes(table, acaNone, 0);
  std::vector<uint8_t> packed = SaveToBytes(table, acaZLIB, 9);
  EXPECT_EQ(packed[40], acaZLIB);
  EXPECT_EQ(packed[41], 9);
  // Offset 20 holds the body's uncompressed size, and offset 36 holds the stored (compressed)
  // size, the same slot as the block size in uncompressed files.
  const int64_t bodySize = At<int64_t>(packed, 20);
  const int32_t storedSize = At<int32_t>(packed, 36);
  // The compressed file is only header, name, counter and the deflate stream.
  ASSERT_EQ(packed.size(), static_cast<size_t>(kBodyAt + storedSize));
  std::vector<uint8_t> body(bodySize);
  uLongf length = static_cast<uLongf>(bodySize);
  // zlib's uncompress needs an output buffer of the full size and reports the length it wrote,
  // which must match the header exactly.
  ASSERT_EQ(uncompress(body.data(), &length, packed.data() + kBodyAt, storedSize), Z_OK);
  ASSERT_EQ(length, static_cast<uLongf>(bodySize));
  // Without blobs the body is the same bytes as the stored one.
  EXPECT_EQ(body, std::vector<uint8_t>(plain.begin() + kBodyAt, plain.end()));

  // No larger than the stock zlib makes it at level 9, give or take 2%; and
  // a body that the stock zlib compressed (as earlier saves did) loads.
  uLongf stockSize = compressBound(body.size());
  std::vector<uint8_t> stock(stockSize);
  ASSERT_EQ(compress2(stock.data(), &stockSize, body.data(), body.size(), 9), Z_OK);
  // For example, a stock result of 1000 bytes allows at most 1020 stored bytes.
  EXPECT_LE(storedSize, stockSize + stockSize / 50);
  // Splices the stock stream in place of the engine's own, then patches the stored size at 36 to
  // match.
  std::vector<uint8_t> older(packed.begin(), packed.begin() + kBodyAt);
  older.insert(older.end(), stock.begin(), stock.begin() + stockSize);
  PutAt<int32_t>(older, 36, static_cast<int32_t>(stockSize));
  TFileTable loaded({{"X", aftInteger, 0, acaNone}}, {});
  table_file_test::LoadFromBytes(loaded, older);
  EXPECT_EQ(loaded.Snapshot(), table.Snapshot());
  EXPECT_EQ(loaded.Walk("ByS", true), table.Walk("ByS", true));
}

TEST(TableFile, IndexlessFileWithHighestPageZeroOrMinusOneLoads) {
  // The file another writer makes for a table without indexes: our
  // definitions, then a page manager that never had a page, built by hand,
  // then two records with no holes.
  TFileTable source({{"N", aftInteger, 0, acaNone}}, {});
  const std::vector<uint8_t> empty = SaveToBytes(source, acaNone, 0);
  // The empty table's page manager is its last 28 bytes: five int32, two uint16 and another int32,
  // matching the eight puts below.
  const size_t managerAt = empty.size() - 28;
  std::vector<uint8_t> file(empty.begin(), empty.begin() + managerAt);
  auto put = [&file](auto value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    file.insert(file.end(), bytes, bytes + sizeof value);
  };
  put(int32_t{0});     // slots
  put(int32_t{0});     // highest page number
  put(int32_t{50});    // growth step
  put(uint16_t{4096});  // page size
  put(uint16_t{0});    // page header size
  put(int32_t{0});     // pages
  put(int32_t{0});     // bits
  put(int32_t{0});     // set bits
  EXPECT_EQ(file, std::vector<uint8_t>(empty.begin(), empty.end()));  // ours writes the same
  put(int32_t{2});     // capacity
  put(uint8_t{255});   // no holes
  put(int32_t{0});     // first record
  put(int32_t{1});     // last record
  // Capacity 2 needs a single bitmap byte; zero means both slots are live.
  put(uint8_t{0});     // deleted map
  const int32_t recordSize = source.table->RecordBufferSize();
  for (int32_t n : {7, 8}) {
    source.Clear();
    source.SetInt("N", n);
    // Raw record buffers are written as they are stored, with no blobs to follow.
    file.insert(file.end(), source.buffer.begin(), source.buffer.begin() + recordSize);
  }
  // The record count at offset 12 must match the two live records.
  PutAt<int64_t>(file, 12, 2);  // record count

  for (int32_t highest : {0, -1}) {
    std::vector<uint8_t> variant = file;
    // The highest page number is the second int32 of the manager; both values must load as a
    // manager with no pages.
    PutAt<int32_t>(variant, managerAt + 4, highest);
    TFileTable table({{"X", aftInteger, 0, acaNone}}, {});
    table_file_test::LoadFromBytes(table, variant);
    EXPECT_EQ(table.table->InternalGetRecordCount(), 2) << highest;
    table.InsertInt("N", 9);
    EXPECT_EQ(table.Walk("", true).size(), 3u) << highest;
    EXPECT_EQ(table.table->MemoryPageManager().GetPageCount(), 0);
  }
}

TEST(TableFile, VersionSignatureAndOpenCursorRefusals) {
  TFileTable table({{"N", aftInteger, 0, acaNone}}, {});
  table.InsertInt("N", 1);
  std::vector<uint8_t> file = SaveToBytes(table, acaZLIB, 9);
  struct {
    double version;
    int32_t code;
  } versions[] = {{3.02, 10162}, {1.0, 10443}, {1.005, 10454}, {1.015, 10455}, {std::nan(""), 10162}};
  // Each forged version double, NaN included, must fail with its own code.
  for (auto [version, code] : versions) {
    std::vector<uint8_t> forged = file;
    PutAt(forged, 4, version);
    TFileTable target({{"N", aftInteger, 0, acaNone}}, {});
    EXPECT_EQ(CodeOf([&] { table_file_test::LoadFromBytes(target, forged); }), code) << version;
  }
  std::vector<uint8_t> older = file;
  // This version is older than the writer's own but still accepted.
  PutAt(older, 4, 1.03);
  TFileTable accepted({{"N", aftInteger, 0, acaNone}}, {});
  table_file_test::LoadFromBytes(accepted, older);
  EXPECT_EQ(accepted.table->InternalGetRecordCount(), 1);

  std::vector<uint8_t> unsigned_ = file;
  // Changing the fourth signature byte is refused before the version is checked.
  unsigned_[3] = '2';
  TFileTable target({{"N", aftInteger, 0, acaNone}}, {});
  EXPECT_EQ(CodeOf([&] { table_file_test::LoadFromBytes(target, unsigned_); }), 10161);

  // While a cursor holds the table open, both save and load are refused with different codes, and
  // the refused load leaves the record in place.
  table.table->OpenTable(table.cursor);
  EXPECT_EQ(CodeOf([&] { SaveToBytes(table, acaZLIB, 9); }), 10153);
  EXPECT_EQ(CodeOf([&] { table_file_test::LoadFromBytes(table, file); }), 10152);
  table.table->CloseTable(table.cursor);
  EXPECT_EQ(table.table->InternalGetRecordCount(), 1);
}

TEST(TableFile, ObjectIdCounterIsRaisedNeverLowered) {
  TFileTable table({{"N", aftInteger, 0, acaNone}}, {});
  for (int i = 0; i < 50; ++i) table.db.GetNewObjectId();
  std::vector<uint8_t> file = SaveToBytes(table, acaNone, 0);
  // The object id counter sits right after the one-byte name.
  int64_t counter = At<int64_t>(file, KestrinTableFileHeaderSize + 1);
  TFileTable target({{"N", aftInteger, 0, acaNone}}, {});
  table_file_test::LoadFromBytes(target, file);
  // Loading raises the database's counter to the file's, so the next id is counter + 1.
  EXPECT_EQ(target.db.GetNewObjectId(), counter + 1);
  PutAt<int64_t>(file, KestrinTableFileHeaderSize + 1, 1);
  table_file_test::LoadFromBytes(target, file);
  // A file with a lower counter does not lower it: the previous call used counter + 1, so counter
  // + 2 follows.
  EXPECT_EQ(target.db.GetNewObjectId(), counter + 2);
}

// ---------------------------------------------------------------------------
// Saving to files

class TableFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per process and test name keeps parallel runs apart; anything left from an earlier
    // run is removed first.
    folder_ = std::filesystem::temp_directory_path() /
              ("table_file_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  size_t FilesInFolder() const {
    // Counts every entry, links and folders included, so any leftover temporary file shows up.
    return std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator());
  }

  std::filesystem::path folder_;
};

TEST_F(TableFileOnDisk, SaveAndLoadAFile) {
  TFileTable table({{"N", aftInteger, 0, acaNone}, {"M", aftMemo, 0, acaZLIB}}, {{"ByN", {"N"}}});
  std::mt19937 random(1);
  for (int i = 0; i < 20; ++i) table.InsertRandom(random, i);
  SaveTableToFile(*table.table, Path("info.dat"), acaZLIB, 9, 0);
  // A second save over an existing file replaces it in place.
  SaveTableToFile(*table.table, Path("info.dat"), acaZLIB, 9, 0);  // replaces
  EXPECT_EQ(Bytes(Path("info.dat")), SaveToBytes(table, acaZLIB, 9));
  TFileTable target({{"X", aftInteger, 0, acaNone}}, {});
  LoadTableFromFile(*target.table, Path("info.dat"));
  EXPECT_EQ(target.Snapshot(), table.Snapshot());
  // Only the target remains, with no temporary files left behind.
  EXPECT_EQ(FilesInFolder(), 1u);
  EXPECT_EQ(CodeOf([&] { LoadTableFromFile(*target.table, Path("missing.dat")); }), 10105);
}

TEST_F(TableFileOnDisk, AFailedSaveLeavesThePreviousFileIntact) {
  TFileTable table({{"N", aftInteger, 0, acaNone}, {"M", aftMemo, 0, acaNone}}, {});
  std::mt19937 random(2);
  for (int i = 0; i < 10; ++i) table.InsertRandom(random, i);
  const std::string path = Path("desc.dat");
  SaveTableToFile(*table.table, path, acaZLIB, 9, 0);
  const std::vector<uint8_t> before = Bytes(path);

  // An algorithm the compressor refuses.
  EXPECT_EQ(CodeOf([&] { SaveTableToFile(*table.table, path, static_cast<TKestrinCompressionAlgorithm>(9), 9, 0); }),
            10158);
  // A record whose blob has lost its block fails half-way through the body.
  table.Clear();
  table.SetInt("N", 99);
  // Marks M as not null without giving it any blob data, so the record points at no blob block.
  SetNullFlag(table.buffer.data(), table.FieldNo("M"), false);
  table.Insert();
  // The failure comes in both the plain and the compressed write paths.
  for (auto algorithm : {acaNone, acaZLIB})
    EXPECT_EQ(CodeOf([&] { SaveTableToFile(*table.table, path, algorithm, 9, 0); }), 10198);
  // A folder that cannot take the temporary file.
  EXPECT_EQ(CodeOf([&] { SaveTableToFile(*table.table, Path("no/such/folder.dat"), acaZLIB, 9, 0); }), 10104);

  // None of the failures changed the earlier file or left a temporary next to it.
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(FilesInFolder(), 1u);
  // The file is still a good table file.
  TFileTable target({{"X", aftInteger, 0, acaNone}}, {});
  LoadTableFromFile(*target.table, path);
  EXPECT_EQ(target.table->InternalGetRecordCount(), 10);
}

TEST_F(TableFileOnDisk, LeftoversOfKilledSavesAreRemovedOnceOld) {
  TFileTable table({{"N", aftInteger, 0, acaNone}}, {});
  table.InsertInt("N", 1);
  // Five seconds past the stale age, so these files are clearly older than the cutoff.
  const auto old = std::filesystem::file_time_type::clock::now() - KestrinStaleTemporaryAge - std::chrono::seconds(5);
  struct {
    const char* name;
    bool old;
    bool removed;
  } files[] = {
      {"info.dat.a1B2c3", true, true},     // killed long ago
      {"info.dat.Zz9Yy8", false, false},   // a save may be writing it now
      {"info.dat.a1B2c", true, false},     // not our pattern
      {"info.dat.a1B2c3d", true, false},   // not our pattern
      {"other.dat.a1B2c3", true, false},   // another target's
  };
  for (const auto& f : files) {
    std::ofstream(Path(f.name)) << "partial";
    if (f.old) std::filesystem::last_write_time(Path(f.name), old);
  }
  // A folder that matches the pattern and is old enough is still not removed.
  std::filesystem::create_directory(Path("info.dat.Q1w2E3"));  // not a file
  std::filesystem::last_write_time(Path("info.dat.Q1w2E3"), old);
  SaveTableToFile(*table.table, Path("info.dat"), acaZLIB, 9, 0);
  for (const auto& f : files) EXPECT_EQ(std::filesystem::exists(Path(f.name)), !f.removed) << f.name;
  EXPECT_TRUE(std::filesystem::exists(Path("info.dat.Q1w2E3")));
  EXPECT_EQ(Bytes(Path("info.dat")), SaveToBytes(table, acaZLIB, 9));
}

TEST_F(TableFileOnDisk, SavingThroughASymbolicLinkReplacesTheFileBehindIt) {
  TFileTable table({{"N", aftInteger, 0, acaNone}}, {});
  table.InsertInt("N", 5);
  std::filesystem::create_directory(Path("real"));
  std::ofstream(Path("real/info.dat")) << "old";
  std::filesystem::create_symlink("real/info.dat", Path("link.dat"));
  // A two-step chain: link2.dat points to link.dat, which points to real/info.dat.
  std::filesystem::create_symlink("link.dat", Path("link2.dat"));
  SaveTableToFile(*table.table, Path("link2.dat"), acaZLIB, 9, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.dat")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link2.dat")));
  EXPECT_EQ(Bytes(Path("real/info.dat")), SaveToBytes(table, acaZLIB, 9));
  // The folder still holds only real, link.dat and link2.dat: the links were not replaced by
  // files.
  EXPECT_EQ(FilesInFolder(), 3u);
  // The temporary was made and renamed beside the real file, leaving only info.dat there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("real")), std::filesystem::directory_iterator()), 1);
  // A link to a file that does not exist yet creates that file.
  std::filesystem::create_symlink("real/new.dat", Path("new.dat"));
  SaveTableToFile(*table.table, Path("new.dat"), acaNone, 0, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("new.dat")));
  TFileTable target({{"X", aftInteger, 0, acaNone}}, {});
  LoadTableFromFile(*target.table, Path("new.dat"));
  EXPECT_EQ(target.Snapshot(), table.Snapshot());
}

// A save replaces only a regular file: a named pipe, a folder or a chain of
// links that never ends is refused with the reason and left as it was, and
// a folder that cannot take the file says why.
TEST_F(TableFileOnDisk, SavingOverAnythingButARegularFileIsRefused) {
  TFileTable table({{"N", aftInteger, 0, acaNone}}, {});
  table.InsertInt("N", 5);
  // A named pipe, so a plain open for writing cannot be used to test for a regular file.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder"));
  std::filesystem::create_symlink("pipe", Path("link-to-pipe"));
  // Two links that point at each other, so resolving them fails with ELOOP.
  std::filesystem::create_symlink("loop-b", Path("loop-a"));
  std::filesystem::create_symlink("loop-a", Path("loop-b"));
  const struct {
    const char* name;
    std::string reason;
  } cases[] = {
      {"pipe", "not a regular file"},
      {"folder", "not a regular file"},
      {"link-to-pipe", "not a regular file"},
      {"loop-a", std::strerror(ELOOP)},
      {"no/such/folder.dat", std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    try {
      SaveTableToFile(*table.table, Path(c.name), acaZLIB, 9, 0);
      ADD_FAILURE() << c.name << " was saved over";
    } catch (const EKestrinException& e) {
      EXPECT_EQ(e.NativeError(), 10104) << c.name;
      EXPECT_NE(std::string(e.what()).find("Cannot create file. FileName = " + Path(c.name) + ". " + c.reason),
                std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(std::filesystem::status(Path("pipe")).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("loop-a")));
  // Pipe, folder, link-to-pipe and both loop links remain, with no temporary beside them.
  EXPECT_EQ(FilesInFolder(), 5u);
}

TEST(TableFile, AFullDiskIsReportedInTheSystemsWords) {
  // Writes to /dev/full fail with ENOSPC, standing in for a disk with no space.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TFileTable table({{"N", aftInteger, 0, acaNone}}, {});
  table.InsertInt("N", 5);
  TKestrinFileStream full("/dev/full", fmCreate);
  try {
    table.table->SaveTableToStream(full, acaNone, 0, 0);
    ADD_FAILURE() << "saved to a full disk";
  } catch (const EKestrinException& e) {
    EXPECT_EQ(e.NativeError(), 10156);
    // The message carries the byte count written and the system's own text for ENOSPC.
    EXPECT_NE(std::string(e.what()).find("Bytes Write = 0. " + std::string(std::strerror(ENOSPC))), std::string::npos)
        << e.what();
  }
}

// ---------------------------------------------------------------------------
// Damaged input

// A small uncompressed file with a deletion, an index and two blobs per
// record, and where its record store begins.
struct TSampleFile {
  // Four records with slot 1 deleted leave three live ones, the count ExpectEmptyAndUsable checks
  // after reloading.
  TSampleFile() {
    std::vector<table_file_test::TColumn> columns = {
        {"N", aftInteger, 0, acaNone}, {"W", aftWideString, 6, acaNone}, {"M", aftMemo, 0, acaNone},
        {"B", aftBlob, 0, acaZLIB}};
    TFileTable empty(columns, {});
    store = SaveToBytes(empty, acaNone, 0).size();
    TFileTable table(columns, {});
    std::mt19937 random(3);
    for (int i = 0; i < 4; ++i) {
      table.Clear();
      table.SetInt("N", i);
      table.SetWide("W", u"abc");
      table.SetBlob("M", "memo " + std::to_string(i));
      table.SetBlob("B", std::string(100 + i, 'b'));
      table.Insert();
    }
    table.Delete({1, 0});
    bytes = SaveToBytes(table, acaNone, 0);
    recordSize = table.table->RecordBufferSize();
    memoOffset = table.Field("M")->MemoryOffset;
    wideOffset = table.Field("W")->MemoryOffset;
    // Slot 0 is live, so the first stored record follows the 13-byte store header and the 125-byte
    // bitmap of 1000 slots.
    firstRecord = store + 13 + 125;
  }
  std::vector<uint8_t> bytes;
  size_t store;
  size_t firstRecord;
  int32_t recordSize;
  int32_t memoOffset;
  int32_t wideOffset;
};

// After a failed load the table is empty, and a good file loads into it.
void ExpectEmptyAndUsable(TFileTable& table, const std::vector<uint8_t>& good) {
  // A failed load clears definitions, records, indexes and pages rather than keeping a partial
  // table or the previous contents.
  EXPECT_EQ(table.table->FieldDefs().GetCount(), 0);
  EXPECT_EQ(table.table->InternalGetRecordCount(), 0);
  EXPECT_EQ(table.table->IndexDefs().GetCount(), 0);
  EXPECT_EQ(table.table->MemoryPageManager().GetPageCount(), 0);
  table_file_test::LoadFromBytes(table, good);
  EXPECT_EQ(table.table->InternalGetRecordCount(), 3);
}

TEST(TableFileDamage, ForgedFieldsGiveTheirCodes) {
  TSampleFile sample;
  const size_t record = sample.firstRecord;
  // M is the first blob field, so the first record's memo blob record starts right after it.
  const size_t memo = record + sample.recordSize;
  struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> forge;
    int32_t code;
  } cases[] = {
      {"record count beyond 32 bits", [](auto& f) { PutAt<int64_t>(f, 12, int64_t{1} << 40); }, 10160},
      {"more records than live slots", [](auto& f) { PutAt<int64_t>(f, 12, 4); }, 10453},
      {"unknown algorithm", [](auto& f) { f[40] = 9; }, 10160},
      {"object id counter", [](auto& f) { PutAt<int64_t>(f, 44, -5); }, 10417},
      {"sequence count", [](auto& f) { PutAt<int32_t>(f, kBodyAt, -1); }, 10218},
      {"field count", [](auto& f) { PutAt<int32_t>(f, kBodyAt + 4, 0); }, 10131},
      {"huge capacity", [&](auto& f) { PutAt<int32_t>(f, sample.store, INT32_MAX); }, 10453},
      {"capacity below the count", [&](auto& f) { PutAt<int32_t>(f, sample.store, 2); }, 10449},
      {"NoHoles", [&](auto& f) { f[sample.store + 4] = 7; }, 10450},
      {"NoHoles with a hole", [&](auto& f) { f[sample.store + 4] = 255; }, 10450},
      {"first record", [&](auto& f) { PutAt<int32_t>(f, sample.store + 5, 2); }, 10451},
      {"last record", [&](auto& f) { PutAt<int32_t>(f, sample.store + 9, 9); }, 10452},
      {"deleted map", [&](auto& f) { f[sample.store + 13] = 0; }, 10453},
      {"blob position", [&](auto& f) { PutAt<int64_t>(f, record + sample.memoOffset, 3); }, 10202},
      {"negative blob size", [&](auto& f) { PutAt<int64_t>(f, memo + 12, -1); }, 10203},
      {"blob size past the end", [&](auto& f) { PutAt<int64_t>(f, memo + 12, 1 << 20); }, 10204},
      {"unterminated wide text", [&](auto& f) { std::memset(f.data() + record + sample.wideOffset, 'z', 14); },
       10201},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> forged = sample.bytes;
    c.forge(forged);
    TFileTable table({{"X", aftInteger, 0, acaNone}}, {});
    // The table holds a record beforehand, so the checks show a failed load also drops old
    // contents.
    table.InsertInt("X", 1);
    EXPECT_EQ(CodeOf([&] { table_file_test::LoadFromBytes(table, forged); }), c.code) << c.what;
    ExpectEmptyAndUsable(table, sample.bytes);
  }
}

TEST(TableFileDamage, ForgedCompressedBodies) {
  TSampleFile sample;
  TFileTable source({{"N", aftInteger, 0, acaNone}}, {{"ByN", {"N"}}});
  for (int i = 0; i < 3; ++i) source.InsertInt("N", i);
  std::vector<uint8_t> packed = SaveToBytes(source, acaZLIB, 9);
  struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> forge;
  } cases[] = {
      {"stored size past the end", [](auto& f) { PutAt<int32_t>(f, 36, INT32_MAX); }},
      {"stored size 0", [](auto& f) { PutAt<int32_t>(f, 36, 0); }},
      {"negative stored size", [](auto& f) { PutAt<int32_t>(f, 36, -8); }},
      {"uncompressed size too small", [](auto& f) { PutAt<int64_t>(f, 20, 3); }},
      {"damaged deflate data", [](auto& f) { f[kBodyAt + 5] ^= 0x55; }},
      {"other algorithm", [](auto& f) { f[40] = acaBZIP; }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> forged = packed;
    c.forge(forged);
    TFileTable table({{"X", aftInteger, 0, acaNone}}, {});
    // Only a nonzero code is required; which check fails first may vary between cases.
    EXPECT_NE(CodeOf([&] { table_file_test::LoadFromBytes(table, forged); }), 0) << c.what;
    ExpectEmptyAndUsable(table, sample.bytes);
  }
  // The uncompressed size is only the expected size: a forged huge one
  // allocates nothing and the body still loads.
  std::vector<uint8_t> forged = packed;
  // 2^50 would be far too large to allocate up front, so the load must not trust this value as a
  // buffer size.
  PutAt<int64_t>(forged, 20, int64_t{1} << 50);
  TFileTable table({{"X", aftInteger, 0, acaNone}}, {});
  table_file_test::LoadFromBytes(table, forged);
  EXPECT_EQ(table.table->InternalGetRecordCount(), 3);
}

TEST(TableFileDamage, HolesCostNoMemoryUntilRecordsFillThem) {
  // One record in the last of 800,000 slots: the bitmap is 100,000 bytes of
  // the file, the slots before the record would be hundreds of megabytes.
  TFileTable source({{"N", aftInteger, 0, acaNone}, {"S", aftString, 500, acaNone}}, {});
  std::vector<uint8_t> file = SaveToBytes(source, acaNone, 0);
  constexpr int32_t kSlots = 800000;
  auto put = [&file](auto value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    file.insert(file.end(), bytes, bytes + sizeof value);
  };
  // Capacity 800000, NoHoles 0, and first and last record both at slot 799999.
  put(int32_t{kSlots});
  put(uint8_t{0});
  put(int32_t{kSlots - 1});
  put(int32_t{kSlots - 1});
  // 99999 bytes of 0xFF mark slots 0 to 799991 empty. In the last byte 0x7F sets bits 0-6, so only
  // bit 7, slot 799999, is live.
  file.insert(file.end(), kSlots / 8 - 1, 0xFF);
  put(uint8_t{0x7F});
  source.Clear();
  source.SetInt("N", 42);
  file.insert(file.end(), source.buffer.begin(), source.buffer.end());
  // The record count at offset 12 must agree with the single live slot.
  PutAt<int64_t>(file, 12, 1);

  TFileTable table({{"X", aftInteger, 0, acaNone}}, {});
  table_file_test::LoadFromBytes(table, file);
  auto* records = static_cast<TKestrinMemoryRecordManager*>(table.table->RecordManager());
  EXPECT_EQ(records->Capacity(), kSlots);
  // Only about one allocation step of record memory may be held, although 800000 slots are listed.
  EXPECT_LE(records->AllocatedBytes(), int64_t{KestrinDefaultMemoryTableAllocBy} * table.table->RecordBufferSize());
  EXPECT_EQ(table.Walk("", true), (std::vector<TKestrinRecordID>{{kSlots - 1, 0}}));
  table.InsertInt("N", 43);
  EXPECT_EQ(table.Walk("", true).size(), 2u);
  // Emptied, the table fills its first slots again.
  for (const TKestrinRecordID& id : table.Walk("", true)) table.Delete(id);
  table.InsertInt("N", 44);
  EXPECT_EQ(table.Walk("", true), (std::vector<TKestrinRecordID>{{0, 0}}));
}

TEST(TableFileDamage, EveryTruncationFailsCleanly) {
  TSampleFile sample;
  TFileTable indexed({{"N", aftInteger, 0, acaNone}, {"S", aftString, 8, acaNone}}, {{"ByS", {"S"}}});
  for (int i = 0; i < 3; ++i) indexed.InsertInt("N", i);
  for (const auto& file : {sample.bytes, SaveToBytes(indexed, acaNone, 0), SaveToBytes(indexed, acaZLIB, 9)}) {
    TFileTable table({{"X", aftInteger, 0, acaNone}}, {});
    // Every length through the definitions and records; the index pages'
    // long run of page bytes only now and then.
    for (size_t length = 0; length < file.size(); length += length < 2048 || file.size() - length < 4096 ? 1 : 1021) {
      std::vector<uint8_t> cut(file.begin(), file.begin() + length);
      int32_t code = CodeOf([&] { table_file_test::LoadFromBytes(table, cut); });
      ASSERT_NE(code, 0) << length;
      // Every cut fails with a code and leaves no field definitions.
      ASSERT_EQ(table.table->FieldDefs().GetCount(), 0) << length;
    }
    // The same table, after all those failures, still loads the complete file.
    table_file_test::LoadFromBytes(table, file);
    EXPECT_EQ(table.table->InternalGetRecordCount(), 3);
  }
}

TEST(TableFileDamage, EveryFlippedByteFailsCleanlyOrLoads) {
  // Whatever a single damaged byte does, the load either succeeds or raises
  // the engine's error, and the table stays readable.
  TSampleFile sample;
  TFileTable table({{"X", aftInteger, 0, acaNone}}, {});
  for (size_t at = 0; at < sample.bytes.size(); ++at) {
    std::vector<uint8_t> forged = sample.bytes;
    // XOR with 0xA5 changes four bits of each byte in turn.
    forged[at] ^= 0xA5;
    try {
      table_file_test::LoadFromBytes(table, forged);
    } catch (const EKestrinException&) {
      // A refused load must leave no field definitions behind.
      ASSERT_EQ(table.table->FieldDefs().GetCount(), 0) << at;
    }
    // Walking in storage order must work after either outcome, whether it is the forged data or an
    // empty table.
    table.Walk("", true);
  }
}

}  // namespace
}  // namespace kestrin
