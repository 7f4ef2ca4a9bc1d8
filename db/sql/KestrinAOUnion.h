// The set operator: UNION, EXCEPT and INTERSECT of two query results.
// Columns pair by position, or by name with CORRESPONDING [BY]; only pairs
// of the same type are kept.  UNION gives the left rows, then the right
// ones; EXCEPT and INTERSECT give the left rows that are (not) found in an
// index over the right result's paired columns.  Without ALL the result
// drops duplicate rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinAO.h"
#include "db/storage/btree/KestrinTemporaryIndex.h"

namespace kestrin {

enum TKestrinUnionType : uint8_t { autUnion, autIntersect, autExcept };

class TKestrinAOUnion : public TKestrinAO {
 public:
  // `left` and `right` are executed (materialized) results.  With
  // `corresponding` columns pair by name, limited to `byNames` when it is
  // not empty.  10339 "Empty field list, item count = %d" without any pair
  // (10337 with a BY list).
  TKestrinAOUnion(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> left,
                  std::unique_ptr<TKestrinAO> right, TKestrinUnionType type, bool all, bool corresponding,
                  const std::vector<std::string>& byNames);

  void InternalFirst() override;
  void InternalNext() override;
  bool InternalGetEof() override { return eof_; }
  void Execute(bool materialize) override;

 protected:
  void GetSourceValue(TKestrinVariant& value, int32_t column) override;
  void ReleaseInputs() override {
    rightOrder_ = {};
    left_.reset();
    right_.reset();
  }

 private:
  // Skips left rows the right result decides against (EXCEPT, INTERSECT).
  void SkipLeftRows();
  bool FoundOnRight();

  std::unique_ptr<TKestrinAO> left_;
  std::unique_ptr<TKestrinAO> right_;
  TKestrinUnionType type_;
  // Paired result positions of the two operands.
  std::vector<int32_t> leftFields_, rightFields_;
  // EXCEPT and INTERSECT: the right rows' keys over all paired fields, in
  // key order, and room for the key of a left row.
  TKestrinIndexOrder rightOrder_;
  std::vector<uint8_t> key_;
  bool readingLeft_ = true;
  bool eof_ = true;
};

}  // namespace kestrin
