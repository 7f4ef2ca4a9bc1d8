// Restructuring a table: new field, index and constraint definitions for a
// table that keeps its records.  The new table is built beside the old
// one (new record store, new indexes) while the old record store and index
// manager stay untouched, so that a failure anywhere - a value that does
// not convert, a record that breaks a new constraint, a foreign key that
// does not validate - puts the old ones back and leaves the table exactly
// as it was.
#include <cstring>

#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/pages/KestrinPage.h"
#include "db/storage/search/KestrinSubstringIndex.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

namespace {

// A copy of a blob value block, owned by nobody yet.
uint8_t* CopyBlobBlock(const uint8_t* block) {
  int32_t size = MemoryManager.GetMemoryBufferSize(block);
  auto* copy = reinterpret_cast<uint8_t*>(MemoryManager.GetMem(size));
  std::memcpy(copy, block, static_cast<size_t>(size));
  return copy;
}

// Frees the blob blocks of every record of `records`, laid out by `fields`.
void FreeRecordBlobs(TKestrinBaseRecordManager& records, const TKestrinFieldDefs& fields, int32_t sessionID) {
  std::vector<uint8_t> buffer(static_cast<size_t>(records.RecordSize()));
  records.ForEachRecord(sessionID, buffer.data(), [&](const TKestrinRecordID&) {
    for (int32_t i = 0; i < fields.GetCount(); ++i) {
      const TKestrinFieldDef* field = fields.GetFieldDef(i);
      if (!IsBLOBFieldType(field->BaseFieldType) || CheckNullFlag(buffer.data(), i)) continue;
      uint8_t* block = GetBlobBlock(buffer.data() + field->MemoryOffset);
      if (block) MemoryManager.FreeAndNilMem(block);
    }
  });
}

}  // namespace

// What the table was before a restructure, kept until the new table is
// complete.
struct TKestrinTableData::TRestructureBackup {
  TKestrinFieldDefs Fields;
  TKestrinConstraintDefs Constraints;
  TKestrinSequenceDefs Sequences;
  std::unique_ptr<TKestrinBaseRecordManager> Records;
  std::unique_ptr<TKestrinBaseIndexManager> Indexes;
  bool HasBlobFields = false;
};

void TKestrinTableData::RestructureTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                                         const TKestrinIndexDefs& indexDefs,
                                         const TKestrinConstraintDefs& constraintDefs) {
  std::lock_guard guard(lock_);
  if (!cursors_.empty())
    throw EKestrinException(codes::kCannotRestructureTableTableOpen, "Cannot restructure table '%s'. Table is open by another dataset", tableName_);
  if (fieldDefs.GetCount() == 0) throw EKestrinException(codes::kCannotCreateTableWereDefined, "Cannot create table '%s'. No fields were defined",
                                                         tableName_);
  CheckNewDefinitions(fieldDefs, indexDefs, constraintDefs);
  const int32_t session = cursor.SessionID;
  // The records are copied past the substring indexes: whether the new
  // table stays or the old one comes back, they are built again from it.
  TKestrinSubstringRebuild rebuild(*this);

  TRestructureBackup old;
  old.Fields.Assign(fieldDefs_);
  old.Constraints.Assign(ConstraintDefs());
  old.Sequences.Assign(sequenceDefs_);
  old.HasBlobFields = hasBlobFields_;
  // The old indexes are opened while the old fields are in force, so that
  // they can be dropped or used again whatever the fields become.
  for (int32_t i = 0; i < indexManager_->IndexDefs().GetCount(); ++i)
    indexManager_->OpenIndex(indexManager_->IndexDefs().GetIndexDef(i)->ObjectID);
  old.Records = std::move(recordManager_);
  old.Indexes = std::move(indexManager_);

  {
    // On failure the new records and index pages go (the second guard, run
    // first; what it cannot free goes with the managers), then the old
    // table comes back.
    TKestrinOnFailure restoreOld([&] {
      fieldDefs_.Assign(old.Fields);
      constraints_.Defs().Assign(old.Constraints);
      sequenceDefs_.Assign(old.Sequences);
      hasBlobFields_ = old.HasBlobFields;
      recordManager_ = std::move(old.Records);
      indexManager_ = std::move(old.Indexes);
      GetPageManager()->ApplyChanges(session);
    });
    TKestrinOnFailure freeNew([&] {
      if (recordManager_) FreeRecordBlobs(*recordManager_, fieldDefs_, session);
      if (indexManager_) indexManager_->DropAllIndexes(session);
    });
    InstallRestructuredDefinitions(fieldDefs, indexDefs, constraintDefs, old);
    recordManager_ = CreateRecordManager();
    CopyRestructuredRecords(session, old);
    // Foreign keys are checked once every record is in, so that a table
    // referring to itself finds its own keys.
    auto newKeys = foreignKeys_.ValidateNew();
    foreignKeys_.CheckRecords(session);
    foreignKeys_.CreateActions(session, newKeys);
  }
  FreeRecordBlobs(*old.Records, old.Fields, session);
  old.Indexes->DropAllIndexes(session);
  GetPageManager()->ApplyChanges(session);
  InitCursor(cursor);
}

