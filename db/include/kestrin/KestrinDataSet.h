// The engine's dataset: the dataset layer's hooks carried out by a cursor.
// Its record buffer is the cursor's (null flags and values, then the
// 6-byte record id and the bookmark flag); a bookmark is the record id.
// It adds filters (a filter text and a record filter handler), searches
// for the records a filter matches, Locate and Lookup, and streams on BLOB
// fields with the wide memo text read and written through them.  The table
// component (one named table) and the query component derive from it and
// make the cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/values/KestrinVariant.h"
#include "kestrin/KestrinDataSetBase.h"
#include "kestrin/KestrinHostVariant.h"

namespace kestrin {

// The engine's side of a dataset, kept inside the engine: the cursor, the
// BLOB streams handed out, the database hold, and a stored record's id.
class TKestrinBlobStream;
class TKestrinLocalCursor;
struct TKestrinRecordID;

// Filter options: case-insensitive comparison, and whole-value comparison
// (no partial match of a trailing "*").
enum TFilterOption : uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = uint8_t;
// Locate options.
enum TLocateOption : uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = uint8_t;

class TKestrinDataSet : public TKestrinDataSetBase {
 public:
  // Asked per record with the record in the filter buffer (filter state);
  // setting `accept` false hides it.
  using TFilterRecord = std::function<void(TKestrinDataSet&, bool& accept)>;

  TKestrinDataSet();
  ~TKestrinDataSet() override;

  // Always "3.01 "; assigning changes nothing.
  static std::string CurrentVersion() { return "3.01 "; }
  void SetCurrentVersion(const std::string&) {}

