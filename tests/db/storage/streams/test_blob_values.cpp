// Blob values of memory tables: written through the compressed blob stream
// into blob blocks of the record buffer, replaced on update, freed on
// delete, read back as copies, and damaged blocks reported by code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/values/KestrinMemory.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

namespace kestrin::storage_test {
namespace {

// Bytes that compress but are not all alike.
std::string Payload(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<char>("abcdefgh\r\n"[(seed >> 16) % 10]);
  }
  return bytes;
}

// A table "T" with an integer key ID and one blob field B.
class TBlobTable : public TTestTable {
 public:
  explicit TBlobTable(TFieldSpec blob) : TTestTable({{"ID", aftInteger}, blob}, {{"BYID", {"ID"}}}) {}

  int32_t BlobNo() const { return FieldNo("B"); }

  // Writes `bytes` into B of the buffer as the cursor's blob stream would.
  void SetBlob(const std::string& bytes, bool keepValue = false) {
    TKestrinBLOBValue value = table->InternalCreateBlobStream(cursor, BlobNo(), keepValue);
    if (keepValue) value.Stream->SetSize(0);
    if (!bytes.empty()) {
      ASSERT_EQ(value.Stream->Write(bytes.data(), bytes.size()), int64_t(bytes.size()));
    }
    value.Stream->Modified = true;
    table->WriteBLOBFieldToRecordBuffer(cursor, BlobNo(), value);
  }
  // B of the buffer read whole.
  std::string Blob() {
    TKestrinBLOBValue value = table->InternalCreateBlobStream(cursor, BlobNo(), true);
    std::string bytes(value.Stream->GetSize(), '\0');
    if (!bytes.empty()) {
      EXPECT_EQ(value.Stream->Read(bytes.data(), bytes.size()), int64_t(bytes.size()));
    }
    return bytes;
  }
  TKestrinRecordID InsertWith(int32_t id, const std::string& bytes) {
    Clear();
    SetInt("ID", id);
    SetBlob(bytes);
    return Insert();
  }
  // The stored record's blob block of B.
  uint8_t* StoredBlock(const TKestrinRecordID& id) {
    Edit(id);
    return GetBlobBlock(buffer.data() + Fields().GetFieldDef(BlobNo())->MemoryOffset);
  }
};

struct TRoundTripCase {
  const char* name;
  TKestrinAdvancedFieldType type;
  TKestrinCompressionAlgorithm algorithm;
  uint8_t level;
  size_t size;
  // Compressed blocks the value takes (0 uncompressed).
  int32_t blocks;
};

class BlobRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(BlobRoundTrip, StoredValueReadsBackAndKeepsItsBlockHeader) {
  const TRoundTripCase& c = GetParam();
  TBlobTable t({"B", c.type, 0, c.algorithm, c.level, 4096});
  int64_t baseline = MemoryManager.AllocatedSize();
  std::string bytes = Payload(c.size, 7);
  TKestrinRecordID id = t.InsertWith(1, bytes);
  t.InsertWith(2, "x");

  uint8_t* block = t.StoredBlock(id);
  ASSERT_NE(block, nullptr);
  int32_t blockCount;
  int64_t size;
  std::memcpy(&blockCount, block, 4);
  std::memcpy(&size, block + 4, 8);
  EXPECT_EQ(blockCount, c.blocks);
  EXPECT_EQ(size, int64_t(c.size));
  EXPECT_EQ(t.Blob(), bytes);

