// Makes a data-changing statement all or nothing.  While a
// TKestrinStatementUndo is in force on a thread, the memory tables note
// every record they insert, update or delete there, in any table the
// statement reaches (referential actions included).  When the statement
// fails, the undo puts each record back as it was, newest change first.
// Large-object blocks that a change lets go are kept until the statement
// ends: freed when it succeeds, back in their records when it fails.
#pragma once

#include <cstdint>
#include <vector>

#include "db/storage/tables/KestrinBaseEngine.h"

namespace kestrin {

class TKestrinMemoryTableData;

class TKestrinStatementUndo {
 public:
  // Puts this undo in force on the thread, unless one is in force already:
  // then that one notes the changes and this one does nothing.
  TKestrinStatementUndo();
  // Without Commit, undoes every noted change (best effort: a change that
  // cannot be undone does not stop the others).
  ~TKestrinStatementUndo();
  TKestrinStatementUndo(const TKestrinStatementUndo&) = delete;
  TKestrinStatementUndo& operator=(const TKestrinStatementUndo&) = delete;

  // Keeps the changes and frees the blocks they let go.
  void Commit();

  // The undo in force on this thread, or null.
  static TKestrinStatementUndo* Current();

  // A record added as `id`; a record at `id` about to be replaced or
  // deleted, `stored` being its stored buffer.
  void NoteInserted(TKestrinMemoryTableData& table, int32_t sessionID, const TKestrinRecordID& id);
  void NoteUpdated(TKestrinMemoryTableData& table, int32_t sessionID, const TKestrinRecordID& id,
                   const uint8_t* stored);
  void NoteDeleted(TKestrinMemoryTableData& table, int32_t sessionID, const TKestrinRecordID& id,
                   const uint8_t* stored);
  // A large-object block that a noted change let go.
  void KeepBlock(uint8_t* block) { blocks_.push_back(block); }

 private:
  enum TKind : uint8_t { ukInserted, ukUpdated, ukDeleted };
  struct TChange {
    TKind Kind;
    TKestrinMemoryTableData* Table;
    int32_t SessionID;
    TKestrinRecordID ID;
    std::vector<uint8_t> Stored;
  };
  void Note(TKind kind, TKestrinMemoryTableData& table, int32_t sessionID, const TKestrinRecordID& id,
            const uint8_t* stored);
  void Undo();

  bool inForce_ = false;
  bool committed_ = false;
  std::vector<TChange> changes_;
  std::vector<uint8_t*> blocks_;
};

}  // namespace kestrin
