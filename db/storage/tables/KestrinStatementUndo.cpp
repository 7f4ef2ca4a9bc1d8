// The statement undo; see the header.
#include "db/storage/tables/KestrinStatementUndo.h"

#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinMemory.h"

namespace kestrin {

namespace {

// One undo at most is in force per thread; a nested undo leaves this pointer as it is.
thread_local TKestrinStatementUndo* current = nullptr;

}  // namespace

// When an undo is already current, this one stays out of force, so every change lands in the outer
// undo and only that one commits or undoes it.
TKestrinStatementUndo::TKestrinStatementUndo() {
  if (current) return;
  current = this;
  inForce_ = true;
}

// Current() is cleared before the undo runs, so table calls made while putting changes back see no
// undo in force.
TKestrinStatementUndo::~TKestrinStatementUndo() {
  if (!inForce_) return;
  current = nullptr;
  if (!committed_) Undo();
}

TKestrinStatementUndo* TKestrinStatementUndo::Current() { return current; }

// An undo not in force has nothing noted, so it does nothing here.
void TKestrinStatementUndo::Commit() {
  if (!inForce_) return;
  committed_ = true;
  current = nullptr;
  for (uint8_t* block : blocks_) MemoryManager.FreeAndNilMem(block);
  blocks_.clear();
  changes_.clear();
}

void TKestrinStatementUndo::Note(TKind kind, TKestrinMemoryTableData& table, int32_t sessionID,
                                 const TKestrinRecordID& id, const uint8_t* stored) {
  TChange change{kind, &table, sessionID, id, {}};
  // The whole record buffer is copied now, because the record at `id` is about to be replaced or
  // deleted.
  if (stored) change.Stored.assign(stored, stored + table.RecordBufferSize());
  changes_.push_back(std::move(change));
}

void TKestrinStatementUndo::NoteInserted(TKestrinMemoryTableData& table, int32_t sessionID,
                                         const TKestrinRecordID& id) {
  Note(ukInserted, table, sessionID, id, nullptr);
}

void TKestrinStatementUndo::NoteUpdated(TKestrinMemoryTableData& table, int32_t sessionID,
                                        const TKestrinRecordID& id, const uint8_t* stored) {
  Note(ukUpdated, table, sessionID, id, stored);
}

void TKestrinStatementUndo::NoteDeleted(TKestrinMemoryTableData& table, int32_t sessionID,
                                        const TKestrinRecordID& id, const uint8_t* stored) {
  Note(ukDeleted, table, sessionID, id, stored);
}

void TKestrinStatementUndo::Undo() {
  // Newest first: after an insert and then an update of one id, the update is put back before the
  // insert is removed.
  for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
    try {
      switch (change->Kind) {
        case ukInserted:
          change->Table->UndoInsert(change->SessionID, change->ID);
          break;
        case ukUpdated:
          change->Table->UndoUpdate(change->SessionID, change->ID, change->Stored);
          break;
        case ukDeleted:
          change->Table->UndoDelete(change->SessionID, change->ID, change->Stored);
          break;
      }
    } catch (...) {
      // The other changes are still put back.
    }
  }
  // The kept blocks are not freed here: on failure they are back in their restored records.
  changes_.clear();
  blocks_.clear();
}

}  // namespace kestrin
