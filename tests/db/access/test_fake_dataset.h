// A dataset over a plain vector of rows, for testing the dataset layer
// without the engine: two fields, "ID" (integer) and "Name" (text of up to
// 20 characters).  A record buffer is the row's 4-byte id (its bookmark),
// the bookmark flag, a null-flag byte, the integer and the text.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/storage/records/KestrinRecordManager.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinDataSetBase.h"
#include "kestrin/KestrinDataSource.h"

namespace kestrin::access_test {

// A dataset over the public rows vector: pos_ is the cursor, -1 before the first row and
// rows.size() after the last, and each row's id doubles as its bookmark, so a bookmark follows its
// row when rows are inserted or erased.
class TFakeDataSet : public TKestrinDataSetBase {
 public:
  // id is given once from nextId_, and data holds kDataSize bytes: a null-flag byte (bit 0 for ID,
  // bit 1 for Name), the integer at offset 1 and zero-terminated text at offset 5.
  struct TRow {
    int32_t id;
    std::vector<uint8_t> data;  // null flags, ID, Name
  };

  TFakeDataSet() = default;
  ~TFakeDataSet() override { Close(); }

  // Adds a stored row (the dataset may be open: call Refresh then).
  void AddRow(int32_t value, const std::string& name) {
    // The zeroed data leaves both null bits clear and the whole text area zero.
    TRow row{nextId_++, std::vector<uint8_t>(kDataSize, 0)};
    std::memcpy(row.data.data() + 1, &value, 4);
    // At most 20 characters are copied into the 21-byte text area, so its last byte stays zero and
    // the text stays terminated even for longer names.
    std::strncpy(reinterpret_cast<char*>(row.data.data() + 5), name.c_str(), 20);
    // An empty name sets bit 1, which GetFieldData reads as a null Name.
    if (name.empty()) row.data[0] |= 2;
    rows.push_back(std::move(row));
  }
  // The ID values of the stored rows in order.
  std::vector<int32_t> Values() const {
    std::vector<int32_t> out;
    for (const TRow& row : rows) {
      int32_t v;
      std::memcpy(&v, row.data.data() + 1, 4);
      out.push_back(v);
    }
    return out;
  }

  // Public so tests can read or change the stored rows directly.
  std::vector<TRow> rows;
  bool readOnly = false;
  TKestrinDataSource* master = nullptr;
  // Counts InternalOpen calls, so tests can tell how often the dataset was opened.
  int32_t opens = 0;

  TKestrinDataSource* GetDataSource() const override { return master; }

 protected:
  // The data is 1 flag byte + 4 integer bytes + 21 text bytes = 26; the buffer puts the 4-byte id
  // and 1 bookmark-flag byte in front, 31 in all, so the data starts at buffer + 5.
  static constexpr int32_t kDataSize = 1 + 4 + 21;
  static constexpr int32_t kBufferSize = 4 + 1 + kDataSize;

  void InternalOpen() override {
    ++opens;
    FieldDefs().Clear();
    FieldDefs().Add("ID", ftInteger);
    FieldDefs().Add("Name", ftString, 20);
    pos_ = -1;
  }
  void InternalClose() override {}
  int32_t GetRecordBufferSize() const override { return kBufferSize; }

  // With 3 rows and pos_ at 2, grmNext sets pos_ to 3 and returns grrEOF, and a later grmPrior
  // steps back to 2; grmCurrent off the rows fails, throwing only when doCheck is set.
  TKestrinGetRecordResult GetRecord(uint8_t* buffer, TKestrinGetRecordMode mode, bool doCheck) override {
    int32_t count = static_cast<int32_t>(rows.size());
    switch (mode) {
      case grmNext:
        if (pos_ + 1 >= count) {
          pos_ = count;
          return grrEOF;
        }
        ++pos_;
        break;
      case grmPrior:
        if (pos_ - 1 < 0) {
          pos_ = -1;
          return grrBOF;
        }
        --pos_;
        break;
      case grmCurrent:
        if (pos_ < 0 || pos_ >= count) {
          if (doCheck) throw EKestrinException(10026, "Cannot retreive record");
          return grrError;
        }
        break;
    }
    std::memcpy(buffer, &rows[pos_].id, 4);
    buffer[4] = abfCurrent;
    std::memcpy(buffer + 5, rows[pos_].data.data(), kDataSize);
    return grrOK;
  }
  // Parking the cursor just outside the rows makes the next grmNext land on the first row and the
  // next grmPrior on the last.
  void InternalFirst() override { pos_ = -1; }
  void InternalLast() override { pos_ = static_cast<int32_t>(rows.size()); }
  void InternalSetToRecord(const uint8_t* buffer) override { InternalGotoBookmark(buffer); }
  void InternalGotoBookmark(const uint8_t* bookmark) override {
    // A record that is gone leaves the cursor after the last record.
    int32_t at = IndexOf(IdOf(bookmark));
    pos_ = at >= 0 ? at : static_cast<int32_t>(rows.size());
  }
  // The id bytes become -1, which IndexOf never finds because ids start at 1, and flag value 3
  // sets both null bits, so a new record starts with both fields null.
  void InternalInitRecord(uint8_t* buffer) override {
    std::memset(buffer, 0xFF, 4);
    std::memset(buffer + 5, 0, kDataSize);
    buffer[5] = 3;
  }

