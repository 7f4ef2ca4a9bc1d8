// The table operator: reads one base table through a private cursor.  Its
// filter becomes the cursor's scan filter, so record search answers what
// an index can; an ORDER BY that an index of the table fits reads the
// table in that index's order instead of sorting a copy (unless a filter
// keeps only part of the table, which is cheaper to sort); and when the
// statement asks for a live result and needs no copy, the result is the
// base table itself, read through that cursor.
#pragma once

#include <memory>
#include <string>

#include "db/sql/KestrinAO.h"

namespace kestrin {

class TKestrinAOTable : public TKestrinAO {
 public:
  // Opens `tableName` of `databaseName` (the in-memory database with
  // `inMemory`); 10303 "Cannot open table %s, InMemory = %d" when there is
  // none.  Every field becomes a hidden column answering to the table's
  // name and `alias`.
  TKestrinAOTable(TKestrinAOContext& context, const std::string& databaseName, const std::string& tableName,
                  const std::string& alias, bool inMemory, bool requestLive);

  void InternalFirst() override { base_->First(); }
  void InternalNext() override { base_->Next(); }
  bool InternalGetEof() override { return base_->Eof(); }

  void Execute(bool materialize) override;
  bool IsLive() const override { return live_; }
  TKestrinSQLTableCursor* Result() const override { return live_ ? base_.get() : TKestrinAO::Result(); }
  const std::vector<int32_t>& ResultFields() const override {
    return live_ ? liveFields_ : TKestrinAO::ResultFields();
  }
  int64_t RowCountEstimate() { return base_->RecordCount(); }
  // Reads the base table in the order of its index `name` (ORDER BY
  // INDEX); 20018 "Index not found" when it has none of that name.
  void SetBaseIndexName(const std::string& name) { baseIndexName_ = name; }

 protected:
  void GetSourceValue(TKestrinVariant& value, int32_t column) override;
  bool FilterAppliedByScan() const override { return true; }
  bool RowsComeSorted() override { return sortedByBase_; }
  void BindFilter() override;
  // A copy needs the base table no more: its cursor closes, so the table
  // may be saved, recreated or deleted while the result stays open.
  void ReleaseInputs() override { base_.reset(); }
  // The base cursor, when no column of `columns` is computed.
  TKestrinSQLTableCursor* FieldSource(const std::vector<int32_t>& columns,
                                      std::vector<int32_t>& fields) override;

 private:
  // Makes a base index that fits the sort columns current; false when none
  // does (or a sort column is computed).
  bool UseBaseIndexForSort();

  std::unique_ptr<TKestrinSQLTableCursor> base_;
  bool requestLive_;
  std::string baseIndexName_;
  bool sortedByBase_ = false;
  bool live_ = false;
  std::vector<int32_t> liveFields_;
};

}  // namespace kestrin
