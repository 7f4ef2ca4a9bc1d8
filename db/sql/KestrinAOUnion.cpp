// The set operator; see the header.
#include "db/sql/KestrinAOUnion.h"

#include <algorithm>

#include "db/sql/KestrinSQLNames.h"
#include "db/storage/btree/KestrinTemporaryIndex.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

namespace {

bool SameColumnType(TKestrinAdvancedFieldType a, TKestrinAdvancedFieldType b) {
  // An AutoInc column counts as Integer, so those two pair; any other two types must be equal.
  auto plain = [](TKestrinAdvancedFieldType t) { return t == aftAutoInc ? aftInteger : t; };
  return plain(a) == plain(b);
}

// Output position of the result column named `name` (ignoring case), or -1.
int32_t ResultPosition(const TKestrinAO& result, const std::string& name) {
  const std::vector<std::string>& names = result.ResultNames();
  // When a name occurs more than once, the first position wins.
  for (size_t i = 0; i < names.size(); ++i)
    if (SameSQLName(names[i], name)) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

TKestrinAOUnion::TKestrinAOUnion(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> left,
                                 std::unique_ptr<TKestrinAO> right, TKestrinUnionType type, bool all,
                                 bool corresponding, const std::vector<std::string>& byNames)
    : TKestrinAO(context), left_(std::move(left)), right_(std::move(right)), type_(type) {
  // Pairs (left position, right position); by position, e.g. 3 left and 2 right columns give (0,0)
  // and (1,1) and the third left column is dropped.
  std::vector<std::pair<int32_t, int32_t>> candidates;
  const std::vector<std::string>& leftNames = left_->ResultNames();
  if (!corresponding) {
    size_t n = std::min(leftNames.size(), right_->ResultNames().size());
    for (size_t i = 0; i < n; ++i) candidates.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(i));
  } else {
    // Without a BY list the left operand's names drive; a name absent from either side is skipped.
    const std::vector<std::string>& names = byNames.empty() ? leftNames : byNames;
    for (const std::string& name : names) {
      int32_t l = ResultPosition(*left_, name), r = ResultPosition(*right_, name);
      if (l >= 0 && r >= 0) candidates.emplace_back(l, r);
    }
  }
  for (auto [l, r] : candidates) {
    const TKestrinFieldLink& leftColumn = left_->Column(left_->Projection()[static_cast<size_t>(l)]);
    const TKestrinFieldLink& rightColumn = right_->Column(right_->Projection()[static_cast<size_t>(r)]);
    // A pair of different types is dropped, with no error.
    if (!SameColumnType(leftColumn.Type, rightColumn.Type)) continue;
    // Values of types that cannot be converted (large objects, bytes, the
    // sized auto-increments) are carried only where duplicates are removed
    // by comparing the rows stored: a UNION without ALL.
    if (!IsConvertableFieldType(leftColumn.Type) && (type != autUnion || all)) continue;
    TKestrinFieldLink link;
    // The output column takes the left name and the wider of the two sizes; its SourceFieldNo is
    // the pair's index into leftFields_ and rightFields_, not a field number.
    link.Name = link.DisplayName = link.SourceName = leftNames[static_cast<size_t>(l)];
    link.Type = leftColumn.Type;
    link.Size = std::max(leftColumn.Size, rightColumn.Size);
    link.Precision = leftColumn.Precision;
    link.SourceFieldNo = static_cast<int32_t>(leftFields_.size());
    columns_.push_back(std::move(link));
    leftFields_.push_back(left_->ResultFields()[static_cast<size_t>(l)]);
    rightFields_.push_back(right_->ResultFields()[static_cast<size_t>(r)]);
  }
  // The reported count is the BY list's length, or the number of candidates, e.g. 2 when both
  // positional pairs had mismatched types.
  if (columns_.empty()) {
    if (corresponding && !byNames.empty())
      throw EKestrinException(codes::kUnionNoCorrespondingByColumns, "Empty field list, item count = %d",
                              static_cast<int32_t>(byNames.size()));
    throw EKestrinException(codes::kUnionNoCorrespondingColumns, "Empty field list, item count = %d",
                            static_cast<int32_t>(candidates.size()));
  }
  // Passes !all, so duplicates are removed only without ALL.
  SetResultFields({}, !all);
}

void TKestrinAOUnion::Execute(bool materialize) {
  // EXCEPT and INTERSECT read the right rows' key order once, before the base class reads any row,
  // because FoundOnRight searches it for each left row.
  if (type_ != autUnion) {
    TKestrinSQLTableCursor& right = *right_->Result();
    std::vector<TKestrinIndexColumn> index(rightFields_.size());
    for (size_t i = 0; i < rightFields_.size(); ++i)
      index[i].Name = right.Table().FieldDefs().GetFieldDef(rightFields_[i])->Name;
    // Keys of any width: the order is read once, no index is kept.
    rightOrder_ = ReadInIndexOrder(right.Table(), right.State(), index, TKestrinOrderUse::IndexedColumnsOnly);
    // key_ holds exactly one key of the order's width.
    key_.assign(static_cast<size_t>(rightOrder_.KeyRef.KeySize), 0);
  }
  TKestrinAO::Execute(materialize);
}

void TKestrinAOUnion::GetSourceValue(TKestrinVariant& value, int32_t column) {
  // The pair index selects the left or right field according to the operand being read.
  int32_t pair = Column(column).SourceFieldNo;
  if (readingLeft_)
    left_->Result()->ReadField(leftFields_[static_cast<size_t>(pair)], value);
  else
    right_->Result()->ReadField(rightFields_[static_cast<size_t>(pair)], value);
}

bool TKestrinAOUnion::FoundOnRight() {
  TKestrinSQLTableCursor& left = *left_->Result();
  TKestrinSQLTableCursor& right = *right_->Result();
  // The left values are written into the right cursor's cleared buffer so they take the right
  // columns' types before the key is built from that buffer.
  right.ClearBuffer();
  TKestrinVariant value;
  for (size_t i = 0; i < leftFields_.size(); ++i) {
    left.ReadField(leftFields_[i], value);
    right.WriteField(rightFields_[i], value);
    // A value the right column cannot hold whole is none of its values.
    if (!right.HoldsWhole(rightFields_[i], value)) return false;
  }
  rightOrder_.KeyRef.MakeKeyFromRecordBuffer(right.Buffer().data(), key_.data());
  // FindFirst returns Count() when no key matches.
  return rightOrder_.FindFirst(key_.data()) < rightOrder_.Count();
}

void TKestrinAOUnion::SkipLeftRows() {
  TKestrinSQLTableCursor& left = *left_->Result();
  if (type_ != autUnion)
    while (!left.Eof() && FoundOnRight() != (type_ == autIntersect)) left.Next();
  if (!left.Eof()) return;
  // UNION moves to the right rows once, when the left ones run out.
  if (type_ == autUnion && readingLeft_) {
    readingLeft_ = false;
    eof_ = !right_->Result()->First();
    return;
  }
  // For EXCEPT and INTERSECT readingLeft_ stays true, so the end of the left rows is the end.
  eof_ = readingLeft_ || right_->Result()->Eof();
}

void TKestrinAOUnion::InternalFirst() {
  // Each restart reads the left rows first, even after a UNION has moved to the right ones.
  readingLeft_ = true;
  eof_ = false;
  left_->Result()->First();
  SkipLeftRows();
}

void TKestrinAOUnion::InternalNext() {
  if (eof_) return;
  if (!readingLeft_) {
    // On the right side a row is read until Next reports that there are no more.
    eof_ = !right_->Result()->Next();
    return;
  }
  left_->Result()->Next();
  SkipLeftRows();
}

}  // namespace kestrin
