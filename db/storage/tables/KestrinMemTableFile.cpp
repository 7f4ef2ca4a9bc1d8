// The memory table's part of a table file: the body from the sequences to
// the records.  The table writes its definitions and hands the index pages
// and records to their page manager and record store, each of which writes
// and reads its own part; reading checks the definitions before a record
// manager is made from them.
#include <cstdint>
#include <memory>
#include <vector>

#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/storage/tables/KestrinTableFile.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

constexpr int32_t kSequenceCountWrite = codes::kTableFileSequenceCountWrite;
constexpr int32_t kSequenceCountRead = codes::kTableFileSequenceCountRead;
constexpr int32_t kBadDefinition = codes::kTableFileBadDefinition;

}  // namespace

void TKestrinMemoryTableData::WriteBodyTo(TKestrinStream& body, int64_t base) {
  SaveValueToStream<int32_t>(body, sequenceDefs_.GetCount(), kSequenceCountWrite);
  for (int32_t i = 0; i < sequenceDefs_.GetCount(); ++i) sequenceDefs_.GetDef(i)->SaveToStream(body);
  fieldDefs_.SaveToStream(body);
  constraints_.Defs().SaveToStream(body);
  IndexDefs().SaveToStream(body);
  MemoryPageManager().SaveToStream(body);
  if (TKestrinMemoryRecordManager* records = Records()) records->WriteTo(body, base);
}

void TKestrinMemoryTableData::ResetContents() {
  // The indexes refer to pages; they go first.
  indexManager_.reset();
  // Only stored records justify a scratch record: the record size of a
  // half-loaded table comes from the file.
  if (hasBlobFields_ && recordManager_ && recordManager_->GetRecordCount() > 0) {
    std::vector<uint8_t> buffer(static_cast<size_t>(recordManager_->RecordSize()));
    recordManager_->ForEachRecord(KestrinTableSessionID, buffer.data(), [&](const TKestrinRecordID&) {
      ClearBLOBFieldsInRecordBuffer(buffer.data());
    });
  }
  recordManager_.reset();
  pageManager_.Reset();
  sequenceDefs_.Clear();
  fieldDefs_.Clear();
  fieldDefs_.RecalcFieldOffsets();
  constraints_.Defs().Clear();
  lastSequenceValues_.clear();
  hasBlobFields_ = false;
  indexManager_ = std::make_unique<TKestrinBaseIndexManager>(this);
}

void TKestrinMemoryTableData::ReadBodyFrom(TKestrinStream& body, int64_t base, int64_t recordCount) {
  int32_t sequences = LoadValueFromStream<int32_t>(body, kSequenceCountRead);
  if (sequences < 0) throw EKestrinException(kSequenceCountRead, "Invalid item count = %d", sequences);
  // One by one: a forged count ends at the body's end.
  for (int32_t i = 0; i < sequences; ++i) sequenceDefs_.InternalAddCreated()->LoadFromStream(body);

  TKestrinFieldDefs& fields = fieldDefs_;
  fields.LoadFromStream(body);
  if (fields.GetCount() == 0) throw EKestrinException(codes::kTableFileWithoutFields, "Error creating table - no fields were specified");
  int64_t recordSize = NullFlagsSize(fields.GetCount());
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const TKestrinFieldDef* field = fields.GetFieldDef(i);
    if (field->BaseFieldType == bftUnknown || field->BaseFieldType >= bftBFile || field->MemoryDataSize < 0)
      throw EKestrinException(kBadDefinition, "Invalid data type %d, size %d of field '%s'", field->BaseFieldType,
                              field->Size, field->Name);
    if (IsBLOBFieldType(field->BaseFieldType)) {
      if (field->BLOBBlockSize <= 0)
        throw EKestrinException(codes::kBlobBlockSizeZero, "BLOB block size should be > 0 for field %s", field->Name);
      if (field->BLOBCompressionAlgorithm > acaPPM || field->BLOBCompressionMode > 9)
        throw EKestrinException(kBadDefinition, "Invalid compression %d, level %d of field '%s'",
                                field->BLOBCompressionAlgorithm, field->BLOBCompressionMode, field->Name);
    }
    recordSize += field->MemoryDataSize;
    if (recordSize > KestrinMaxLoadedRecordSize)
      throw EKestrinException(kBadDefinition, "Invalid record size = %d. Limit is %d", recordSize,
                              KestrinMaxLoadedRecordSize);
  }
  fields.RecalcFieldOffsets();
  constraints_.Defs().LoadFromStream(body);

  TKestrinIndexDefs& indexes = indexManager_->IndexDefs();
  indexes.LoadFromStream(body);
  TKestrinMemoryPageManager& pages = pageManager_;
  pages.ReadFrom(body);
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef* index = indexes.GetIndexDef(i);
    TKestrinBTreeKeyRef check;
    check.Assign(*index, fields);
    if (index->RootPageNo != -1 && !pages.IsAllocated(index->RootPageNo))
      throw EKestrinException(kBadDefinition, "Invalid root page %d of index '%s'", index->RootPageNo, index->Name);
  }
  CheckDefinitions(fields, indexes, ConstraintDefs());
  constraints_.Link();
  hasBlobFields_ = false;
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    hasBlobFields_ = hasBlobFields_ || IsBLOBFieldType(fields.GetFieldDef(i)->BaseFieldType);
  recordManager_ = CreateRecordManager();
  if (recordCount > 0) Records()->ReadFrom(body, base, recordCount);
}

}  // namespace kestrin
