// The join operator; see the header.
#include "db/sql/KestrinAOJoin.h"

#include <stdexcept>

#include "db/sql/KestrinAOTable.h"
#include "db/sql/KestrinSQLNames.h"
#include "db/storage/btree/KestrinTemporaryIndex.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

// Columns are the left input's then the right input's; leftCount_ marks where the right ones
// begin, each column's SourceFieldNo is its number within its own input, and names repeated across
// the inputs are made unique for Name and DisplayName alike.
TKestrinAOJoin::TKestrinAOJoin(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> left,
                               std::unique_ptr<TKestrinAO> right, TKestrinJoinType type)
    : TKestrinAO(context), left_(std::move(left)), right_(std::move(right)), type_(type) {
  leftCount_ = left_->ColumnCount();
  std::vector<std::string> names;
  for (TKestrinAO* side : {left_.get(), right_.get()})
    for (int32_t i = 0; i < side->ColumnCount(); ++i) {
      TKestrinFieldLink link = side->Column(i);
      link.Expression = nullptr;
      link.Hidden = true;
      link.SourceFieldNo = i;
      names.push_back(link.Name);
      columns_.push_back(std::move(link));
    }
  names = UniqueSQLNames(names);
  for (size_t i = 0; i < names.size(); ++i) columns_[i].Name = columns_[i].DisplayName = names[i];
}

void TKestrinAOJoin::SetJoinColumns(std::vector<int32_t> leftColumns, std::vector<int32_t> rightColumns) {
  leftColumns_ = std::move(leftColumns);
  rightColumns_ = std::move(rightColumns);
  // A cross join given join columns is evaluated as an inner join, so it looks rows up by key.
  if (type_ == ajtCross && !leftColumns_.empty()) type_ = ajtInner;
}

// Reports which inputs' condition parts this join lets pass: an outer join reports only the side
// whose rows it keeps (none for a full outer join), and any other join reports both.
TKestrinExprOperator::TFilterPassing TKestrinAOJoin::GetFilterPassing() {
  switch (type_) {
    case ajtLeftOuter:
      return fpLeftOnly;
    case ajtRightOuter:
      return fpRightOnly;
    case ajtFullOuter:
      return fpNone;
    default:
      return fpBoth;
  }
}

void TKestrinAOJoin::Execute(bool materialize) {
  // Scan the left input unless the right one must keep its rows; an inner
  // join scans the larger table and looks up in the smaller copy.
  scanLeft_ = type_ != ajtRightOuter;
  // Only two base tables give row estimates; on a tie the left side is scanned.
  if (type_ == ajtInner || type_ == ajtCross) {
    auto* leftTable = dynamic_cast<TKestrinAOTable*>(left_.get());
    auto* rightTable = dynamic_cast<TKestrinAOTable*>(right_.get());
    if (leftTable && rightTable) scanLeft_ = leftTable->RowCountEstimate() >= rightTable->RowCountEstimate();
  }
  TKestrinAO& scanned = scanLeft_ ? *left_ : *right_;
  TKestrinAO& looked = scanLeft_ ? *right_ : *left_;
  scanned.Execute(false);
  looked.Execute(false);
  // Field i of the copy is column i of the looked-up input, so the join column numbers serve
  // directly as field numbers.
  lookup_ = looked.MaterializeAll();
  const std::vector<int32_t>& lookupColumns = scanLeft_ ? rightColumns_ : leftColumns_;
  if (!lookupColumns.empty()) {
    std::vector<TKestrinIndexColumn> index(lookupColumns.size());
    for (size_t i = 0; i < lookupColumns.size(); ++i)
      index[i].Name = lookup_->Table().FieldDefs().GetFieldDef(lookupColumns[i])->Name;
    lookupOrder_ = ReadInIndexOrder(lookup_->Table(), lookup_->State(), index);
    // key_ and keyValues_ are sized once here and reused for every scanned row in FirstPartner.
    key_.assign(static_cast<size_t>(lookupOrder_.KeyRef.KeySize), 0);
    keyValues_ = std::vector<TKestrinVariant>(lookupColumns.size());
  }
  scan_ = &scanned;
  if (match_) match_->AssignAO(this);
  // A product written out whole (no TOP to stop it early) that is sure to
  // pass the row limit fails before a row of it is written.
  if (materialize && topCount_ < 0 && lookupColumns.empty() && !match_) RefuseOversizedProduct();
  TKestrinAO::Execute(materialize);
}

