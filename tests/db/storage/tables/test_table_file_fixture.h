// A memory table for table file tests: fields with blob compression
// settings, records filled with random values of every type, blob values
// written the way the table's blob code stores them, and a snapshot of
// every record (slot, bytes and blob contents) to compare tables by.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "db/storage/streams/KestrinBlobStream.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinMemory.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

namespace kestrin::table_file_test {

using storage_test::CodeOf;

struct TColumn {
  std::string name;
  TKestrinAdvancedFieldType type;
  int32_t size = 0;
  TKestrinCompressionAlgorithm blobAlgorithm = acaNone;
};

struct TIndex {
  std::string name;
  std::vector<std::string> columns;
  bool unique = false;
  bool primary = false;
};

// Blob fields compress at level 6 in blocks of 1,024 bytes.
class TFileTable : public storage_test::TTestTable {
 public:
  TFileTable(const std::vector<TColumn>& columns, const std::vector<TIndex>& indexes,
             const std::function<void(TKestrinConstraintDefs&)>& constraints = nullptr)
      : TTestTable(FieldSpecs(columns), IndexSpecs(indexes), constraints) {
    Clear();
  }

  const TKestrinFieldDef* Field(const std::string& name) const { return Fields().GetFieldDefByName(name); }

  // A fresh buffer with every field null.
  void Clear() {
    buffer.assign(table->RecordBufferSize(), 0);
    std::fill(buffer.begin(), buffer.begin() + NullFlagsSize(Fields().GetCount()), 0xFF);
    cursor.RecordBuffer = buffer.data();
  }
  void SetWide(const std::string& name, const std::u16string& v) {
    SetFieldData(FieldNo(name), Fields(), v.c_str(), buffer.data());
  }
  // Stores `value` as the table's blob code does: a block of the compressed
  // stream's block count, uncompressed size and stored bytes.
  void SetBlob(const std::string& name, const std::string& value) {
    const TKestrinFieldDef* field = Field(name);
    TKestrinMemoryStream stored;
    TKestrinBLOBDescriptor descriptor;
    descriptor.BlockSize = field->BLOBBlockSize;
    descriptor.CompressionAlgorithm = field->BLOBCompressionAlgorithm;
    descriptor.CompressionMode = field->BLOBCompressionMode;
    {
      TKestrinCompressedBLOBStream blob(&stored, false, true, descriptor);
      blob.Write(value.data(), static_cast<int64_t>(value.size()));
      descriptor = blob.Descriptor();
    }
    auto* block = reinterpret_cast<uint8_t*>(MemoryManager.GetMem(12 + stored.GetSize()));
    int32_t blocks = static_cast<int32_t>(descriptor.BlockCount);
    std::memcpy(block, &blocks, 4);
    std::memcpy(block + 4, &descriptor.UncompressedSize, 8);
    if (stored.GetSize() > 0) std::memcpy(block + 12, stored.Memory(), stored.GetSize());
    uint8_t* slot = buffer.data() + field->MemoryOffset;
    SetBlobBlock(slot, block);
    SetBlobMarker(slot, KestrinBlobModified);
    SetNullFlag(buffer.data(), FieldNo(name), false);
  }
  // The value of a blob slot, read back through a compressed stream.
  std::string BlobOf(const uint8_t* record, int32_t fieldNo) const {
    const TKestrinFieldDef* field = Fields().GetFieldDef(fieldNo);
    const uint8_t* block = GetBlobBlock(record + field->MemoryOffset);
    int32_t blocks;
    TKestrinBLOBDescriptor descriptor;
    std::memcpy(&blocks, block, 4);
    std::memcpy(&descriptor.UncompressedSize, block + 4, 8);
    descriptor.BlockCount = blocks;
    descriptor.BlockSize = field->BLOBBlockSize;
    descriptor.CompressionAlgorithm = field->BLOBCompressionAlgorithm;
    descriptor.CompressionMode = field->BLOBCompressionMode;
    TKestrinMemoryStream stored;
    stored.Write(block + 12, MemoryManager.GetMemoryBufferSize(block) - 12);
    TKestrinCompressedBLOBStream blob(&stored, false, false, descriptor);
    std::string value(static_cast<size_t>(blob.GetSize()), '\0');
    blob.Read(value.data(), blob.GetSize());
    return value;
  }

