// The table-expression operator; see the header.
#include "db/sql/KestrinAOTableExpr.h"

#include "db/sql/KestrinSQLNames.h"

namespace kestrin {

TKestrinAOTableExpr::TKestrinAOTableExpr(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> query,
                                         const std::string& alias)
    : TKestrinAO(context), query_(std::move(query)) {
  // Equal result names are made unique, so each column can be picked out by name under the alias;
  // column i copies the type, size and precision of result column i.
  std::vector<std::string> names = UniqueSQLNames(query_->ResultNames());
  for (size_t i = 0; i < names.size(); ++i) {
    const TKestrinFieldLink& source = query_->Column(query_->Projection()[i]);
    TKestrinFieldLink link;
    link.Name = link.DisplayName = link.SourceName = names[i];
    link.TableName = link.TableAlias = alias;
    link.Type = source.Type;
    link.Size = source.Size;
    link.Precision = source.Precision;
    // This is a field number of the subquery's result table, so GetSourceValue reads that table
    // without going back through the subquery's columns.
    link.SourceFieldNo = query_->ResultFields()[i];
    columns_.push_back(std::move(link));
  }
}

void TKestrinAOTableExpr::GetSourceValue(TKestrinVariant& value, int32_t column) {
  // Reads from the result table's current row, which InternalFirst and InternalNext move.
  query_->Result()->ReadField(Column(column).SourceFieldNo, value);
}

}  // namespace kestrin