  // The database the dataset works in ("MEMORY" by default; InMemory
  // follows the name) and its session ("" = the default session).
  const std::string& DatabaseName() const;
  void SetDatabaseName(const std::string& name);
  const std::string& SessionName() const;
  void SetSessionName(const std::string& name);
  bool InMemory() const { return inMemory_; }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  // Filters: applying any of them on an open dataset goes to the first
  // record.  Bad filter text raises the expression error and leaves the
  // filter off.
  const std::string& Filter() const { return filterText_; }
  void SetFilter(const std::string& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  TFilterOptions FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(TFilterOptions options);
  void SetOnFilterRecord(TFilterRecord handler);

  // Moves to the first record whose fields named in `keyFields` (";"
  // separated) equal `values`: true, or false and no move.  Needs an open
  // dataset; a pending edit is posted first.
  bool Locate(const std::string& keyFields, const std::vector<THostVariant>& values, TLocateOptions options);
  // Moves to the next (`goForward`) or prior record that passes the
  // filter, counting from the first or last record when `restart`, else
  // from the current one: true, or false and no move.  The filter applies
  // for the search even while Filtered is off.
  bool FindRecord(bool restart, bool goForward);
  bool FindFirst() { return FindRecord(true, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }
  // The values of `resultFields` in the first record Locate would find,
  // without moving; an empty list when there is none.
  std::vector<THostVariant> Lookup(const std::string& keyFields, const std::vector<THostVariant>& values,
                                   const std::string& resultFields) override;

  // Deletes every record the dataset shows (under its filters and range)
  // and goes to the first record left.
  void DeleteVisibleRecords();
  // Sets the fields named in `fieldNames` to `values` in every record the
  // dataset shows and goes to the first record.
  void UpdateVisibleRecords(const std::vector<std::string>& fieldNames, const std::vector<THostVariant>& values);

  // A stream on BLOB field `field` of the current record.  Reading needs a
  // current record ("Cannot perform this operation on an empty dataset");
  // writing (bomWrite starts empty, bomReadWrite with the value) needs
  // edit or insert state (10111 "Dataset not in edit or insert mode") and
  // a dataset that is not read-only (10107 "Dataset is in read only
  // mode").  A writer's value goes into the record when the stream is
  // closed; streams still open when the record is posted or cancelled are
  // dropped without effect.
  std::unique_ptr<TKestrinBlobStream> CreateBlobStream(TKestrinField& field, TKestrinBLOBOpenMode mode);
  // Closes the cursor's streams on `field`, storing a writer's value in the
  // record it was opened on.
  void CloseBlob(TKestrinField& field);
  // Wide memo fields (declared WIDEMEMO) hold 16-bit text: stored through
  // a BLOB stream as the characters and a 16-bit zero, read back as the
  // characters before the first zero.  Empty text makes the field null,
  // and a null field reads as empty text.  Other fields raise "Field %s is
  // not a wide memo field".
  std::u16string GetWideMemo(TKestrinField& field);
  void SetWideMemo(TKestrinField& field, const std::u16string& text);

  // The open cursor (null when closed).
  TKestrinLocalCursor* Cursor() const { return cursor_.get(); }
  TKestrinDatabaseUse* DatabaseUse() override { return databaseUse_.get(); }

 protected:
  // Makes and opens the cursor for this dataset (the database is held).
  virtual std::unique_ptr<TKestrinLocalCursor> CreateHandle() = 0;
  // Points the cursor's record buffer at `buffer` (the operation's buffer).
  TKestrinLocalCursor& CursorOn(uint8_t* buffer);
  // Host values as engine values (30113 for a kind the engine lacks).
  static std::vector<std::unique_ptr<TKestrinVariant>> EngineValues(const std::vector<THostVariant>& values);
  // Runs the cursor's Locate into the temporary buffer; the cursor's
  // position is put back when nothing is found.
  bool LocateInTempBuffer(const std::string& keyFields, const std::vector<THostVariant>& values, bool partialKey,
                          bool caseInsensitive);
  // Shows the record the cursor stands on (a search found it), with the
  // scroll notifications.
  void MoveToCursorRecord();
  // Applies the filter settings to the open cursor.
  void ApplyFilters();

  void InternalOpen() override;
  void InternalClose() override;
  int32_t GetRecordBufferSize() const override;
  TKestrinGetRecordResult GetRecord(uint8_t* buffer, TKestrinGetRecordMode mode, bool doCheck) override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalSetToRecord(const uint8_t* buffer) override;
  void InternalGotoBookmark(const uint8_t* bookmark) override;
  void InternalInitRecord(uint8_t* buffer) override;
  void InternalInsert() override;
  void InternalEdit() override;
  void InternalPost() override;
  void InternalCancel() override;
  void InternalRefresh() override;
  void InternalDelete() override;
  int32_t BookmarkSize() const override { return 6; }
  void GetBookmarkData(const uint8_t* buffer, uint8_t* bookmark) const override;
  void SetBookmarkData(uint8_t* buffer, const uint8_t* bookmark) override;
  TKestrinBookmarkFlag GetBookmarkFlag(const uint8_t* buffer) const override;
  void SetBookmarkFlag(uint8_t* buffer, TKestrinBookmarkFlag flag) override;
  int CompareBookmarkData(const uint8_t* a, const uint8_t* b) override;
  bool IsBookmarkDataValid(const uint8_t* bookmark) override;
  int32_t GetRecordCount() override;
  int32_t GetRecNo() override;
  void InternalSetRecNo(int32_t recNo) override;
  bool GetFieldData(const TKestrinField& field, const uint8_t* buffer, TKestrinVariant& value) override;
  void SetFieldData(const TKestrinField& field, uint8_t* buffer, const TKestrinVariant& value) override;
  bool CanModify() const override { return !readOnly_; }

  std::unique_ptr<TKestrinLocalCursor> cursor_;
  // Made with the dataset and kept for its whole life.
  std::unique_ptr<TKestrinDatabaseUse> databaseUse_;

 private:
  friend class TKestrinBlobStream;
  // A BLOB stream closed: a writer's field changed.
  void BlobClosed(TKestrinBlobStream& stream, TKestrinField& field, bool written);
  // Makes every open BLOB stream unusable (the cursor drops its streams).
  void DetachBlobStreams();
  void CheckWideMemo(const TKestrinField& field) const;
  // 10107 on a read-only dataset, 10111 outside edit and insert state.
  void CheckBlobWritable() const;

  // 1-based number of the record `id` in the cursor's order; the cursor's
  // position is kept.
  int64_t RecNoOf(const TKestrinRecordID& id);
  // Changes one filter setting; on an open dataset it applies at once and
  // goes to the first record, and a setting that fails to apply is put
  // back before the error goes on.
  template <typename T>
  void ChangeFilterSetting(T& setting, T value);

  // The record just posted, handed out by the next read of the current
  // record instead of reading it back (unrestricted views only).
  std::vector<uint8_t> posted_;
  // The BLOB streams handed out and still open.
  std::vector<TKestrinBlobStream*> blobStreams_;
  bool inMemory_ = true;
  bool readOnly_ = false;
  std::string filterText_;
  bool filtered_ = false;
  TFilterOptions filterOptions_ = 0;
  TFilterRecord onFilterRecord_;
};

}  // namespace kestrin
