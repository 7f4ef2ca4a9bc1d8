// Evaluation of the scalar function nodes.
#include "db/sql/KestrinExprFunctions.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinBinaryText.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Codepage.h"
#include "platform/DateTime.h"
#include "platform/TextCase.h"
#include "platform/TrimBlanks.h"

namespace kestrin {

namespace {

// Text with every character up to and including the space (code <= 32)
// removed from the left and / or right end.
template <typename Char>
std::basic_string<Char> Trimmed(std::basic_string_view<Char> text, bool left, bool right) {
  if (left) text = platform::TrimLeadingBlanks(text);
  if (right) text = platform::TrimTrailingBlanks(text);
  return std::basic_string<Char>(text);
}

// The characters of `text` from 1-based `start` for `count` characters
// (all the rest when count is negative); a start below 1 counts as 1.
template <typename Char>
std::basic_string<Char> Substring(const std::basic_string<Char>& text, int64_t start, int64_t count) {
  // A start of 1 or below becomes index 0, so 'abcdef' from 0 for 2 gives 'ab', just as from 1
  // does. Start 3 for 2 gives from 2 and then 'cd'.
  int64_t from = std::max<int64_t>(start, 1) - 1;
  // A start past the end returns empty text before substr is reached, so substr never sees a
  // position beyond the size, which would make it throw out_of_range.
  if (from >= static_cast<int64_t>(text.size())) return {};
  // npos asks substr for everything to the end. substr also clips a count that runs past the end,
  // so 'abcdef' from 5 for 10 gives 'ef'.
  size_t length = count < 0 ? std::basic_string<Char>::npos : static_cast<size_t>(count);
  return text.substr(static_cast<size_t>(from), length);
}

// The mapped text of a string function on one text value.
template <typename Char>
std::basic_string<Char> MapText(TKestrinDataOperator op, std::basic_string_view<Char> text);

// GetDataValue calls MapText only for UPPER, LOWER, TRIM, LTRIM and RTRIM. Each operator that is
// not a case mapping therefore reaches the default branch as one of the trims.
template <>
std::string MapText(TKestrinDataOperator op, std::string_view text) {
  switch (op) {
    case doUPPER:
      return platform::AnsiUpperCase(text);
    case doLOWER:
      return platform::AnsiLowerCase(text);
    default:
      // TRIM clears both ends, LTRIM passes a false right flag so only the left end is cleared,
      // and RTRIM passes a false left flag so only the right end is cleared.
      return Trimmed(text, op != doRTRIM, op != doLTRIM);
  }
}

// Only the case mappings go through the 8-bit code page. The trims work on the 16-bit text
// directly.
template <>
std::u16string MapText(TKestrinDataOperator op, std::u16string_view text) {
  if (op == doUPPER || op == doLOWER)  // mapped as ANSI text, as the platform's case mapping works
    return platform::Win1251ToWide(MapText<char>(op, platform::WideToWin1251(text)));
  return Trimmed(text, op != doRTRIM, op != doLTRIM);
}

}  // namespace

// ---------------------------------------------------------------------------
// String functions

const TKestrinVariant& TKestrinExprNodeStringFunction::TextOf(size_t i) {
  // The returned reference is either the child's own value or this node's text_. It stays valid
  // only until the next TextOf call or the next evaluation of that child.
  const TKestrinVariant& value = Child(i)->GetDataValue();
  // A memo's text is read as plain text, which every string operation takes.
  bool memo = IsBLOBFieldType(value.DataType());
  // A null of any type passes through unconverted. Callers test GetIsNull before reading text from
  // it.
  if ((value.IsStringDataType() && !memo) || value.GetIsNull()) return value;
  text_.Assign(value, true);
  // Memos and non-text values are copied into text_ and cast. Wide types become bftWideVarchar and
  // every other type becomes bftVarchar.
  text_.Cast(IsWideStringFieldType(value.DataType()) ? bftWideVarchar : bftVarchar);
  return text_;
}

const TKestrinVariant& TKestrinExprNodeStringFunction::GetDataValue() {
  switch (Operator) {
    case doCONCAT:
      // Value starts as a copy of the first part, so the following Add calls append onto this
      // node's value and leave the children's values untouched.
      Value.Assign(TextOf(0), true);
      for (size_t i = 1; i < Children.size(); ++i) Value.Add(TextOf(i));
      break;
    case doUPPER:
    case doLOWER:
    case doTRIM:
    case doLTRIM:
    case doRTRIM: {
      const TKestrinVariant& text = TextOf(0);
      if (text.GetIsNull()) {
        // A null input gives a null result of the same width, so UPPER(NULL) stays null instead of
        // turning into empty text.
        Value.Clear(text.IsWideStringDataType() ? bftWideVarchar : bftVarchar);
      } else if (text.IsWideStringDataType()) {
        std::u16string mapped = MapText<char16_t>(Operator, text.GetDataAsWideString());
        Value.Clear(bftWideVarchar);
        Value.SetDataAsWideString(mapped);
      } else {
        // Text already held as 8-bit characters is mapped straight from its buffer. Other non-wide
        // strings are read out first with GetDataAsString.
        std::string mapped = HoldsAnsiText(text.DataType()) ? MapText<char>(Operator, text.Data())
                                                            : MapText<char>(Operator, text.GetDataAsString());
        Value.Clear(bftVarchar);
        Value.SetDataAsString(mapped);
      }
      break;
    }
    case doLENGTH: {
      const TKestrinVariant& text = TextOf(0);
      int32_t length = 0;
      // A null text gives length 0, not null.
      if (!text.GetIsNull())
        length = static_cast<int32_t>(text.IsWideStringDataType() ? text.GetDataAsWideString().size()
                                                                  : text.GetDataAsString().size());
      Value.Clear(bftSignedInt32);
      Value.SetDataAsSignedInt32(length);
      break;
    }
    case doPOS: {
      std::u16string sub;
      const TKestrinVariant& first = TextOf(0);
      const bool subNull = first.GetIsNull();
      // The substring is copied out before TextOf(1) runs, because both calls can return the same
      // text_ member and the second call would overwrite the first one's text.
      if (!subNull) sub = first.GetDataAsWideString();
      const TKestrinVariant& text = TextOf(1);
      int32_t position = 0;
      if (!subNull && !text.GetIsNull()) {
        // An empty search text is found at index 0, so POS('', 'abc') is 1. A hit at index 2 gives
        // 3 and a miss gives 0. A null on either side also gives 0, not null.
        size_t at = text.GetDataAsWideString().find(sub);
        position = at == std::u16string::npos ? 0 : static_cast<int32_t>(at) + 1;
      }
      Value.Clear(bftSignedInt32);
      Value.SetDataAsSignedInt32(position);
      break;
    }
    case doSUBSTRING: {
      const TKestrinVariant& text = TextOf(0);
      bool wide = text.IsWideStringDataType();
      // A null text returns before the start and length children are evaluated, so a null start
      // then raises nothing.
      if (text.GetIsNull()) {
        Value.Clear(wide ? bftWideVarchar : bftVarchar);
        break;
      }
      std::u16string wideText;
      std::string ansiText;
      if (wide)
        wideText = text.GetDataAsWideString();
      else
        ansiText = text.GetDataAsString();
      const TKestrinVariant& start = Child(1)->GetDataValue();
      start.CheckDataForNull();
      int64_t from = start.GetDataAsSignedInt64();
      // A count of -1 stands for "no length given" and makes Substring take the rest of the text.
      int64_t count = -1;
      if (Children.size() > 2) {
        const TKestrinVariant& length = Child(2)->GetDataValue();
        length.CheckDataForNull();
        // A negative length given by the caller is clamped to 0, so it yields empty text. It
        // cannot collide with the -1 that means "to the end".
        count = std::max<int64_t>(length.GetDataAsSignedInt64(), 0);
      }
      if (wide) {
        Value.Clear(bftWideVarchar);
        Value.SetDataAsWideString(Substring(wideText, from, count));
      } else {
        Value.Clear(bftVarchar);
        Value.SetDataAsString(Substring(ansiText, from, count));
      }
      break;
    }
    default:
      throw EKestrinException(codes::kUnknownNumericFunction, "Unknown operator: '%s'",
                              GetOperatorName(Operator));
  }
  return Value;
}

TKestrinAdvancedFieldType TKestrinExprNodeStringFunction::GetDataType() {
  // LENGTH and POS are integers whatever their arguments are.
  if (Operator == doLENGTH || Operator == doPOS) return aftInteger;
  // Text made from a memo is a memo: it has no length to cut it to.
  size_t texts = Operator == doCONCAT ? Children.size() : 1;
  for (size_t i = 0; i < texts; ++i) {
    TKestrinAdvancedFieldType text = Child(i)->GetDataType();
    if (text == aftMemo || text == aftFormattedMemo || text == aftWideMemo) return text;
  }
  // The base rule folds all children, SUBSTRING's numeric arguments included, and throws when they
  // share no type. A non-string common type falls back to aftString.
  TKestrinAdvancedFieldType type = TKestrinExprNode::GetDataType();
  return IsStringFieldType(type) ? type : aftString;
}

int32_t TKestrinExprNodeStringFunction::GetDataSize() {
  switch (Operator) {
    case doCONCAT: {
      // A part that cannot tell its length (a number or date as text) may
      // take up to 255 characters.
      int32_t size = 0;
      for (auto& child : Children) {
        int32_t part = child->GetDataSize();
        // For example, 'ab' || 12 gives 2 for the constant text plus 255 for the number, whose
        // constant size is 0, for 257 in all.
        size += part == 0 ? 255 : part;
      }
      return size;
    }
    case doUPPER:
    case doLOWER:
    case doTRIM:
    case doLTRIM:
    case doRTRIM:
    case doSUBSTRING:
      // These results are no longer than the first text, so its size serves as an upper bound for
      // them.
      return Child(0)->GetDataSize();
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// CAST

const TKestrinVariant& TKestrinExprNodeCast::GetDataValue() {
  Value.Assign(Child(0)->GetDataValue(), true);
  // The child's value is copied first, so the cast changes only this node's Value and never the
  // child's.
  Value.Cast(AdvancedFieldTypeToBaseFieldType(Target));
  return Value;
}

int32_t TKestrinExprNodeCast::GetDataSize() {
  int32_t size = 0;
  for (auto& child : Children) {
    int32_t s = child->GetDataSize();
    // Parts are sized as in CONCAT, with a 0 size counted as 255. StringResultSize then keeps the
    // sum only when Target is a string type, so CAST(12 AS VARCHAR) reports 255 and a numeric
    // target reports 0.
    size += s == 0 ? 255 : s;
  }
  return StringResultSize(size);
}

// ---------------------------------------------------------------------------
// Date functions

TKestrinExprNodeDateFunction::TKestrinExprNodeDateFunction(TKestrinDataOperator op, const std::string& format)
    : TKestrinExprNode(op) {
  // Only TODATE and TOSTRING build a formatter. For the other operators formater_ stays empty, and
  // it is read only in the branches of those two.
  if (op == doTODATE || op == doTOSTRING) formater_.emplace(format);
}

const TKestrinVariant& TKestrinExprNodeDateFunction::GetDataValue() {
  switch (Operator) {
    case doSYSDATE:
      Value.Clear(bftDateTime);
      Value.SetDataAsTDateTime(platform::Now());
      break;
    case doCURRENT_DATE:
      Value.Clear(bftDate);
      // Now is treated as a day number with the time of day as its fraction, and floor keeps the
      // whole day.
      Value.SetDataAsTDate(std::floor(platform::Now()));
      break;
    case doCURRENT_TIME: {
      // Now is read once, so subtracting its floor leaves the time of the same instant.
      double now = platform::Now();
      Value.Clear(bftTime);
      Value.SetDataAsTTime(now - std::floor(now));
      break;
    }
    case doTODATE: {
      const TKestrinVariant& text = Child(0)->GetDataValue();
      // A null text yields a null date-time without calling the formatter.
      if (text.GetIsNull()) {
        Value.Clear(bftDateTime);
        break;
      }
      double value = formater_->ToDate(text.GetDataAsString());
      double day = std::trunc(value);
      // The kind follows the parsed number. A whole part of 0, as in 0.5, holds only a time. A
      // value with no fraction, as in 45000.0, is a date. A value like 45000.25 stays a date-time.
      if (day == 0) {
        Value.Clear(bftTime);
        Value.SetDataAsTTime(value);
      } else if (value == day) {
        Value.Clear(bftDate);
        Value.SetDataAsTDate(value);
      } else {
        Value.Clear(bftDateTime);
        Value.SetDataAsTDateTime(value);
      }
      break;
    }
    case doTOSTRING: {
      const TKestrinVariant& value = Child(0)->GetDataValue();
      if (value.GetIsNull()) {
        Value.Clear(bftVarchar);
        break;
      }
      // The child's value is read as a date-time whatever its own type, so a date or a time is
      // formatted through the same path.
      std::string text = formater_->ToString(value.GetDataAsTDateTime());
      Value.Clear(bftVarchar);
      Value.SetDataAsString(text);
      break;
    }
    default:
      throw EKestrinException(codes::kUnknownStringFunction, "Unknown operator: '%s'",
                              GetOperatorName(Operator));
  }
  return Value;
}

TKestrinAdvancedFieldType TKestrinExprNodeDateFunction::GetDataType() {
  switch (Operator) {
    case doSYSDATE:
    case doCURRENT_DATE:
    case doCURRENT_TIME:
    case doTODATE:
      // TODATE reports aftDateTime even when its value turns out to be a date or a time.
      return aftDateTime;
    case doTOSTRING:
      return aftString;
    default:
      throw EKestrinException(codes::kUnknownFunctionType, "Unknown operator: '%s'",
                              GetOperatorName(Operator));
  }
}

int32_t TKestrinExprNodeDateFunction::GetDataSize() {
  // Only TOSTRING produces text, and its size is the longest string its formatter can write.
  return Operator == doTOSTRING ? formater_->GetStringMaxSize() : 0;
}

// ---------------------------------------------------------------------------
// Blob literals

void DecodeBLOBLiteral(const std::string& text, TKestrinBLOBValueFormat format, TKestrinVariant& value) {
  // Empty text becomes a null blob without any decoding.
  if (text.empty()) {
    value.Clear(bftBlob);
    return;
  }
  // bvfHEX decodes as hexadecimal and every other format decodes as MIME64. A null buffer means
  // the text could not be decoded.
  TKestrinBufferPtr bytes(format == bvfHEX ? KestrinHEXToBinary(text) : KestrinMIME64ToBinary(text));
  if (!bytes)
    throw EKestrinException(codes::kCannotConvertBlobValue,
                            "Error - cannot convert BLOB value \"%s\", format = %d", text,
                            static_cast<int32_t>(format));
  // The buffer pointer carries no length, so the size is asked from the memory manager that
  // allocated it.
  int32_t size = MemoryManager.GetMemoryBufferSize(bytes.get());
  // Blob values are kept with a terminating zero, as text values are.
  std::vector<char> terminated(bytes.get(), bytes.get() + size);
  terminated.push_back('\0');
  // The length passed includes the added zero, so a 3-byte blob is stored as 4 bytes.
  value.SetData(terminated.data(), size + 1, bftBlob, true);
}

// ---------------------------------------------------------------------------
// LASTAUTOINC

TKestrinExprNodeSystem::TKestrinExprNodeSystem(TKestrinExprSession* session, std::string databaseName,
                                               std::string tableName, std::string fieldName, bool inMemory)
    : TKestrinExprNode(doLASTAUTOINC), session_(session) {
  // A null session leaves table_ null and raises the same "cannot open" error as a missing table,
  // so a constructed node always holds a table.
  table_ = session ? session->FindTableData(databaseName, tableName, inMemory) : nullptr;
  if (!table_)
    throw EKestrinException(codes::kCannotOpenTableInMemory, "Cannot open table %s, InMemory = %d", tableName,
                            inMemory);
  fieldNo_ = table_->FieldDefs().GetDefNumberByName(fieldName);
  if (fieldNo_ < 0)
    throw EKestrinException(codes::kFieldNotFoundInTKestrinExprNodeSystem, "Field '%s' not found", fieldName);
  // The field's type is taken once here, so GetDataType needs no lookup later.
  fieldType_ = table_->FieldDefs().GetFieldDef(fieldNo_)->AdvancedFieldType;
}

const TKestrinVariant& TKestrinExprNodeSystem::GetDataValue() {
  Value.Clear(bftSignedInt64);
  // The value is fetched from the table on every evaluation, for this session's id and sequences,
  // so it reflects inserts made after parsing. It is always stored as a 64-bit integer.
  Value.SetDataAsSignedInt64(table_->LastAutoincValue(fieldNo_, session_->GetSessionID(), session_->SessionSequences()));
  return Value;
}

}  // namespace kestrin