  t.table->EmptyTable(t.cursor);
  EXPECT_EQ(MemoryManager.AllocatedSize(), baseline);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BlobRoundTrip,
    ::testing::Values(TRoundTripCase{"BlobRaw", aftBlob, acaNone, 0, 10000, 0},
                      TRoundTripCase{"BlobZlibSmall", aftBlob, acaZLIB, 6, 100, 1},
                      TRoundTripCase{"BlobZlibMultiBlock", aftBlob, acaZLIB, 9, 10000, 3},
                      TRoundTripCase{"ClobBzipMultiBlock", aftMemo, acaBZIP, 1, 8193, 3},
                      TRoundTripCase{"ClobPpmSmall", aftMemo, acaPPM, 3, 5, 1},
                      TRoundTripCase{"WideClobZlibMultiBlock", aftWideMemo, acaZLIB, 1, 2 * 4096, 2},
                      TRoundTripCase{"WideClobRaw", aftWideMemo, acaNone, 0, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlobValues, EmptyValueIsNullAndFreesTheBlockItReplaces) {
  TBlobTable t({"B", aftMemo, 0, acaZLIB, 1});
  int64_t baseline = MemoryManager.AllocatedSize();
  t.Clear();
  t.SetBlob("text");
  EXPECT_FALSE(t.IsNull("B"));
  t.SetBlob("");
  EXPECT_TRUE(t.IsNull("B"));
  EXPECT_EQ(MemoryManager.AllocatedSize(), baseline);

  // A stream that was never written leaves the field alone.
  t.SetBlob("kept");
  TKestrinBLOBValue untouched = t.table->InternalCreateBlobStream(t.cursor, t.BlobNo(), false);
  t.table->WriteBLOBFieldToRecordBuffer(t.cursor, t.BlobNo(), untouched);
  EXPECT_EQ(t.Blob(), "kept");
  t.table->CancelRecord(t.cursor);
  EXPECT_TRUE(t.IsNull("B"));
  EXPECT_EQ(MemoryManager.AllocatedSize(), baseline);
}

TEST(BlobValues, UpdatesReplaceKeepOrClearTheStoredValueWithoutLeaks) {
  TBlobTable t({"B", aftBlob, 0, acaZLIB, 5, 1000});
  int64_t baseline = MemoryManager.AllocatedSize();
  std::vector<TKestrinRecordID> ids;
  for (int32_t i = 0; i < 4; ++i) ids.push_back(t.InsertWith(i, Payload(3000, i)));

  t.Edit(ids[0]);  // replaced
  t.SetBlob("new value");
  EXPECT_TRUE(t.Update());
  t.Edit(ids[1]);  // cleared
  t.SetBlob("");
  EXPECT_TRUE(t.Update());
  t.Edit(ids[2]);  // other field changed, blob untouched
  t.SetInt("ID", 20);
  EXPECT_TRUE(t.Update());
  t.Edit(ids[3]);  // rewritten through a stream that kept the old value
  t.SetBlob("appended", true);
  EXPECT_TRUE(t.Update());

  t.Edit(ids[0]);
  EXPECT_EQ(t.Blob(), "new value");
  t.Edit(ids[1]);
  EXPECT_TRUE(t.IsNull("B"));
  t.Edit(ids[2]);
  EXPECT_EQ(t.Blob(), Payload(3000, 2));
  t.Edit(ids[3]);
  EXPECT_EQ(t.Blob(), "appended");

  for (const TKestrinRecordID& id : ids) EXPECT_TRUE(t.Delete(id));
  EXPECT_EQ(MemoryManager.AllocatedSize(), baseline);
}

TEST(BlobValues, CancelledEditLeavesTheStoredValue) {
  TBlobTable t({"B", aftMemo, 0, acaNone, 0});
  int64_t baseline = MemoryManager.AllocatedSize();
  TKestrinRecordID id = t.InsertWith(1, "stored");
  uint8_t* stored = t.StoredBlock(id);
  t.SetBlob("edited", true);
  EXPECT_EQ(t.Blob(), "edited");
  t.table->CancelRecord(t.cursor);

  t.Edit(id);
  EXPECT_EQ(t.StoredBlock(id), stored);
  EXPECT_EQ(t.Blob(), "stored");
  EXPECT_TRUE(t.Delete(id));
  EXPECT_EQ(MemoryManager.AllocatedSize(), baseline);
}

TEST(BlobValues, ABufferHoldingAnotherRecordsBlockIsStoredAsACopy) {
  TBlobTable t({"B", aftBlob, 0, acaZLIB, 1});
  int64_t baseline = MemoryManager.AllocatedSize();
  TKestrinRecordID first = t.InsertWith(1, "shared");
  TKestrinRecordID second = t.InsertWith(2, "other");

  // Insert a copy of the first record as it was read.
  t.Edit(first);
  t.SetInt("ID", 3);
  TKestrinRecordID copy = t.Insert();
  EXPECT_NE(t.StoredBlock(copy), t.StoredBlock(first));
  // Update the second record with the first record's value as read.
  t.Edit(first);
  std::vector<uint8_t> firstBuffer = t.buffer;
  t.Edit(second);
  std::memcpy(t.buffer.data() + t.Fields().GetFieldDef(t.BlobNo())->MemoryOffset,
              firstBuffer.data() + t.Fields().GetFieldDef(t.BlobNo())->MemoryOffset, 8);
  EXPECT_TRUE(t.Update());

  EXPECT_TRUE(t.Delete(first));
  t.Edit(copy);
  EXPECT_EQ(t.Blob(), "shared");
  t.Edit(second);
  EXPECT_EQ(t.Blob(), "shared");
  EXPECT_TRUE(t.Delete(copy));
  EXPECT_TRUE(t.Delete(second));
  EXPECT_EQ(MemoryManager.AllocatedSize(), baseline);
}

struct TDamageCase {
  const char* name;
  // Changes the stored block (block count, size, then the stream's bytes).
  void (*damage)(uint8_t* block);
  int32_t code;
};

TEST(BlobValues, DamagedBlockRaisesItsCode) {
  const TDamageCase cases[] = {
      {"checksum", [](uint8_t* b) { b[KestrinBLOBBlockHeaderSize + 8] ^= 1; }, 10089},
      {"more blocks than stored", [](uint8_t* b) { b[0] += 1; }, 10082},
      {"size other than the blocks'", [](uint8_t* b) { b[4] += 1; }, 10088},
      {"chain broken", [](uint8_t* b) { b[KestrinBLOBBlockHeaderSize + 12] += 1; }, 10083},
  };
  for (const TDamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBlobTable t({"B", aftBlob, 0, acaZLIB, 1, 1000});
    TKestrinRecordID id = t.InsertWith(1, Payload(2500, 3));
    c.damage(t.StoredBlock(id));
    EXPECT_EQ(CodeOf([&] { t.Blob(); }), c.code);
  }
}

TEST(BlobValues, BadSlotsAndFieldNumbersRaiseTheirCodes) {
  TBlobTable t({"B", aftBlob, 0, acaNone, 0});
  EXPECT_EQ(CodeOf([&] { t.table->InternalCreateBlobStream(t.cursor, t.FieldNo("ID"), false); }), 10110);
  EXPECT_EQ(CodeOf([&] { t.table->InternalCreateBlobStream(t.cursor, 2, false); }), 10110);

  // A block too short for its header.
  uint8_t* slot = t.buffer.data() + t.Fields().GetFieldDef(t.BlobNo())->MemoryOffset;
  SetBlobBlock(slot, reinterpret_cast<uint8_t*>(MemoryManager.GetMem(8)));
  SetBlobMarker(slot, KestrinBlobModified);
  SetNullFlag(t.buffer.data(), t.BlobNo(), false);
  EXPECT_EQ(CodeOf([&] { t.Blob(); }), 10112);
  t.table->CancelRecord(t.cursor);

  // A non-null slot without a block.
  SetNullFlag(t.buffer.data(), t.BlobNo(), false);
  EXPECT_EQ(CodeOf([&] { t.Blob(); }), 10112);
}

}  // namespace
}  // namespace kestrin::storage_test
