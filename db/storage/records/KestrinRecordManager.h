// The record store of a table: where its records live and how they are read
// one after the other in storage order.  Each table kind has its own record
// manager; the table data owns one and the indexes read through it.  Code
// that only reads or stores records includes this header instead of the
// whole table data.
#pragma once

#include <cstdint>

#include "db/storage/records/KestrinRecordBuffer.h"

namespace kestrin {

class TKestrinTableData;

enum TKestrinGetRecordMode : uint8_t { grmCurrent, grmNext, grmPrior };
enum TKestrinGetRecordResult : uint8_t { grrOK, grrBOF, grrEOF, grrError };

// One request to read a record.
struct TKestrinNavigationInfo {
  int32_t SessionID = 0;
  TKestrinGetRecordMode GetRecordMode = grmCurrent;
  int32_t IndexID = -1;
  // In: the current record; out: the record read.
  TKestrinRecordID RecordID;
  // Receives the record.
  uint8_t* RecordBuffer = nullptr;
  bool BeforeFirst = false;
  bool AfterLast = false;
  TKestrinGetRecordResult GetRecordResult = grrOK;
};

// Where a table's records live.  Operations report failure by their result.
class TKestrinBaseRecordManager {
 public:
  TKestrinBaseRecordManager(TKestrinTableData* owner, int32_t recordSize)
      : owner_(owner), recordSize_(recordSize) {}
  virtual ~TKestrinBaseRecordManager() = default;

  virtual int64_t GetRecordCount() { return recordCount_; }
  virtual void Empty() = 0;
  virtual bool AddRecord(const uint8_t* buffer, TKestrinRecordID& id) = 0;
  virtual bool UpdateRecord(uint8_t* buffer, const TKestrinRecordID& id) { return false; }
  virtual bool DeleteRecord(TKestrinRecordID& id) { return false; }
  virtual bool IsRecordExists(const TKestrinRecordID& id) = 0;
  // Reads the current, next or prior record in storage order (see the
  // navigation record).
  virtual void GetRecordBuffer(TKestrinNavigationInfo& nav) = 0;
  virtual int64_t GetApproximateRecNo(const TKestrinRecordID& id) = 0;

  // Reads each record in storage order into `buffer` (a record buffer of
  // the table) and calls visit(id) with its record id.
  template <typename Visit>
  void ForEachRecord(int32_t sessionID, uint8_t* buffer, Visit&& visit) {
    TKestrinNavigationInfo nav;
    nav.SessionID = sessionID;
    nav.GetRecordMode = grmNext;
    nav.BeforeFirst = true;
    nav.RecordBuffer = buffer;
    for (;;) {
      GetRecordBuffer(nav);
      if (nav.GetRecordResult != grrOK) break;
      visit(nav.RecordID);
    }
  }

  int32_t RecordSize() const { return recordSize_; }

 protected:
  TKestrinTableData* owner_;
  int32_t recordSize_;
  int64_t recordCount_ = 0;
};

}  // namespace kestrin
