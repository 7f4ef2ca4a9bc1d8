// The shell's result output: JSON values by field type, and the aligned
// text table.
#include "tools/shell/ShellResult.h"

#include <cstdio>
#include <vector>

#include "db/access/KestrinDataSetBase.h"
#include "db/access/KestrinField.h"
#include "db/access/KestrinPublicTypes.h"
#include "platform/Codepage.h"
#include "platform/DateTime.h"
#include "platform/TextCase.h"

namespace kestrin::shell {

namespace {

std::string IsoDate(double value) {
  int year, month, day;
  platform::DecodeDate(value, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string IsoTime(double value) {
  int hour, minute, second, msec;
  platform::DecodeTime(value, hour, minute, second, msec);
  char text[16];
  if (msec)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, msec);
  else
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

// Characters of UTF-8 text, for padding columns.
size_t DisplayWidth(const std::string& utf8) {
  size_t width = 0;
  for (unsigned char c : utf8) width += (c & 0xC0) != 0x80;
  return width;
}

std::string CellText(const TKestrinField& field) {
  if (field.IsNull()) return "NULL";
  nlohmann::json value = FieldJson(field);
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

std::string FieldTypeName(TFieldType type) {
  try {
    const TKestrinAdvancedFieldType advanced = FieldTypeToKestrinAdvFieldType(type);
    for (const TKestrinFieldTypeDesc& desc : KestrinFieldTypes)
      if (desc.AdvancedFieldType == advanced) return platform::AnsiUpperCase(desc.Name);
  } catch (const std::exception&) {
    // A host type the engine has no column type for.
  }
  return "UNKNOWN";
}

nlohmann::json FieldJson(const TKestrinField& field) {
  if (field.IsNull()) return nullptr;
  switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return field.AsLargeInt();
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return field.AsFloat();
    case ftBoolean:
      return field.AsBoolean();
    case ftDate:
      return IsoDate(field.AsDateTime());
    case ftTime:
      return IsoTime(field.AsDateTime());
    case ftDateTime:
      return IsoDate(field.AsDateTime()) + "T" + IsoTime(field.AsDateTime());
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary: {
      std::string bytes = field.AsString();
      return KestrinBinaryToMIME64(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    default:
      return platform::Win1251ToUtf8(field.AsString());
  }
}

nlohmann::json ResultJson(TKestrinDataSetBase& dataSet) {
  nlohmann::json columns = nlohmann::json::array();
  for (int32_t i = 0; i < dataSet.FieldCount(); ++i) {
    const TKestrinField& field = dataSet.Fields(i);
    columns.push_back({{"name", platform::Win1251ToUtf8(field.FieldName())}, {"type", FieldTypeName(field.DataType())}});
  }
  nlohmann::json rows = nlohmann::json::array();
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    nlohmann::json row = nlohmann::json::array();
    for (int32_t i = 0; i < dataSet.FieldCount(); ++i) row.push_back(FieldJson(dataSet.Fields(i)));
    rows.push_back(std::move(row));
  }
  return {{"columns", std::move(columns)}, {"rows", std::move(rows)}};
}

void PrintResultTable(TKestrinDataSetBase& dataSet, std::ostream& out) {
  const size_t count = static_cast<size_t>(dataSet.FieldCount());
  std::vector<std::vector<std::string>> lines(1);
  for (size_t i = 0; i < count; ++i)
    lines[0].push_back(platform::Win1251ToUtf8(dataSet.Fields(static_cast<int32_t>(i)).FieldName()));
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    lines.emplace_back();
    for (size_t i = 0; i < count; ++i) lines.back().push_back(CellText(dataSet.Fields(static_cast<int32_t>(i))));
  }
  std::vector<size_t> widths(count, 0);
  for (const auto& line : lines)
    for (size_t i = 0; i < count; ++i) widths[i] = std::max(widths[i], DisplayWidth(line[i]));
  auto print = [&](const std::vector<std::string>& line) {
    for (size_t i = 0; i < count; ++i) {
      out << (i ? " | " : "") << line[i];
      if (i + 1 < count) out << std::string(widths[i] - DisplayWidth(line[i]), ' ');
    }
    out << '\n';
  };
  print(lines[0]);
  for (size_t i = 0; i < count; ++i) out << (i ? "-+-" : "") << std::string(widths[i], '-');
  out << '\n';
  for (size_t n = 1; n < lines.size(); ++n) print(lines[n]);
}

}  // namespace kestrin::shell
