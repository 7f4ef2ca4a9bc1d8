// Evaluation of subquery nodes through the session's queries.
#include "db/sql/KestrinExprSubQuery.h"

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// Creates and opens the query on the first call, from the SQL text and parameters given at
// construction, and keeps it for every later call. Without a session from the constructor or from
// AssignCursor, it throws instead.
TKestrinExprSubQuery& TKestrinExprNodeSubQuery::Query() {
  if (!query_) {
    if (!session_) throw EKestrinException(codes::kValueNullInAssignCursor, "Value is Null");
    query_ = session_->CreateSubQuery(SQL, params_);
    query_->Open();
  }
  return *query_;
}

void TKestrinExprNodeSubQuery::AssignCursor(TKestrinExprCursor* cursor) {
  // The base binding runs first. A session given at construction, or taken from an earlier cursor,
  // is never replaced by a later cursor's session.
  TKestrinExprNode::AssignCursor(cursor);
  if (!session_ && cursor) session_ = cursor->GetSession();
}

const TKestrinVariant& TKestrinExprNodeSubQuery::GetDataValue() {
  // The value is fetched once and reused on every later call. A failed row-count check leaves
  // evaluated_ false, so the next call runs the check again.
  if (!evaluated_) {
    TKestrinExprSubQuery& query = Query();
    int64_t rows = query.GetRecordCount();
    if (rows == 0) throw EKestrinException(codes::kSubqueryReturnsNoRows, "Subquery returns no rows");
    if (rows > 1)
      throw EKestrinException(codes::kSubqueryReturnsMultipleRows, "Subquery returns multiple rows");
    query.GetFirstColumnValue(Value);
    evaluated_ = true;
  }
  return Value;
}

// Asking for the type creates and opens the query if it is not open yet.
TKestrinAdvancedFieldType TKestrinExprNodeSubQuery::GetDataType() { return Query().GetFirstColumnType(); }

const TKestrinVariant& TKestrinExprNodeSubQueryIN::GetDataValue() {
  if (Children.empty())
    throw EKestrinException(codes::kParsingSubqueryNoArgumnetPassed,
                            "Error parsing subquery with IN - no argumnet passed");
  // This result is not cached, because the tested value is read again on each call. Negation flips
  // the result: a found value under NOT IN gives false.
  const TKestrinVariant& tested = Child(0)->GetDataValue();
  bool found = Query().LocateFirstColumn(tested);
  Value.SetDataAsBoolean(found != Not);
  return Value;
}

const TKestrinVariant& TKestrinExprNodeSubQueryQuantified::GetDataValue() {
  if (Children.empty())
    throw EKestrinException(codes::kParsingSubqueryNoArgumnetPassed,
                            "Error parsing subquery with IN - no argumnet passed");
  const TKestrinVariant& tested = Child(0)->GetDataValue();
  auto holds = [&](const TKestrinVariant& row) {
    if (tested.GetIsNull() || row.GetIsNull()) return false;
    TKestrinCompareResult c = tested.Compare(row, true, IgnoreCase, false);
    switch (Comparison) {
      case doEQ:
        return c == cmprEqual;
      case doNE:
        return c == cmprLower || c == cmprGreater;
      case doGT:
        return c == cmprGreater;
      case doLT:
        return c == cmprLower;
      case doGE:
        return c == cmprGreater || c == cmprEqual;
      // Any other operator, doLE included, is treated as lower-or-equal.
      default:
        return c == cmprLower || c == cmprEqual;
    }
  };
  // ALL is computed as "no row fails", so an empty result gives true for ALL and false for ANY. A
  // null on either side fails, so a single null row makes ALL false.
  bool result = All ? !Query().AnyFirstColumn([&](const TKestrinVariant& row) { return !holds(row); })
                    : Query().AnyFirstColumn(holds);
  Value.SetDataAsBoolean(result);
  return Value;
}

const TKestrinVariant& TKestrinExprNodeSubQueryExists::GetDataValue() {
  if (!evaluated_) {
    bool exists = Query().GetRecordCount() > 0;
    Value.SetDataAsBoolean(exists != Not);
    evaluated_ = true;
  }
  return Value;
}

}  // namespace kestrin
