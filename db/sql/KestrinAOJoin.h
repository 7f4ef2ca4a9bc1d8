// The join operator: the columns of its left input followed by those of
// its right input (equal names made unique), and the rows of a cross,
// inner, left, right or full outer join.  One input is scanned; the other
// is copied once into a result table and, for a keyed join, its keys over
// the join columns are read once in the order an index over them would
// give (no index is kept), so each scanned row finds its partners by a
// binary search over them, in that order (two nulls count as equal,
// strings compare case-sensitively).
#pragma once

#include <memory>
#include <vector>

#include "db/sql/KestrinAO.h"
#include "db/storage/btree/KestrinTemporaryIndex.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

enum TKestrinJoinType : uint8_t { ajtCross, ajtInner, ajtLeftOuter, ajtRightOuter, ajtFullOuter };

class TKestrinAOJoin : public TKestrinAO {
 public:
  TKestrinAOJoin(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> left,
                 std::unique_ptr<TKestrinAO> right, TKestrinJoinType type);

  // The join column pairs (column numbers of the left and the right
  // input); none makes an inner join a cross product.
  void SetJoinColumns(std::vector<int32_t> leftColumns, std::vector<int32_t> rightColumns);
  // The rest of an outer join's ON condition: it decides which partners a
  // row has, so rows without one are still kept with nulls.
  void SetMatchCondition(std::unique_ptr<TKestrinExpression> condition) { match_ = std::move(condition); }
  TKestrinJoinType JoinType() const { return type_; }
  int32_t LeftColumnCount() const { return leftCount_; }
  TKestrinAO& Left() const { return *left_; }
  TKestrinAO& Right() const { return *right_; }

  void InternalFirst() override;
  void InternalNext() override;
  bool InternalGetEof() override { return eof_; }
  void Execute(bool materialize) override;

  TKestrinExprOperator* GetLeftChild() override { return left_.get(); }
  TKestrinExprOperator* GetRightChild() override { return right_.get(); }
  TFilterPassing GetFilterPassing() override;

 protected:
  void GetSourceValue(TKestrinVariant& value, int32_t column) override;
  void ReleaseInputs() override;

 private:
  // For a join without key columns or ON condition that is written out
  // whole: 30397 "Query result too large - more than %d rows" when the
  // product is sure to pass the row limit.
  void RefuseOversizedProduct();
  // From the current scanned row on, stands on the next output row.
  void SeekFromScanRow();
  // Stands on the first / next partner of the scanned row that meets the
  // match condition; false when there is none.
  bool FirstPartner();
  bool NextPartner();
  bool NextAcceptedPartner();
  bool Accepts();
  void MarkMatched();
  // With a full join, the looked-up rows that had no partner.
  void SkipMatchedLookups();
  // Reads partner number `partner_` (in place where it can); false when it
  // cannot be read.
  bool LoadPartner();

  std::unique_ptr<TKestrinAO> left_;
  std::unique_ptr<TKestrinAO> right_;
  TKestrinJoinType type_;
  int32_t leftCount_ = 0;
  std::vector<int32_t> leftColumns_, rightColumns_;
  std::unique_ptr<TKestrinExpression> match_;

  bool scanLeft_ = true;
  TKestrinAO* scan_ = nullptr;
  std::unique_ptr<TKestrinSQLTableCursor> lookup_;
  // Keyed joins: the keys and record ids of the lookup rows in key order,
  // the key of the scanned row and the place of its current partner.
  TKestrinIndexOrder lookupOrder_;
  std::vector<uint8_t> key_;
  // The scanned row's values of the join columns, for the key.
  std::vector<TKestrinVariant> keyValues_;
  // The current partner, read in place where the lookup rows are held in
  // memory (null: the partner is in the lookup cursor's buffer).
  const uint8_t* partnerRecord_ = nullptr;
  size_t partner_ = 0;
  std::vector<bool> matched_;
  bool scanNull_ = false;
  bool lookupNull_ = false;
  bool unmatchedPhase_ = false;
  bool eof_ = true;
  int64_t produced_ = 0;
};

}  // namespace kestrin