  void Insert() {
    EXPECT_TRUE(table->InsertRecord(cursor));
    Clear();
  }
  void InsertInt(const std::string& name, int32_t v) {
    Clear();
    SetInt(name, v);
    Insert();
  }
  // A record with a random value (or null) in every field, blob values up
  // to `maxBlob` bytes long.
  void InsertRandom(std::mt19937& random, int32_t n) {
    FillRandom(random, n);
    Insert();
  }
  void FillRandom(std::mt19937& random, int32_t n, uint32_t maxBlob = 3000) {
    Clear();
    auto text = [&](size_t length) {
      std::string s;
      for (size_t i = 0; i < length; ++i) s += static_cast<char>('a' + random() % 26);
      return s;
    };
    for (int32_t i = 0; i < Fields().GetCount(); ++i) {
      const TKestrinFieldDef* field = Fields().GetFieldDef(i);
      if ((n + i) % 5 == 0) continue;  // null
      switch (field->BaseFieldType) {
        case bftChar:
        case bftVarchar:
          SetFieldData(i, Fields(), text(1 + random() % field->Size).c_str(), buffer.data());
          break;
        case bftWideChar:
        case bftWideVarchar: {
          std::u16string wide;
          for (size_t k = 1 + random() % field->Size; k > 0; --k) wide += static_cast<char16_t>(0x410 + random() % 32);
          SetFieldData(i, Fields(), wide.c_str(), buffer.data());
          break;
        }
        case bftBlob:
        case bftClob:
        case bftWideClob:
          SetBlob(field->Name, text(random() % maxBlob));
          break;
        default: {
          std::vector<uint8_t> bytes(field->MemoryDataSize);
          for (auto& b : bytes) b = static_cast<uint8_t>(random());
          SetFieldData(i, Fields(), bytes.data(), buffer.data());
        }
      }
    }
  }
  // Record ids in the order of `index` ("" = storage order).
  std::vector<TKestrinRecordID> Walk(const std::string& index, bool forward) {
    cursor.IndexID = index.empty() ? -1 : table->IndexDefs().GetIndexDefByName(index)->ObjectID;
    cursor.BeforeFirst = forward;
    cursor.AfterLast = !forward;
    std::vector<TKestrinRecordID> ids;
    std::vector<uint8_t> record(std::max(1, table->RecordBufferSize()));
    cursor.RecordBuffer = record.data();
    while (table->GetRecordBuffer(cursor, forward ? grmNext : grmPrior) == grrOK) ids.push_back(cursor.RecordID);
    cursor.IndexID = -1;
    Clear();
    return ids;
  }

  // Every record in storage order: its slot and its Description.
  std::vector<std::string> Snapshot() {
    std::vector<std::string> records;
    std::vector<uint8_t> record(table->RecordBufferSize());
    table->RecordManager()->ForEachRecord(cursor.SessionID, record.data(), [&](const TKestrinRecordID& id) {
      records.push_back(std::to_string(id.PageNo) + ":" + Description(record.data()));
    });
    return records;
  }
  // A record's bytes with the blob slots blanked, then its blob values.
  std::string Description(const uint8_t* record) const {
    std::string bytes(record, record + table->RecordBufferSize());
    std::string blobs;
    for (int32_t i = 0; i < Fields().GetCount(); ++i) {
      const TKestrinFieldDef* field = Fields().GetFieldDef(i);
      if (!IsBLOBFieldType(field->BaseFieldType)) continue;
      blobs += CheckNullFlag(record, i) ? std::string("|null") : "|" + BlobOf(record, i);
      std::fill_n(bytes.begin() + field->MemoryOffset, 8, '\0');
    }
    return bytes + blobs;
  }

 private:
  static std::vector<storage_test::TFieldSpec> FieldSpecs(const std::vector<TColumn>& columns) {
    std::vector<storage_test::TFieldSpec> specs;
    for (const TColumn& c : columns)
      specs.push_back({c.name, c.type, c.size, c.blobAlgorithm, static_cast<uint8_t>(c.blobAlgorithm == acaNone ? 0 : 6),
                       1024});
    return specs;
  }
  static std::vector<storage_test::TIndexSpec> IndexSpecs(const std::vector<TIndex>& indexes) {
    std::vector<storage_test::TIndexSpec> specs;
    for (const TIndex& i : indexes) specs.push_back({i.name, i.columns, i.unique, i.primary});
    return specs;
  }
};

// Every declared type (text fields `textWidth` characters wide), two blob
// kinds compressed differently, and an index on an integer and on a text.
inline TFileTable EveryType(int32_t textWidth) {
  std::vector<TColumn> columns;
  for (int t = aftChar; t <= aftWideMemo; ++t) {
    auto type = static_cast<TKestrinAdvancedFieldType>(t);
    columns.push_back({"F" + std::to_string(t), type,
                       type <= aftWideString ? textWidth : (type == aftBytes || type == aftVarBytes ? 5 : 0),
                       type == aftMemo ? acaZLIB : (type == aftWideMemo ? acaBZIP : acaNone)});
  }
  return TFileTable(columns, {{"ByInt", {"F7"}}, {"ByText", {"F2"}}});
}

inline std::vector<uint8_t> SaveToBytes(TFileTable& t, TKestrinCompressionAlgorithm algorithm, uint8_t level,
                                        int32_t blockSize = 0) {
  TKestrinMemoryStream stream;
  t.table->SaveTableToStream(stream, algorithm, level, blockSize);
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.GetSize());
}

inline void LoadFromBytes(TFileTable& t, const std::vector<uint8_t>& bytes) {
  TKestrinMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, soFromBeginning);
  t.table->LoadTableFromStream(stream);
}

inline std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kestrin::table_file_test
