// How the SQL shell shows a query's result: the rows of an open dataset as
// an aligned text table with a header, or as one JSON object
// ({"columns":[{"name":…,"type":…}],"rows":[[…],…]}) with text in UTF-8,
// numbers as numbers, null as null, dates and times in ISO 8601 and byte
// values in base64.  Engine text is converted from its 8-bit code page.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "db/access/KestrinPublicTypes.h"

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
// Every row of the open `dataSet` as a table: a header of the field names,
// a rule, then one line per row, columns padded to their widest value
// (NULL shown for null).
void PrintResultTable(TKestrinDataSetBase& dataSet, std::ostream& out);

}  // namespace shell
}  // namespace kestrin