 public:
  // The next `editFailures` edits fail.
  int32_t editFailures = 0;

 protected:
  void InternalEdit() override {
    if (editFailures == 0) return;
    --editFailures;
    throw EKestrinException(30412, "Cannot update record in temporary mode");
  }
  // An insert goes at the end by default, at index 0 for a BOF flag, or before the row whose id
  // the buffer holds when the flag is abfInserted; the new row always gets a fresh id. An edit
  // overwrites the row found by the buffer's id.
  void InternalPost() override {
    uint8_t* buffer = ActiveBuffer();
    std::vector<uint8_t> data(buffer + 5, buffer + 5 + kDataSize);
    if (State() == dsInsert) {
      int32_t at = static_cast<int32_t>(rows.size());
      if (GetBookmarkFlag(buffer) == abfBOF) at = 0;
      if (GetBookmarkFlag(buffer) == abfInserted && IndexOf(IdOf(buffer)) >= 0) at = IndexOf(IdOf(buffer));
      rows.insert(rows.begin() + at, TRow{nextId_++, data});
      pos_ = at;
    } else {
      pos_ = IndexOf(IdOf(buffer));
      rows[pos_].data = data;
    }
  }
  // pos_ keeps the same index, so it now points at the following row, or past the end if the last
  // row went.
  void InternalDelete() override {
    int32_t at = IndexOf(IdOf(ActiveBuffer()));
    rows.erase(rows.begin() + at);
    pos_ = at;
  }
  int32_t BookmarkSize() const override { return 4; }
  void GetBookmarkData(const uint8_t* buffer, uint8_t* bookmark) const override { std::memcpy(bookmark, buffer, 4); }
  void SetBookmarkData(uint8_t* buffer, const uint8_t* bookmark) override { std::memcpy(buffer, bookmark, 4); }
  TKestrinBookmarkFlag GetBookmarkFlag(const uint8_t* buffer) const override {
    return static_cast<TKestrinBookmarkFlag>(buffer[4]);
  }
  void SetBookmarkFlag(uint8_t* buffer, TKestrinBookmarkFlag flag) override { buffer[4] = flag; }
  // Bookmarks compare by the rows' current order, not by id value: a row with id 5 inserted at
  // index 0 sorts before the row with id 1.
  int CompareBookmarkData(const uint8_t* a, const uint8_t* b) override {
    return IndexOf(IdOf(a)) - IndexOf(IdOf(b));
  }
  bool IsBookmarkDataValid(const uint8_t* bookmark) override { return IndexOf(IdOf(bookmark)) >= 0; }
  int32_t GetRecordCount() override { return static_cast<int32_t>(rows.size()); }
  // IndexOf gives -1 for a row that is gone, which makes the number 0.
  int32_t GetRecNo() override { return IndexOf(IdOf(ActiveBuffer())) + 1; }
  void InternalSetRecNo(int32_t recNo) override {
    pos_ = std::clamp(recNo - 1, 0, static_cast<int32_t>(rows.size()) - 1);
  }
  bool GetFieldData(const TKestrinField& field, const uint8_t* buffer, TKestrinVariant& value) override {
    const uint8_t* data = buffer + 5;
    // Field number n uses null bit n-1: bit 0 for ID, bit 1 for Name.
    if (data[0] & (1 << (field.FieldNo() - 1))) return false;
    if (field.FieldNo() == 1) {
      int32_t v;
      std::memcpy(&v, data + 1, 4);
      value.SetDataAsSignedInt32(v);
    } else {
      value.SetDataAsString(reinterpret_cast<const char*>(data + 5));
    }
    return true;
  }
  void SetFieldData(const TKestrinField& field, uint8_t* buffer, const TKestrinVariant& value) override {
    uint8_t* data = buffer + 5;
    uint8_t bit = static_cast<uint8_t>(1 << (field.FieldNo() - 1));
    if (value.GetIsNull()) {
      data[0] |= bit;
      return;
    }
    if (field.FieldNo() == 1) {
      int32_t v = value.GetDataAsSignedInt32();
      std::memcpy(data + 1, &v, 4);
    } else {
      // Text is cut to 20 characters, and the area is zeroed first so no tail of a longer old
      // value stays.
      std::string text = value.GetDataAsString().substr(0, 20);
      std::memset(data + 5, 0, 21);
      std::memcpy(data + 5, text.data(), text.size());
    }
    data[0] &= static_cast<uint8_t>(~bit);
  }
  bool CanModify() const override { return !readOnly; }

 private:
  static int32_t IdOf(const uint8_t* buffer) {
    int32_t id;
    std::memcpy(&id, buffer, 4);
    return id;
  }
  int32_t IndexOf(int32_t id) const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].id == id) return static_cast<int32_t>(i);
    return -1;
  }

  int32_t pos_ = -1;
  // Never decremented, so an id is not reused after its row is deleted.
  int32_t nextId_ = 1;
};

}  // namespace kestrin::access_test
