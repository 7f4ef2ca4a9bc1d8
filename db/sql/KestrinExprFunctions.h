// The scalar function nodes: string functions and concatenation, CAST, the
// date functions (SYSDATE and its companions, TODATE, TOSTRING), blob
// literals (TOBLOB) and LASTAUTOINC.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "db/sql/KestrinExprNode.h"
#include "db/values/KestrinDateFormat.h"

namespace kestrin {

class TKestrinTableData;

// ||, UPPER, LOWER, TRIM, LTRIM, RTRIM, LENGTH, POS, SUBSTRING.  The first
// child's value is read as text (converted to bftVarchar when it is not a
// string); see each operator for nulls.
class TKestrinExprNodeStringFunction : public TKestrinExprNode {
 public:
  explicit TKestrinExprNodeStringFunction(TKestrinDataOperator op) : TKestrinExprNode(op) {}
  // 30131 "Unknown operator: '%s'"; 30016 "Value is Null" for a null
  // SUBSTRING start or count.
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override;
  int32_t GetDataSize() override;

 private:
  // The text value of child `i` (null when null), in `value`.
  const TKestrinVariant& TextOf(size_t i);
  TKestrinVariant text_;
};

// CAST(x AS type): the child's value cast to the storage type of Target.
class TKestrinExprNodeCast : public TKestrinExprNode {
 public:
  explicit TKestrinExprNodeCast(TKestrinAdvancedFieldType target)
      : TKestrinExprNode(doCAST), Target(target) {}
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override { return Target; }
  int32_t GetDataSize() override;

  TKestrinAdvancedFieldType Target;
};

// SYSDATE, CURRENT_DATE, CURRENT_TIME (no children); TODATE(text, format)
// and TOSTRING(value, format) with a formatter built from the format.
class TKestrinExprNodeDateFunction : public TKestrinExprNode {
 public:
  TKestrinExprNodeDateFunction(TKestrinDataOperator op, const std::string& format);
  // 30130 "Unknown operator: '%s'"; the formatter's errors pass through.
  const TKestrinVariant& GetDataValue() override;
  // 30287 for an unknown operator.
  TKestrinAdvancedFieldType GetDataType() override;
  int32_t GetDataSize() override;

 private:
  std::optional<TDateFormater> formater_;
};

// TOBLOB('text' [, HEX | MIME64]): the bytes decoded at parse time.
class TKestrinExprNodeBLOBFunction : public TKestrinExprNode {
 public:
  TKestrinExprNodeBLOBFunction() : TKestrinExprNode(doTOBLOB) {}
  const TKestrinVariant& GetDataValue() override { return Value; }
  TKestrinAdvancedFieldType GetDataType() override { return aftBlob; }
};

enum TKestrinBLOBValueFormat : uint8_t { bvfMIME64, bvfHEX };

// The value of a TOBLOB literal: null for an empty text; 11344 "Error -
// cannot convert BLOB value \"%s\", format = %d" for a text that yields no
// bytes.
void DecodeBLOBLiteral(const std::string& text, TKestrinBLOBValueFormat format, TKestrinVariant& value);

// LASTAUTOINC(table, field): the session's last autoincrement value of the
// field, as a 64-bit integer.
class TKestrinExprNodeSystem : public TKestrinExprNode {
 public:
  // Finds the table through `session` and the field in it: 10303 "Cannot
  // open table %s, InMemory = %d" without either, 30337 "Field '%s' not
  // found".
  TKestrinExprNodeSystem(TKestrinExprSession* session, std::string databaseName, std::string tableName,
                         std::string fieldName, bool inMemory);
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override { return fieldType_; }

 private:
  TKestrinExprSession* session_;
  TKestrinTableData* table_ = nullptr;
  int32_t fieldNo_ = -1;
  TKestrinAdvancedFieldType fieldType_ = aftUnknown;
};

}  // namespace kestrin
