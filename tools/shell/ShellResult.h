// How the SQL shell shows a query's result: the rows of an open dataset as
// an aligned text table with a header, as one JSON object
// ({"columns":[{"name":…,"type":…}],"rows":[[…],…]}) with text in UTF-8,
// numbers as numbers, null as null, dates and times in ISO 8601 and byte
// values in base64, or as CSV with the same values.  Engine text is shown
// as characters (platform/StoredText.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kestrin/KestrinPublicTypes.h"

namespace kestrin {

class TKestrinDataSetBase;
class TKestrinField;

namespace shell {

// A column type's display name in capitals ("INTEGER", "VARCHAR"…).
std::string FieldTypeName(TFieldType type);
// The current record's value of `field` as JSON.
nlohmann::json FieldJson(const TKestrinField& field);
// Every row of the open `dataSet` from its first, as the JSON object above.
nlohmann::json ResultJson(TKestrinDataSetBase& dataSet);
// `lines` (UTF-8) as a table: the first line as the header, a rule, then
// the others, columns padded to their widest value.
void PrintTable(const std::vector<std::vector<std::string>>& lines, std::ostream& out);
// Every row of the open `dataSet` as PrintTable's table of the field names
// and the rows (NULL shown for null).
void PrintResultTable(TKestrinDataSetBase& dataSet, std::ostream& out);
// Every row as CSV (tools/shell/Csv.h): a header record of the field names,
// then one record per row; null is an empty field.
void PrintResultCsv(TKestrinDataSetBase& dataSet, std::ostream& out);

}  // namespace shell
}  // namespace kestrin
