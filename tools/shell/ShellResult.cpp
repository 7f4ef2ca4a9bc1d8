// The shell's result output: JSON values by field type, and the aligned
// text table.
#include "tools/shell/ShellResult.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kestrin/KestrinDataSetBase.h"
#include "kestrin/KestrinField.h"
#include "kestrin/KestrinPublicTypes.h"
#include "platform/DateTime.h"
#include "platform/StoredText.h"
#include "platform/TextCase.h"
#include "tools/shell/Csv.h"

namespace kestrin::shell {

namespace {

std::string IsoDate(double value) {
  int year, month, day;
  platform::DecodeDate(value, year, month, day);
  char text[16];
  // DecodeDate splits the engine's date value into its parts; 16 bytes holds "YYYY-MM-DD" plus its
  // terminator.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string IsoTime(double value) {
  int hour, minute, second, msec;
  platform::DecodeTime(value, hour, minute, second, msec);
  char text[16];
  // Milliseconds are written only when they are not zero: whole seconds print as "12:30:05", and 5
  // ms prints as "12:30:05.005".
  if (msec)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, msec);
  else
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

// Characters of UTF-8 text, for padding columns.
size_t DisplayWidth(const std::string& utf8) {
  size_t width = 0;
  // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so each code point
  // counts once. "é" is 2 bytes but width 1.
  for (unsigned char c : utf8) width += (c & 0xC0) != 0x80;
  return width;
}

// A value as text: strings as they are, other values as JSON writes them.
std::string ValueText(const TKestrinField& field) {
  nlohmann::json value = FieldJson(field);
  // JSON strings come back without quotes; other values use their JSON text, so true gives "true"
  // and 3.5 gives "3.5".
  return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string CellText(const TKestrinField& field) { return field.IsNull() ? "NULL" : ValueText(field); }

}  // namespace

std::string FieldTypeName(TFieldType type) {
  // The conversion may throw for a host type with no engine column type. That case, and a type
  // with no entry in KestrinFieldTypes, both end at "UNKNOWN".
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
      // Every integer kind is read as a 64-bit integer, so JSON gets an exact integer.
      return field.AsLargeInt();
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      // Currency and BCD values are given to JSON as double.
      return field.AsFloat();
    case ftBoolean:
      return field.AsBoolean();
    case ftDate:
      return IsoDate(field.AsDateTime());
    case ftTime:
      return IsoTime(field.AsDateTime());
    case ftDateTime:
      // Date and time are joined with "T", as in "2024-01-31T08:00:00".
      return IsoDate(field.AsDateTime()) + "T" + IsoTime(field.AsDateTime());
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary: {
      // The field's raw bytes are taken through AsString and written as base64 text.
      std::string bytes = field.AsString();
      return KestrinBinaryToMIME64(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    default:
      // Any other type is taken as engine text and turned into UTF-8 characters.
      return platform::ShownUtf8(field.AsString());
  }
}

nlohmann::json ResultJson(TKestrinDataSetBase& dataSet) {
  nlohmann::json columns = nlohmann::json::array();
  for (int32_t i = 0; i < dataSet.FieldCount(); ++i) {
    const TKestrinField& field = dataSet.Fields(i);
    columns.push_back(
        {{"name", platform::ShownUtf8(field.FieldName())}, {"type", FieldTypeName(field.DataType())}});
  }
  nlohmann::json rows = nlohmann::json::array();
  // This moves the dataset's own cursor from its first row and leaves it at Eof.
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    nlohmann::json row = nlohmann::json::array();
    for (int32_t i = 0; i < dataSet.FieldCount(); ++i) row.push_back(FieldJson(dataSet.Fields(i)));
    rows.push_back(std::move(row));
  }
  return {{"columns", std::move(columns)}, {"rows", std::move(rows)}};
}

void PrintTable(const std::vector<std::vector<std::string>>& lines, std::ostream& out) {
  // No lines print nothing, not even a rule.
  if (lines.empty()) return;
  // The header fixes the column count. Cells past it are ignored, and a short line just stops
  // early.
  const size_t count = lines[0].size();
  std::vector<size_t> widths(count, 0);
  for (const auto& line : lines)
    for (size_t i = 0; i < count && i < line.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(line[i]));
  auto print = [&](const std::vector<std::string>& line) {
    for (size_t i = 0; i < count && i < line.size(); ++i) {
      out << (i ? " | " : "") << line[i];
      // The last column is not padded, so lines carry no trailing blanks. Widths 5 and 3 give "id
      // | a".
      if (i + 1 < count) out << std::string(widths[i] - DisplayWidth(line[i]), ' ');
    }
    out << '\n';
  };
  print(lines[0]);
  // Each column gets as many dashes as its width, joined by "-+-", which is as wide as the " | "
  // between cells.
  for (size_t i = 0; i < count; ++i) out << (i ? "-+-" : "") << std::string(widths[i], '-');
  out << '\n';
  for (size_t n = 1; n < lines.size(); ++n) print(lines[n]);
}

void PrintResultTable(TKestrinDataSetBase& dataSet, std::ostream& out) {
  const int32_t count = dataSet.FieldCount();
  std::vector<std::vector<std::string>> lines(1);
  for (int32_t i = 0; i < count; ++i) lines[0].push_back(platform::ShownUtf8(dataSet.Fields(i).FieldName()));
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    lines.emplace_back();
    for (int32_t i = 0; i < count; ++i) lines.back().push_back(CellText(dataSet.Fields(i)));
  }
  PrintTable(lines, out);
}

void PrintResultCsv(TKestrinDataSetBase& dataSet, std::ostream& out) {
  const int32_t count = dataSet.FieldCount();
  TCsvRecord record;
  for (int32_t i = 0; i < count; ++i) record.push_back(platform::ShownUtf8(dataSet.Fields(i).FieldName()));
  out << CsvRecord(record);
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    record.clear();
    for (int32_t i = 0; i < count; ++i) {
      const TKestrinField& field = dataSet.Fields(i);
      // Null and an empty string both become an empty field. ValueText keeps other values the same
      // as in JSON mode.
      record.push_back(field.IsNull() ? std::string() : ValueText(field));
    }
    out << CsvRecord(record);
  }
}

}  // namespace kestrin::shell