void TKestrinAOJoin::RefuseOversizedProduct() {
  // Every scanned row meets every looked-up row: the rows a product will
  // give are counted on the scanned side alone.
  const int64_t partners = lookup_->RecordCount();
  // With at most one partner the product cannot outgrow the scanned side.
  if (partners <= 1) return;
  int64_t rows = 0;
  // Example: 5,000 looked-up rows and a scan reaching its 4,001st row give 20,005,000, which
  // throws before any row is written; the scan is restarted by InternalFirst afterwards.
  for (scan_->First(); !scan_->GetEof(); scan_->Next())
    if ((rows += partners) > KestrinMaxIntermediateRows)
      throw EKestrinException(codes::kQueryResultTooLargeMore, "Query result too large - more than %d rows",
                              KestrinMaxIntermediateRows);
}

bool TKestrinAOJoin::LoadPartner() {
  partnerRecord_ = lookup_->ReadRecordInPlace(lookupOrder_.Ids[partner_]);
  return partnerRecord_ != nullptr;
}

// The pointers into the inputs are cleared before their owners are released, so none is left
// dangling.
void TKestrinAOJoin::ReleaseInputs() {
  scan_ = nullptr;
  lookupOrder_ = {};
  partnerRecord_ = nullptr;
  lookup_.reset();
  match_.reset();
  left_.reset();
  right_.reset();
}

void TKestrinAOJoin::GetSourceValue(TKestrinVariant& value, int32_t column) {
  const TKestrinFieldLink& link = Column(column);
  bool leftSide = column < leftCount_;
  // Example: a right outer join scans the right input, so a left column (leftSide true, scanLeft_
  // false) is read from the looked-up copy at partnerRecord_.
  bool scannedSide = leftSide == scanLeft_;
  if (scannedSide ? scanNull_ : lookupNull_) {
    value.Clear(AdvancedFieldTypeToBaseFieldType(link.Type));
  } else if (scannedSide) {
    scan_->GetFieldValue(value, link.SourceFieldNo);
  } else {
    lookup_->ReadField(link.SourceFieldNo, value, partnerRecord_);
  }
}

// Clears the null flags so the match condition sees the candidate pair's values from both sides.
bool TKestrinAOJoin::Accepts() {
  scanNull_ = lookupNull_ = false;
  return !match_ || match_->GetResult();
}

// Records which looked-up records were paired, for the unmatched pass of a full outer join;
// matched_ grows on demand.
void TKestrinAOJoin::MarkMatched() {
  if (type_ != ajtFullOuter) return;
  int64_t n = TemporaryRecordNumber(lookup_->State().RecordID);
  if (n >= static_cast<int64_t>(matched_.size())) matched_.resize(static_cast<size_t>(n) + 1, false);
  matched_[static_cast<size_t>(n)] = true;
}

