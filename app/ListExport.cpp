// The personal list's export.
#include "app/ListExport.h"

#include "app/MyListLine.h"

namespace zemlato {

// A row whose comment is at least kPastedLineMinimum bytes long is exported as that pasted line.
// The catalogue is queried only for rows with shorter comments.
std::vector<std::string> ExportLines(const std::vector<MyListRow>& rows, ITitleQueries& queries) {
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const MyListRow& row : rows) {
    if (row.Comment.size() >= kPastedLineMinimum) {
      lines.emplace_back(WithoutEscapedEnd(row.Comment));
      continue;
    }
    lines.push_back(MyListLine(row.AID, CatalogueRecord(queries, row.AID)));
  }
  return lines;
}

}  // namespace zemlato