void TKestrinTableData::InstallRestructuredDefinitions(const TKestrinFieldDefs& fieldDefs,
                                                       const TKestrinIndexDefs& indexDefs,
                                                       const TKestrinConstraintDefs& constraintDefs,
                                                       const TRestructureBackup& old) {
  fieldDefs_.Assign(fieldDefs);
  sequenceDefs_.Clear();
  hasBlobFields_ = false;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
    TKestrinFieldDef* field = fieldDefs_.GetFieldDef(i);
    const auto* source = static_cast<const TKestrinFieldDef*>(
        field->ObjectID >= 0 ? old.Fields.GetDefByObjectId(field->ObjectID) : nullptr);
    if (!source) field->ObjectID = database_->GetNewObjectId();
    hasBlobFields_ = hasBlobFields_ || IsBLOBFieldType(field->BaseFieldType);
    field->SequenceID = -1;
    if (!IsAutoincFieldType(field->AdvancedFieldType)) continue;
    // An autoincrement field that stays one keeps counting where it was.
    const TKestrinMetaObjectDef* oldSequence =
        source && IsAutoincFieldType(source->AdvancedFieldType) ? old.Sequences.GetDefByObjectId(source->SequenceID)
                                                                : nullptr;
    TKestrinSequenceDef* sequence = sequenceDefs_.InternalAddCreated();
    if (oldSequence) sequence->Assign(*oldSequence);
    else InitSequence(*sequence, *field);
    field->SequenceID = sequence->ObjectID;
  }
  fieldDefs_.RecalcFieldOffsets();
  InstallIndexDefs(indexDefs);
  // Constraints that the table had keep their object ids: the other end of
  // a foreign key names them.
  constraints_.Install(constraintDefs, true);
}

void TKestrinTableData::CopyRestructuredRecords(int32_t sessionID, const TRestructureBackup& old) {
  // Where each new field's value comes from: the old field of the same
  // object id, or -1 for a new field.
  std::vector<int32_t> sources;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
    const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(i);
    int32_t source = old.Fields.GetDefNumberByObjectId(field->ObjectID);
    if (source >= 0) {
      const TKestrinFieldDef* from = old.Fields.GetFieldDef(source);
      if (IsBLOBFieldType(from->BaseFieldType) != IsBLOBFieldType(field->BaseFieldType) ||
          (IsBLOBFieldType(field->BaseFieldType) && from->BaseFieldType != field->BaseFieldType))
        throw EKestrinException(codes::kCannotConvertFieldFrom, "Cannot convert field '%s' from %s to %s", field->Name,
                                AftToStr(from->AdvancedFieldType), AftToStr(field->AdvancedFieldType));
    }
    sources.push_back(source);
  }
  std::vector<uint8_t> oldBuffer(static_cast<size_t>(old.Records->RecordSize()));
  std::vector<uint8_t> buffer(static_cast<size_t>(RecordBufferSize()));
  TKestrinVariant value;
  old.Records->ForEachRecord(sessionID, oldBuffer.data(), [&](const TKestrinRecordID&) {
    std::fill(buffer.begin(), buffer.end(), 0);
    std::fill(buffer.begin(), buffer.begin() + NullFlagsSize(fieldDefs_.GetCount()), 0xFF);
    ApplyDefaultValuesToRecordBuffer(sessionID, buffer.data(), false);
    for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
      const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(i);
      if (sources[i] < 0) {
        if (field->SequenceID >= 0) ApplyNextSequenceValue(sessionID, nullptr, i, buffer.data());
        continue;
      }
      const TKestrinFieldDef* from = old.Fields.GetFieldDef(sources[i]);
      if (CheckNullFlag(oldBuffer.data(), sources[i])) {
        SetNullFlag(buffer.data(), i, true);
      } else if (IsBLOBFieldType(field->BaseFieldType)) {
        uint8_t* slot = buffer.data() + field->MemoryOffset;
        SetBlobBlock(slot, CopyBlobBlock(GetBlobBlock(oldBuffer.data() + from->MemoryOffset)));
        SetBlobMarker(slot, KestrinBlobModified);
        SetNullFlag(buffer.data(), i, false);
      } else {
        value.SetData(oldBuffer.data() + from->MemoryOffset, from->MemoryDataSize, from->BaseFieldType, false);
        SetFieldValue(i, &value, buffer.data());
      }
    }
    // The copy's blob blocks pass to the stored record once it is in;
    // until then they are this buffer's to free.
    TKestrinRecordID id;
    bool stored = false;
    TKestrinOnFailure freeBlobs([&] {
      if (!stored) ClearBLOBFieldsInRecordBuffer(buffer.data());
    });
    CheckConstraints(sessionID, true, nullptr, buffer.data(), true);
    MarkBlobs(buffer.data(), KestrinBlobInRecord);
    stored = recordManager_->AddRecord(buffer.data(), id);
    if (!stored)
      throw EKestrinException(codes::kCannotRestructureTableRecordCannot, "Cannot restructure table '%s' - a record cannot be stored", tableName_);
    indexManager_->InsertRecord(sessionID, buffer.data(), id);
  });
}

}  // namespace kestrin
