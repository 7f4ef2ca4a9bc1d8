// Subquery nodes: a scalar subquery, [NOT] IN (subquery) and [NOT] EXISTS.
// Each keeps the subquery's SQL text, joined back from its tokens, and
// asks the session for a query on it (KestrinExprBinding.h) when it is
// first needed; the query stays open for the node's life.
#pragma once

#include <memory>
#include <string>

#include "db/sql/KestrinExprNode.h"

namespace kestrin {

class TKestrinSQLParams;

// ( SELECT ... ) as a value: the first column of the only row.
class TKestrinExprNodeSubQuery : public TKestrinExprNode {
 public:
  TKestrinExprNodeSubQuery(std::string sql, TKestrinExprSession* session, const TKestrinSQLParams* params)
      : TKestrinExprNode(doUNDEFINED), SQL(std::move(sql)), session_(session), params_(params) {}

  // Opened on first evaluation only, then cached.  10848 "Subquery returns
  // no rows", 10849 "Subquery returns multiple rows".
  const TKestrinVariant& GetDataValue() override;
  // Takes the cursor's session when the node has none.
  void AssignCursor(TKestrinExprCursor* cursor) override;
  TKestrinAdvancedFieldType GetDataType() override;

  const std::string SQL;

 protected:
  // The query, created on first use; 30202 "Value is Null" without a
  // session.
  TKestrinExprSubQuery& Query();
  bool evaluated_ = false;

 private:
  TKestrinExprSession* session_;
  const TKestrinSQLParams* params_;
  std::unique_ptr<TKestrinExprSubQuery> query_;
};

// x [NOT] IN ( SELECT ... ): child 0 is the tested expression.
class TKestrinExprNodeSubQueryIN : public TKestrinExprNodeSubQuery {
 public:
  TKestrinExprNodeSubQueryIN(std::string sql, TKestrinExprSession* session, const TKestrinSQLParams* params,
                             bool negated)
      : TKestrinExprNodeSubQuery(std::move(sql), session, params), Not(negated) {}
  // 10850 "Error parsing subquery with IN - no argumnet passed" without a
  // tested expression.
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override { return aftBoolean; }

  const bool Not;
};

// x op ANY | SOME | ALL ( SELECT ... ): child 0 is the tested expression.
// ANY holds when the comparison holds for some row, ALL when it holds for
// every row (also for none); a comparison with a null is false.
class TKestrinExprNodeSubQueryQuantified : public TKestrinExprNodeSubQuery {
 public:
  TKestrinExprNodeSubQueryQuantified(std::string sql, TKestrinExprSession* session,
                                     const TKestrinSQLParams* params, TKestrinDataOperator comparison, bool all)
      : TKestrinExprNodeSubQuery(std::move(sql), session, params), Comparison(comparison), All(all) {}
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override { return aftBoolean; }

  const TKestrinDataOperator Comparison;
  const bool All;
  bool IgnoreCase = false;
};

// [NOT] EXISTS ( SELECT ... ).
class TKestrinExprNodeSubQueryExists : public TKestrinExprNodeSubQuery {
 public:
  TKestrinExprNodeSubQueryExists(std::string sql, TKestrinExprSession* session,
                                 const TKestrinSQLParams* params, bool negated)
      : TKestrinExprNodeSubQuery(std::move(sql), session, params), Not(negated) {}
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override { return aftBoolean; }

  const bool Not;
};

}  // namespace kestrin