bool TKestrinAOJoin::FirstPartner() {
  const std::vector<int32_t>& scanColumns = scanLeft_ ? leftColumns_ : rightColumns_;
  const std::vector<int32_t>& lookupColumns = scanLeft_ ? rightColumns_ : leftColumns_;
  bool found;
  partnerRecord_ = nullptr;
  // Without join columns every looked-up row is a candidate, read in record order.
  if (scanColumns.empty()) {
    found = lookup_->First();
  } else {
    lookup_->ClearBuffer();
    // The key holds every value whole: a value the looked-up column cannot
    // hold (longer text, a fraction for an integer, a number out of its
    // range) equals none of its values, and a column reached by two pairs
    // must equal both values.
    std::vector<TKestrinVariant>& values = keyValues_;
    bool fits = true;
    for (size_t i = 0; i < scanColumns.size() && fits; ++i) {
      scan_->GetFieldValue(values[i], scanColumns[i]);
      try {
        lookup_->WriteField(lookupColumns[i], values[i]);
      } catch (const EKestrinException& e) {
        throw EKestrinException(codes::kCannotCompareValuesFields,
                                "Cannot compare values for fields: %s, %s. Error: %s",
                                scan_->Column(scanColumns[i]).Name,
                                lookup_->Table().FieldDefs().GetFieldDef(lookupColumns[i])->Name, e.what());
      } catch (const std::range_error&) {
        fits = false;
      } catch (const std::overflow_error&) {
        fits = false;
      } catch (const std::out_of_range&) {
        fits = false;
      }
    }
    // A column named by two pairs holds the last value written, so an earlier differing value
    // fails this check.
    for (size_t i = 0; i < scanColumns.size() && fits; ++i) fits = lookup_->HoldsWhole(lookupColumns[i], values[i]);
    if (fits) {
      lookupOrder_.KeyRef.MakeKeyFromRecordBuffer(lookup_->Buffer().data(), key_.data());
      // The first key of the run equal to the scanned row's, in key order.
      partner_ = lookupOrder_.FindFirst(key_.data());
    }
    // partner_ at or past Count() means no key in the copy equals the scanned row's.
    found = fits && partner_ < lookupOrder_.Count() && LoadPartner();
  }
  return found && (Accepts() || NextAcceptedPartner());
}

bool TKestrinAOJoin::NextAcceptedPartner() {
  do {
    if (!NextPartner()) return false;
  } while (!Accepts());
  return true;
}

bool TKestrinAOJoin::NextPartner() {
  const std::vector<int32_t>& scanColumns = scanLeft_ ? leftColumns_ : rightColumns_;
  if (scanColumns.empty()) return lookup_->Next();
  // Equal keys have equal ranks.
  return ++partner_ < lookupOrder_.Count() &&
         lookupOrder_.Ranks[partner_] == lookupOrder_.Ranks[partner_ - 1] && LoadPartner();
}

void TKestrinAOJoin::SeekFromScanRow() {
  // Outer joins emit a scanned row without partners once, with the looked-up side null.
  bool keepUnmatched = type_ == ajtLeftOuter || type_ == ajtRightOuter || type_ == ajtFullOuter;
  for (; !scan_->GetEof(); scan_->Next()) {
    if (FirstPartner()) {
      MarkMatched();
      return;
    }
    if (keepUnmatched) {
      scanNull_ = false;
      lookupNull_ = true;
      return;
    }
  }
  // After the last scanned row, a full outer join emits the looked-up rows never matched, with the
  // scanned side null; unmatchedPhase_ keeps this from starting twice.
  if (type_ == ajtFullOuter && !unmatchedPhase_) {
    unmatchedPhase_ = true;
    scanNull_ = true;
    lookupNull_ = false;
    partnerRecord_ = nullptr;
    lookup_->SetIndex(-1);
    lookup_->First();
    SkipMatchedLookups();
    return;
  }
  eof_ = true;
}

// Advances to the next looked-up record not marked in matched_; records past matched_'s end were
// never matched.
void TKestrinAOJoin::SkipMatchedLookups() {
  while (!lookup_->Eof()) {
    int64_t n = TemporaryRecordNumber(lookup_->State().RecordID);
    if (n >= static_cast<int64_t>(matched_.size()) || !matched_[static_cast<size_t>(n)]) return;
    lookup_->Next();
  }
  eof_ = true;
}

void TKestrinAOJoin::InternalFirst() {
  // Rows are counted per pass: a product may be read once to be counted.
  produced_ = 0;
  eof_ = false;
  unmatchedPhase_ = false;
  matched_.clear();
  scan_->First();
  SeekFromScanRow();
  if (!eof_) CountRow(produced_);
}

void TKestrinAOJoin::InternalNext() {
  if (eof_) return;
  if (unmatchedPhase_) {
    lookup_->Next();
    SkipMatchedLookups();
  } else if (!lookupNull_ && NextAcceptedPartner()) {
    MarkMatched();
  } else {
    scan_->Next();
    SeekFromScanRow();
  }
  // Every emitted row counts toward KestrinMaxIntermediateRows; CountRow throws 30397 past it.
  if (!eof_) CountRow(produced_);
}

}  // namespace kestrin
