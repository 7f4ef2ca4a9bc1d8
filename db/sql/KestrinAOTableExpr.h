// The table-expression operator: a subquery in FROM, read as a table.  Its
// columns are the subquery's result columns answering to the alias; its
// rows are the subquery's result rows.
#pragma once

#include <memory>
#include <string>

#include "db/sql/KestrinAO.h"

namespace kestrin {

class TKestrinAOTableExpr : public TKestrinAO {
 public:
  // `query` has been executed (its result table holds the rows).
  TKestrinAOTableExpr(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> query, const std::string& alias);

  void InternalFirst() override { query_->Result()->First(); }
  void InternalNext() override { query_->Result()->Next(); }
  bool InternalGetEof() override { return query_->Result()->Eof(); }

 protected:
  void GetSourceValue(TKestrinVariant& value, int32_t column) override;
  void ReleaseInputs() override { query_.reset(); }

 private:
  std::unique_ptr<TKestrinAO> query_;
};

}  // namespace kestrin
