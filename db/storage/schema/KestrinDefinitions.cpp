// Field, index, constraint and sequence definitions: copying, lookups,
// layout of record buffers, sequences, and the stream forms stored in table
// files.
#include "db/storage/schema/KestrinDefinitions.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinConverts.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"
#include "platform/Collation.h"

namespace kestrin {

namespace {

// Codes of the stream form's reads and writes, one per stored item (the
// message says which direction failed).
constexpr int32_t kDefNameLength = codes::kDefinitionsDefNameLength;
constexpr int32_t kDefName = codes::kDefinitionsDefName;
constexpr int32_t kDefObjectId = codes::kDefinitionsDefObjectId;
constexpr int32_t kFieldBaseType = codes::kDefinitionsFieldBaseType;
constexpr int32_t kFieldAdvancedType = codes::kDefinitionsFieldAdvancedType;
constexpr int32_t kFieldSize = codes::kDefinitionsFieldSize;
constexpr int32_t kFieldBlobAlgorithm = codes::kDefinitionsFieldBlobAlgorithm;
constexpr int32_t kFieldBlobMode = codes::kDefinitionsFieldBlobMode;
constexpr int32_t kFieldBlobBlockSize = codes::kDefinitionsFieldBlobBlockSize;
constexpr int32_t kFieldSequenceId = codes::kDefinitionsFieldSequenceId;
constexpr int32_t kFieldIncrement = codes::kDefinitionsFieldIncrement;
constexpr int32_t kFieldInitialValue = codes::kDefinitionsFieldInitialValue;
constexpr int32_t kFieldMinValue = codes::kDefinitionsFieldMinValue;
constexpr int32_t kFieldMaxValue = codes::kDefinitionsFieldMaxValue;
constexpr int32_t kFieldCycled = codes::kDefinitionsFieldCycled;
constexpr int32_t kColumnNameLength = codes::kDefinitionsColumnNameLength;
constexpr int32_t kColumnName = codes::kDefinitionsColumnName;
constexpr int32_t kColumnDescending = codes::kDefinitionsColumnDescending;
constexpr int32_t kColumnCaseInsensitive = codes::kDefinitionsColumnCaseInsensitive;
constexpr int32_t kIndexType = codes::kDefinitionsIndexType;
constexpr int32_t kIndexUnique = codes::kDefinitionsIndexUnique;
constexpr int32_t kIndexPrimary = codes::kDefinitionsIndexPrimary;
constexpr int32_t kIndexColumnCount = codes::kDefinitionsIndexColumnCount;
constexpr int32_t kIndexRootPage = codes::kDefinitionsIndexRootPage;
constexpr int32_t kConstraintObjectId = codes::kDefinitionsConstraintObjectId;
constexpr int32_t kConstraintNameLength = codes::kDefinitionsConstraintNameLength;
constexpr int32_t kConstraintName = codes::kDefinitionsConstraintName;
constexpr int32_t kConstraintColumnCount = codes::kDefinitionsConstraintColumnCount;
constexpr int32_t kConstraintColumnId = codes::kDefinitionsConstraintColumnId;
constexpr int32_t kConstraintColumnNameLength = codes::kDefinitionsConstraintColumnNameLength;
constexpr int32_t kConstraintColumnName = codes::kDefinitionsConstraintColumnName;
constexpr int32_t kConstraintDeleteAction = codes::kDefinitionsConstraintDeleteAction;
constexpr int32_t kConstraintUpdateAction = codes::kDefinitionsConstraintUpdateAction;
constexpr int32_t kConstraintMatchType = codes::kDefinitionsConstraintMatchType;
constexpr int32_t kSequenceDataType = codes::kDefinitionsSequenceDataType;
constexpr int32_t kSequenceInitialValue = codes::kDefinitionsSequenceInitialValue;
constexpr int32_t kSequenceMaxValue = codes::kDefinitionsSequenceMaxValue;
constexpr int32_t kSequenceCurrentValue = codes::kDefinitionsSequenceCurrentValue;
constexpr int32_t kSequenceIncrement = codes::kDefinitionsSequenceIncrement;
constexpr int32_t kSequenceCycled = codes::kDefinitionsSequenceCycled;
constexpr int32_t kListCount = codes::kDefinitionsListCount;
constexpr int32_t kConstraintType = codes::kDefinitionsConstraintType;

// The longest name a one-byte length can announce.
constexpr size_t kMaxShortString = 255;

// Every lookup by name in this file compares through this one function, so names it calls equal
// are one name throughout.
bool SameName(std::string_view a, std::string_view b) { return platform::CompareAnsi(a, b, true) == 0; }

// Orders names the way SameName compares them.
struct TNameLess {
  // Because it agrees with SameName, the set in TKestrinMetaObjectDefs::Assign rejects exactly the
  // names a lookup by name could not tell apart.
  bool operator()(std::string_view a, std::string_view b) const { return platform::CompareAnsi(a, b, true) < 0; }
};

// Equal length is required, and only ASCII a-z are folded to upper case: "desc" matches "DESC",
// but "DESC " does not.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// Any nonzero byte reads as true; the writers here always store 1 or 0.
bool GetBool(TKestrinStream& stream, int32_t code) { return LoadValueFromStream<uint8_t>(stream, code) != 0; }

// A name as a stream form that holds at most `limit` characters writes it:
// cut to the limit.  Every name of a definition follows this one rule.
std::string_view ShortString(const std::string& text, size_t limit = kMaxShortString) {
  // The cut counts bytes: a 300-byte name is written as its first 255.
  return std::string_view(text).substr(0, limit);
}

void PutChars(TKestrinStream& stream, std::string_view text, int32_t code) {
  SaveDataToStream(text.data(), static_cast<int64_t>(text.size()), stream, code);
}

std::string GetChars(TKestrinStream& stream, size_t length, int32_t code) {
  std::string text(length, '\0');
  LoadDataFromStream(text.data(), static_cast<int64_t>(length), stream, code);
  return text;
}

// A stored length that cannot be (outside 0..max, or disagreeing with the
// length byte of the string it announces).
[[noreturn]] void BadLength(int32_t code, int64_t length, int64_t expected) {
  throw EKestrinException(code, "Invalid length = %d. Should be = %d", length, expected);
}

// The short string with its own length byte, announced by `declared` =
// length + 1 (read already).
std::string GetAnnouncedShortString(TKestrinStream& stream, int64_t declared, int32_t code) {
  // The announced value is length + 1, so 1..256 is accepted and 0 is rejected. The length byte
  // that follows must agree; for example, declared 6 requires a length byte of 5, and then 5
  // characters are read.
  if (declared < 1 || declared > static_cast<int64_t>(kMaxShortString) + 1) BadLength(code, declared, 1);
  uint8_t length = LoadValueFromStream<uint8_t>(stream, code);
  if (length != declared - 1) BadLength(code, length, declared - 1);
  return GetChars(stream, length, code);
}

void PutAnnouncedShortString(TKestrinStream& stream, std::string_view text, int32_t code) {
  // Callers cut the text to at most 255 bytes first, so the length fits the byte.
  SaveValueToStream<uint8_t>(stream, static_cast<uint8_t>(text.size()), code);
  PutChars(stream, text, code);
}

// A count of items that follow; a negative one is damage.
int32_t ReadCount(TKestrinStream& stream, int32_t code) {
  // A negative count throws; zero means no items follow.
  int32_t count = LoadValueFromStream<int32_t>(stream, code);
  if (count < 0) throw EKestrinException(code, "Invalid item count = %d", count);
  return count;
}

// A variant of type bftUnknown serves as the null default for fields and check bounds.
std::unique_ptr<TKestrinVariant> NewNullVariant() { return std::make_unique<TKestrinVariant>(bftUnknown); }

void CopyVariant(TKestrinVariant& target, const TKestrinVariant& source) { target.Assign(source, true); }

}  // namespace

// ---------------------------------------------------------------------------
// TKestrinMetaObjectDef

void TKestrinMetaObjectDef::Assign(const TKestrinMetaObjectDef& source) {
  // Only the parts common to every definition are copied here; the subclasses' Assign methods add
  // their own fields after calling this.
  Name = source.Name;
  ObjectID = source.ObjectID;
}

void TKestrinMetaObjectDef::SaveToStream(TKestrinStream& stream) const {
  std::string_view name = ShortString(Name);
  // Layout: a length byte, that many characters, then the 32-bit object id; for example, "Orders"
  // is written as 6, the six characters, and the id.
  SaveValueToStream<uint8_t>(stream, static_cast<uint8_t>(name.size()), kDefNameLength);
  PutChars(stream, name, kDefName);
  SaveValueToStream<int32_t>(stream, ObjectID, kDefObjectId);
}

void TKestrinMetaObjectDef::LoadFromStream(TKestrinStream& stream) {
  // Every byte value is a valid length, so no range check is needed here.
  uint8_t length = LoadValueFromStream<uint8_t>(stream, kDefNameLength);
  Name = GetChars(stream, length, kDefName);
  ObjectID = LoadValueFromStream<int32_t>(stream, kDefObjectId);
}

// ---------------------------------------------------------------------------
// TKestrinFieldDef

TKestrinFieldDef::TKestrinFieldDef() : DefaultValue(NewNullVariant()) {}

TKestrinFieldDef::~TKestrinFieldDef() = default;

void TKestrinFieldDef::Assign(const TKestrinMetaObjectDef& source) {
  TKestrinMetaObjectDef::Assign(source);
  const auto* field = dynamic_cast<const TKestrinFieldDef*>(&source);
  // A source of another kind gives only its name and id; the field's own members stay unchanged.
  if (!field) return;
  BaseFieldType = field->BaseFieldType;
  AdvancedFieldType = field->AdvancedFieldType;
  Size = field->Size;
  DataSize = field->DataSize;
  MemoryDataSize = field->MemoryDataSize;
  Offset = field->Offset;
  MemoryOffset = field->MemoryOffset;
  FieldNo = field->FieldNo;
  SequenceID = field->SequenceID;
  // The default is copied into this field's own variant, so the two definitions do not share one
  // object.
  CopyVariant(*DefaultValue, *field->DefaultValue);
  BLOBCompressionAlgorithm = field->BLOBCompressionAlgorithm;
  BLOBCompressionMode = field->BLOBCompressionMode;
  BLOBBlockSize = field->BLOBBlockSize;
  Increment = field->Increment;
  InitialValue = field->InitialValue;
  MinValue = field->MinValue;
  MaxValue = field->MaxValue;
  Cycled = field->Cycled;
}

// Each Clone builds an empty object of its own class and lets the virtual Assign copy into it, so
// a clone keeps the source's full kind.
std::unique_ptr<TKestrinMetaObjectDef> TKestrinFieldDef::Clone() const {
  auto copy = std::make_unique<TKestrinFieldDef>();
  copy->Assign(*this);
  return copy;
}

void TKestrinFieldDef::SaveToStream(TKestrinStream& stream) const {
  TKestrinMetaObjectDef::SaveToStream(stream);
  SaveValueToStream<uint8_t>(stream, BaseFieldType, kFieldBaseType);
  SaveValueToStream<uint8_t>(stream, AdvancedFieldType, kFieldAdvancedType);
  SaveValueToStream<int32_t>(stream, Size, kFieldSize);
  // Exactly one tail is written, chosen first by base type and then by advanced type: blob
  // compression settings, or sequence settings for an autoinc field, or otherwise the default
  // value. A blob field never stores a default, and LoadFromStream must test in the same order.
  if (IsBLOBFieldType(BaseFieldType)) {
    SaveValueToStream<uint8_t>(stream, BLOBCompressionAlgorithm, kFieldBlobAlgorithm);
    SaveValueToStream<uint8_t>(stream, BLOBCompressionMode, kFieldBlobMode);
    SaveValueToStream<int32_t>(stream, BLOBBlockSize, kFieldBlobBlockSize);
  } else if (IsAutoincFieldType(AdvancedFieldType)) {
    SaveValueToStream<int32_t>(stream, SequenceID, kFieldSequenceId);
    SaveValueToStream<int64_t>(stream, Increment, kFieldIncrement);
    SaveValueToStream<int64_t>(stream, InitialValue, kFieldInitialValue);
    SaveValueToStream<int64_t>(stream, MinValue, kFieldMinValue);
    SaveValueToStream<int64_t>(stream, MaxValue, kFieldMaxValue);
    SaveValueToStream<uint8_t>(stream, Cycled ? 1 : 0, kFieldCycled);
  } else {
    DefaultValue->SaveToStream(stream);
  }
}

void TKestrinFieldDef::LoadFromStream(TKestrinStream& stream) {
  TKestrinMetaObjectDef::LoadFromStream(stream);
  BaseFieldType = static_cast<TKestrinBaseFieldType>(LoadValueFromStream<uint8_t>(stream, kFieldBaseType));
  AdvancedFieldType = static_cast<TKestrinAdvancedFieldType>(LoadValueFromStream<uint8_t>(stream, kFieldAdvancedType));
  Size = LoadValueFromStream<int32_t>(stream, kFieldSize);
  // The default is reset before the tail is read, so blob and autoinc fields end up with a null
  // default instead of keeping an earlier one.
  DefaultValue = NewNullVariant();
  if (IsBLOBFieldType(BaseFieldType)) {
    BLOBCompressionAlgorithm =
        static_cast<TKestrinCompressionAlgorithm>(LoadValueFromStream<uint8_t>(stream, kFieldBlobAlgorithm));
    BLOBCompressionMode = LoadValueFromStream<uint8_t>(stream, kFieldBlobMode);
    BLOBBlockSize = LoadValueFromStream<int32_t>(stream, kFieldBlobBlockSize);
  } else if (IsAutoincFieldType(AdvancedFieldType)) {
    SequenceID = LoadValueFromStream<int32_t>(stream, kFieldSequenceId);
    Increment = LoadValueFromStream<int64_t>(stream, kFieldIncrement);
    InitialValue = LoadValueFromStream<int64_t>(stream, kFieldInitialValue);
    MinValue = LoadValueFromStream<int64_t>(stream, kFieldMinValue);
    MaxValue = LoadValueFromStream<int64_t>(stream, kFieldMaxValue);
    Cycled = GetBool(stream, kFieldCycled);
  } else {
    DefaultValue->LoadFromStream(stream);
  }
  // MemoryDataSize and DataSize are not stored but derived from type and Size; a size that
  // RecalcInternalSizes rejects with std::range_error is reported under the field-size code. The
  // offsets stay untouched until the list's RecalcFieldOffsets runs.
  try {
    RecalcInternalSizes();
  } catch (const std::range_error&) {
    throw EKestrinException(kFieldSize, "Invalid field size = %d", Size);
  }
}

void TKestrinFieldDef::SetFieldDefDataType(TKestrinAdvancedFieldType advancedType, int32_t size) {
  TKestrinBaseFieldType baseType = AdvancedFieldTypeToBaseFieldType(advancedType);
  // An unmapped type throws before any member changes.
  if (baseType == bftUnknown)
    throw EKestrinException(codes::kUnsupportedDeclaredType, "Unsuported data type '%s'",
                            AftToStr(advancedType));
  BaseFieldType = baseType;
  AdvancedFieldType = advancedType;
  Size = size;
  RecalcInternalSizes();
}

void TKestrinFieldDef::SetFieldDefDataType(TKestrinBaseFieldType baseType, int32_t size) {
  TKestrinAdvancedFieldType advancedType = BaseFieldTypeToAdvancedFieldType(baseType);
  if (advancedType == aftUnknown)
    throw EKestrinException(codes::kUnsupportedBaseType, "Unsuported data type '%s'", BftToStr(baseType));
  BaseFieldType = baseType;
  AdvancedFieldType = advancedType;
  Size = size;
  RecalcInternalSizes();
}

// Blob and varchar values are the only kinds stored by reference.
bool TKestrinFieldDef::IsStoredByReference() const {
  return IsBLOBFieldType(BaseFieldType) || IsVarcharFieldType(BaseFieldType);
}

void TKestrinFieldDef::RecalcInternalSizes() {
  MemoryDataSize = GetDataSizeInMemory(BaseFieldType, Size);
  // On storage a by-reference field takes 6 bytes whatever its memory size; offsets are not
  // updated here.
  DataSize = IsStoredByReference() ? 6 : MemoryDataSize;
}

// ---------------------------------------------------------------------------
// TKestrinIndexColumn and TKestrinIndexDef

void TKestrinIndexColumn::Assign(const TKestrinIndexColumn& source) { *this = source; }

void TKestrinIndexColumn::SaveToStream(TKestrinStream& stream) const {
  std::string_view name = ShortString(Name);
  SaveValueToStream<uint8_t>(stream, static_cast<uint8_t>(name.size()), kColumnNameLength);
  PutChars(stream, name, kColumnName);
  // Column layout: a name length byte, the characters, then one byte each for Descending and
  // CaseInsensitive.
  SaveValueToStream<uint8_t>(stream, Descending ? 1 : 0, kColumnDescending);
  SaveValueToStream<uint8_t>(stream, CaseInsensitive ? 1 : 0, kColumnCaseInsensitive);
}

void TKestrinIndexColumn::LoadFromStream(TKestrinStream& stream) {
  uint8_t length = LoadValueFromStream<uint8_t>(stream, kColumnNameLength);
  Name = GetChars(stream, length, kColumnName);
  Descending = GetBool(stream, kColumnDescending);
  CaseInsensitive = GetBool(stream, kColumnCaseInsensitive);
}

void TKestrinIndexDef::Assign(const TKestrinMetaObjectDef& source) {
  TKestrinMetaObjectDef::Assign(source);
  const auto* index = dynamic_cast<const TKestrinIndexDef*>(&source);
  // Assigning an index to itself stops after the common part.
  if (!index || index == this) return;
  IndexType = index->IndexType;
  Unique = index->Unique;
  Primary = index->Primary;
  RootPageNo = index->RootPageNo;
  Temporary = index->Temporary;
  // The column count is matched first, so the loop copies into existing column objects instead of
  // replacing them.
  SetColumnCount(index->GetColumnCount());
  for (int32_t i = 0; i < GetColumnCount(); ++i) columns_[i]->Assign(*index->columns_[i]);
}

std::unique_ptr<TKestrinMetaObjectDef> TKestrinIndexDef::Clone() const {
  auto copy = std::make_unique<TKestrinIndexDef>();
  copy->Assign(*this);
  return copy;
}

void TKestrinIndexDef::SetColumnCount(int32_t count) {
  // A negative count empties the list. Shrinking drops columns from the end, and growing appends
  // default columns.
  count = std::max(count, 0);
  while (GetColumnCount() > count) columns_.pop_back();
  while (GetColumnCount() < count) columns_.push_back(std::make_unique<TKestrinIndexColumn>());
}

TKestrinIndexColumn* TKestrinIndexDef::GetIndexColumn(int32_t index) const {
  // This reports a range error through std::out_of_range rather than an engine error code.
  if (index < 0 || index >= GetColumnCount()) throw std::out_of_range("index column out of range");
  return columns_[index].get();
}

int32_t TKestrinIndexDef::FindField(std::string_view name) const {
  for (int32_t i = 0; i < GetColumnCount(); ++i)
    if (SameName(columns_[i]->Name, name)) return i;
  return -1;
}

void TKestrinIndexDef::AssignByNames(const std::vector<std::string>& names,
                                     const std::vector<std::string>& sortWords,
                                     const std::vector<std::string>& caseWords) {
  // The three lists are parallel, one entry per column, and must have equal length.
  if (names.size() != sortWords.size())
    throw EKestrinException(codes::kIndexNamesSortListLength,
                            "Error - different lists length. L1 = %d, L2 = %d", names.size(),
                            sortWords.size());
  if (names.size() != caseWords.size())
    throw EKestrinException(codes::kIndexNamesCaseListLength,
                            "Error - different lists length. L1 = %d, L2 = %d", names.size(),
                            caseWords.size());
  SetColumnCount(static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    columns_[i]->Name = names[i];
    // Only "DESC" (in any case) makes a column descending, and only "NO_CASE" makes it
    // case-insensitive; any other word gives the default. For example, ("Name", "desc", "") gives
    // a descending, case-sensitive column.
    columns_[i]->Descending = SameWord(sortWords[i], "DESC");
    columns_[i]->CaseInsensitive = SameWord(caseWords[i], "NO_CASE");
  }
}

void TKestrinIndexDef::SaveToStream(TKestrinStream& stream) const {
  TKestrinMetaObjectDef::SaveToStream(stream);
  SaveValueToStream<uint8_t>(stream, IndexType, kIndexType);
  SaveValueToStream<uint8_t>(stream, Unique ? 1 : 0, kIndexUnique);
  SaveValueToStream<uint8_t>(stream, Primary ? 1 : 0, kIndexPrimary);
  // The count comes before the root page, and the columns follow; Temporary is not written because
  // temporary indexes are left out of the saved list altogether.
  SaveValueToStream<int32_t>(stream, GetColumnCount(), kIndexColumnCount);
  SaveValueToStream<int32_t>(stream, RootPageNo, kIndexRootPage);
  for (const auto& column : columns_) column->SaveToStream(stream);
}

void TKestrinIndexDef::LoadFromStream(TKestrinStream& stream) {
  TKestrinMetaObjectDef::LoadFromStream(stream);
  IndexType = static_cast<TKestrinIndexType>(LoadValueFromStream<uint8_t>(stream, kIndexType));
  Unique = GetBool(stream, kIndexUnique);
  Primary = GetBool(stream, kIndexPrimary);
  int32_t count = ReadCount(stream, kIndexColumnCount);
  RootPageNo = LoadValueFromStream<int32_t>(stream, kIndexRootPage);
  // Only non-temporary indexes are ever saved, so a loaded index is never temporary.
  Temporary = false;
  // Column by column, so that a damaged count ends at the stream's end
  // rather than in one large allocation.
  columns_.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto column = std::make_unique<TKestrinIndexColumn>();
    column->LoadFromStream(stream);
    columns_.push_back(std::move(column));
  }
}

// ---------------------------------------------------------------------------
// Constraints

void TKestrinConstraintDef::Assign(const TKestrinMetaObjectDef& source) {
  TKestrinMetaObjectDef::Assign(source);
  const auto* constraint = dynamic_cast<const TKestrinConstraintDef*>(&source);
  if (!constraint) return;
  FirstName = constraint->FirstName;
  SecondName = constraint->SecondName;
  // The three object names are copied whole, ID and text together.
  ThirdName = constraint->ThirdName;
}

void TKestrinConstraintDefNotNull::SaveToStream(TKestrinStream& stream) const {
  const TKestrinObjectName* names[] = {&FirstName, &SecondName, &ThirdName};
  TKestrinMetaObjectDef::SaveToStream(stream);
  // All three object ids are written first, then the three names, each as a length + 1 byte, a
  // length byte and the characters; for example, "FK_A" is written as 5, 4 and then the four
  // characters.
  for (const auto* name : names) SaveValueToStream<int32_t>(stream, name->ObjectID, kConstraintObjectId);
  for (const auto* name : names) {
    // The length + 1 is one byte here, so the form holds one character less.
    const std::string_view text = ShortString(name->Name, kMaxShortString - 1);
    SaveValueToStream<uint8_t>(stream, static_cast<uint8_t>(text.size() + 1), kConstraintNameLength);
    PutAnnouncedShortString(stream, text, kConstraintName);
  }
}

void TKestrinConstraintDefNotNull::LoadFromStream(TKestrinStream& stream) {
  TKestrinMetaObjectDef::LoadFromStream(stream);
  TKestrinObjectName* names[] = {&FirstName, &SecondName, &ThirdName};
  // Reading must mirror the save: ids first, then names, each checked by GetAnnouncedShortString.
  for (auto* name : names) name->ObjectID = LoadValueFromStream<int32_t>(stream, kConstraintObjectId);
  for (auto* name : names) {
    uint8_t declared = LoadValueFromStream<uint8_t>(stream, kConstraintNameLength);
    name->Name = GetAnnouncedShortString(stream, declared, kConstraintName);
  }
}

std::unique_ptr<TKestrinMetaObjectDef> TKestrinConstraintDefNotNull::Clone() const {
  auto copy = std::make_unique<TKestrinConstraintDefNotNull>();
  copy->Assign(*this);
  return copy;
}

TKestrinConstraintDefCheck::TKestrinConstraintDefCheck()
    : TKestrinConstraintDefNotNull(ctCheck), MinValue(NewNullVariant()), MaxValue(NewNullVariant()) {}

TKestrinConstraintDefCheck::~TKestrinConstraintDefCheck() = default;

void TKestrinConstraintDefCheck::Assign(const TKestrinMetaObjectDef& source) {
  TKestrinConstraintDefNotNull::Assign(source);
  const auto* check = dynamic_cast<const TKestrinConstraintDefCheck*>(&source);
  if (!check) return;
  CopyVariant(*MinValue, *check->MinValue);
  CopyVariant(*MaxValue, *check->MaxValue);
}

void TKestrinConstraintDefCheck::SaveToStream(TKestrinStream& stream) const {
  TKestrinConstraintDefNotNull::SaveToStream(stream);
  // The bounds follow the not-null layout, Min before Max.
  MinValue->SaveToStream(stream);
  MaxValue->SaveToStream(stream);
}

void TKestrinConstraintDefCheck::LoadFromStream(TKestrinStream& stream) {
  TKestrinConstraintDefNotNull::LoadFromStream(stream);
  // Fresh variants are made before loading, so nothing of an earlier value remains.
  MinValue = NewNullVariant();
  MaxValue = NewNullVariant();
  MinValue->LoadFromStream(stream);
  MaxValue->LoadFromStream(stream);
}

std::unique_ptr<TKestrinMetaObjectDef> TKestrinConstraintDefCheck::Clone() const {
  auto copy = std::make_unique<TKestrinConstraintDefCheck>();
  copy->Assign(*this);
  return copy;
}

void TKestrinConstraintDefUnique::Assign(const TKestrinMetaObjectDef& source) {
  TKestrinConstraintDef::Assign(source);
  if (const auto* unique = dynamic_cast<const TKestrinConstraintDefUnique*>(&source))
    Columns = unique->Columns;
}

void TKestrinConstraintDefUnique::SaveToStream(TKestrinStream& stream) const {
  TKestrinMetaObjectDef::SaveToStream(stream);
  const TKestrinObjectName* names[] = {&FirstName, &SecondName, &ThirdName};
  for (const auto* name : names) SaveValueToStream<int32_t>(stream, name->ObjectID, kConstraintObjectId);
  for (const auto* name : names) {
    std::string_view text = ShortString(name->Name);
    // Unlike the not-null form, the announced length here is 32-bit, so a full 255-character name
    // fits; then come the column count and, for each column, its id, its length + 1 (32-bit) and
    // the announced short string.
    SaveValueToStream<int32_t>(stream, static_cast<int32_t>(text.size() + 1), kConstraintNameLength);
    PutAnnouncedShortString(stream, text, kConstraintName);
  }
  SaveValueToStream<int32_t>(stream, static_cast<int32_t>(Columns.size()), kConstraintColumnCount);
  for (const auto& column : Columns) {
    std::string_view text = ShortString(column.Name);
    SaveValueToStream<int32_t>(stream, column.ObjectID, kConstraintColumnId);
    SaveValueToStream<int32_t>(stream, static_cast<int32_t>(text.size() + 1), kConstraintColumnNameLength);
    PutAnnouncedShortString(stream, text, kConstraintColumnName);
  }
}

void TKestrinConstraintDefUnique::LoadFromStream(TKestrinStream& stream) {
  TKestrinMetaObjectDef::LoadFromStream(stream);
  TKestrinObjectName* names[] = {&FirstName, &SecondName, &ThirdName};
  for (auto* name : names) name->ObjectID = LoadValueFromStream<int32_t>(stream, kConstraintObjectId);
  for (auto* name : names) {
    // A declared value outside 1..256, or one that disagrees with the length byte, throws with the
    // name code.
    int32_t declared = LoadValueFromStream<int32_t>(stream, kConstraintNameLength);
    name->Name = GetAnnouncedShortString(stream, declared, kConstraintName);
  }
  int32_t count = ReadCount(stream, kConstraintColumnCount);
  // Columns are rebuilt one by one after the count is read, so a damaged count fails at the
  // stream's end.
  Columns.clear();
  for (int32_t i = 0; i < count; ++i) {
    TKestrinObjectName column;
    column.ObjectID = LoadValueFromStream<int32_t>(stream, kConstraintColumnId);
    int32_t declared = LoadValueFromStream<int32_t>(stream, kConstraintColumnNameLength);
    column.Name = GetAnnouncedShortString(stream, declared, kConstraintColumnName);
    Columns.push_back(std::move(column));
  }
}

std::unique_ptr<TKestrinMetaObjectDef> TKestrinConstraintDefUnique::Clone() const {
  auto copy = std::make_unique<TKestrinConstraintDefUnique>();
  copy->Assign(*this);
  return copy;
}

std::unique_ptr<TKestrinMetaObjectDef> TKestrinConstraintDefPrimary::Clone() const {
  auto copy = std::make_unique<TKestrinConstraintDefPrimary>();
  copy->Assign(*this);
  return copy;
}

namespace {

// A name of a foreign-key constraint: length (32-bit), characters.
void PutLongName(TKestrinStream& stream, std::string_view text, int32_t lengthCode, int32_t charsCode) {
  // A foreign-key name has no separate length byte: a 32-bit length, cut to 255, followed by the
  // characters.
  text = text.substr(0, kMaxShortString);
  SaveValueToStream<int32_t>(stream, static_cast<int32_t>(text.size()), lengthCode);
  PutChars(stream, text, charsCode);
}

std::string GetLongName(TKestrinStream& stream, int32_t lengthCode, int32_t charsCode) {
  int32_t length = LoadValueFromStream<int32_t>(stream, lengthCode);
  // Lengths 0..255 are accepted; anything else throws with the length code.
  if (length < 0 || length > static_cast<int32_t>(kMaxShortString)) BadLength(lengthCode, length, 0);
  return GetChars(stream, static_cast<size_t>(length), charsCode);
}

}  // namespace

void TKestrinConstraintDefForeignKeyAction::Assign(const TKestrinMetaObjectDef& source) {
  TKestrinConstraintDef::Assign(source);
  const auto* fk = dynamic_cast<const TKestrinConstraintDefForeignKeyAction*>(&source);
  if (!fk) return;
  DeleteAction = fk->DeleteAction;
  UpdateAction = fk->UpdateAction;
  MatchType = fk->MatchType;
  Columns = fk->Columns;
}

void TKestrinConstraintDefForeignKeyAction::SaveToStream(TKestrinStream& stream) const {
  TKestrinMetaObjectDef::SaveToStream(stream);
  // Only the first two names are stored, each as name then id (the reverse of the unique form's
  // order); ThirdName is neither written nor read.
  for (const auto* name : {&FirstName, &SecondName}) {
    PutLongName(stream, name->Name, kConstraintNameLength, kConstraintName);
    SaveValueToStream<int32_t>(stream, name->ObjectID, kConstraintObjectId);
  }
  // Three action bytes follow the names, then the count and the columns, each as id then name.
  SaveValueToStream<uint8_t>(stream, DeleteAction, kConstraintDeleteAction);
  SaveValueToStream<uint8_t>(stream, UpdateAction, kConstraintUpdateAction);
  SaveValueToStream<uint8_t>(stream, MatchType, kConstraintMatchType);
  SaveValueToStream<int32_t>(stream, static_cast<int32_t>(Columns.size()), kConstraintColumnCount);
  for (const auto& column : Columns) {
    SaveValueToStream<int32_t>(stream, column.ObjectID, kConstraintColumnId);
    PutLongName(stream, column.Name, kConstraintColumnNameLength, kConstraintColumnName);
  }
}

void TKestrinConstraintDefForeignKeyAction::LoadFromStream(TKestrinStream& stream) {
  TKestrinMetaObjectDef::LoadFromStream(stream);
  for (auto* name : {&FirstName, &SecondName}) {
    name->Name = GetLongName(stream, kConstraintNameLength, kConstraintName);
    name->ObjectID = LoadValueFromStream<int32_t>(stream, kConstraintObjectId);
  }
  DeleteAction =
      static_cast<TKestrinConstraintForeignKeyAction>(LoadValueFromStream<uint8_t>(stream, kConstraintDeleteAction));
  UpdateAction =
      static_cast<TKestrinConstraintForeignKeyAction>(LoadValueFromStream<uint8_t>(stream, kConstraintUpdateAction));
  MatchType =
      static_cast<TKestrinConstraintForeignKeyMatchType>(LoadValueFromStream<uint8_t>(stream, kConstraintMatchType));
  int32_t count = ReadCount(stream, kConstraintColumnCount);
  Columns.clear();
  for (int32_t i = 0; i < count; ++i) {
    TKestrinObjectName column;
    column.ObjectID = LoadValueFromStream<int32_t>(stream, kConstraintColumnId);
    column.Name = GetLongName(stream, kConstraintColumnNameLength, kConstraintColumnName);
    Columns.push_back(std::move(column));
  }
}

std::unique_ptr<TKestrinMetaObjectDef> TKestrinConstraintDefForeignKeyAction::Clone() const {
  auto copy = std::make_unique<TKestrinConstraintDefForeignKeyAction>();
  copy->Assign(*this);
  return copy;
}

std::unique_ptr<TKestrinMetaObjectDef> TKestrinConstraintDefForeignKey::Clone() const {
  auto copy = std::make_unique<TKestrinConstraintDefForeignKey>();
  copy->Assign(*this);
  return copy;
}

std::unique_ptr<TKestrinConstraintDef> CreateConstraintDef(int32_t type) {
  // The stored type byte selects the class; any value outside the six known types throws.
  switch (type) {
    case ctPK:
      return std::make_unique<TKestrinConstraintDefPrimary>();
    case ctFK:
      return std::make_unique<TKestrinConstraintDefForeignKey>();
    case ctUnique:
      return std::make_unique<TKestrinConstraintDefUnique>();
    case ctNotNull:
      return std::make_unique<TKestrinConstraintDefNotNull>();
    case ctCheck:
      return std::make_unique<TKestrinConstraintDefCheck>();
    case ctFKAction:
      return std::make_unique<TKestrinConstraintDefForeignKeyAction>();
    default:
      throw EKestrinException(codes::kUnknownConstraintType, "Unknown Constraint Type: '%d'", type);
  }
}

// ---------------------------------------------------------------------------
// TKestrinSequenceDef

void TKestrinSequenceDef::Assign(const TKestrinMetaObjectDef& source) {
  TKestrinMetaObjectDef::Assign(source);
  const auto* sequence = dynamic_cast<const TKestrinSequenceDef*>(&source);
  if (!sequence) return;
  DataType = sequence->DataType;
  InitialValue = sequence->InitialValue;
  MaxValue = sequence->MaxValue;
  // CurrentValue is copied too, so a copy continues the sequence from the same point.
  CurrentValue = sequence->CurrentValue;
  Increment = sequence->Increment;
  Cycled = sequence->Cycled;
}

std::unique_ptr<TKestrinMetaObjectDef> TKestrinSequenceDef::Clone() const {
  auto copy = std::make_unique<TKestrinSequenceDef>();
  copy->Assign(*this);
  return copy;
}

void TKestrinSequenceDef::SaveToStream(TKestrinStream& stream) const {
  TKestrinMetaObjectDef::SaveToStream(stream);
  // Fields are written in a fixed order that LoadFromStream reads back in the same order.
  SaveValueToStream<uint8_t>(stream, DataType, kSequenceDataType);
  SaveValueToStream<int64_t>(stream, InitialValue, kSequenceInitialValue);
  SaveValueToStream<int64_t>(stream, MaxValue, kSequenceMaxValue);
  SaveValueToStream<int64_t>(stream, CurrentValue, kSequenceCurrentValue);
  SaveValueToStream<int64_t>(stream, Increment, kSequenceIncrement);
  SaveValueToStream<uint8_t>(stream, Cycled ? 1 : 0, kSequenceCycled);
}

void TKestrinSequenceDef::LoadFromStream(TKestrinStream& stream) {
  TKestrinMetaObjectDef::LoadFromStream(stream);
  DataType = LoadValueFromStream<uint8_t>(stream, kSequenceDataType);
  InitialValue = LoadValueFromStream<int64_t>(stream, kSequenceInitialValue);
  MaxValue = LoadValueFromStream<int64_t>(stream, kSequenceMaxValue);
  CurrentValue = LoadValueFromStream<int64_t>(stream, kSequenceCurrentValue);
  Increment = LoadValueFromStream<int64_t>(stream, kSequenceIncrement);
  Cycled = GetBool(stream, kSequenceCycled);
}

int64_t TKestrinSequenceDef::GetNextVal() {
  int64_t next;
  // Running past the 64-bit range counts as passing MaxValue.
  bool overflow = __builtin_add_overflow(CurrentValue, Increment, &next);
  // Only MaxValue is tested. For example, with Current 5, Increment 10 and Max 12, next is 15 >
  // 12: a cycled sequence returns InitialValue itself, and one that is not cycled throws and keeps
  // CurrentValue at 5.
  if (overflow || next > MaxValue) {
    if (!Cycled) throw EKestrinException(codes::kSequenceOverflow, "Sequence '%s' overflow", Name);
    next = InitialValue;
  }
  CurrentValue = next;
  return CurrentValue;
}

// ---------------------------------------------------------------------------
// TKestrinMetaObjectDefs

void TKestrinMetaObjectDefs::CheckIndex(int32_t index, bool allowEnd) const {
  // With allowEnd, the index may equal the count (inserting at the end); otherwise it must name an
  // existing entry. Failures throw std::out_of_range.
  if (index < 0 || index > GetCount() || (!allowEnd && index == GetCount()))
    throw std::out_of_range(std::string(ClassName()) + ": list index out of bounds (" +
                            std::to_string(index) + ")");
}

int32_t TKestrinMetaObjectDefs::GetCount() const { return static_cast<int32_t>(defs_.size()); }

int32_t TKestrinMetaObjectDefs::Add(std::unique_ptr<TKestrinMetaObjectDef> def) {
  // Add inserts at the end and returns the new entry's position.
  Insert(GetCount(), std::move(def));
  return GetCount() - 1;
}

TKestrinMetaObjectDef* TKestrinMetaObjectDefs::InternalAddCreated() {
  // Lists that load through the default LoadItem must override this; the constraint list instead
  // overrides LoadItem.
  throw EKestrinException(codes::kMethodNotOverridedClass, "The method '%s' not overrided in class '%s'",
                          "InternalAddCreated", ClassName());
}

void TKestrinMetaObjectDefs::SaveItem(const TKestrinMetaObjectDef& def, TKestrinStream& stream) const {
  def.SaveToStream(stream);
}

void TKestrinMetaObjectDefs::LoadItem(TKestrinStream& stream) {
  InternalAddCreated()->LoadFromStream(stream);
}

void TKestrinMetaObjectDefs::SaveToStream(TKestrinStream& stream) const {
  // The count covers only the entries IsSaved accepts, so it always matches the items that follow
  // it.
  int32_t count = static_cast<int32_t>(
      std::count_if(defs_.begin(), defs_.end(), [this](const auto& def) { return IsSaved(*def); }));
  SaveValueToStream<int32_t>(stream, count, kListCount);
  for (const auto& def : defs_)
    if (IsSaved(*def)) SaveItem(*def, stream);
}

void TKestrinMetaObjectDefs::LoadFromStream(TKestrinStream& stream) {
  // The list is emptied before reading, so loading replaces its contents rather than adding to
  // them.
  Clear();
  int32_t count = ReadCount(stream, kListCount);
  // One by one: a damaged count ends at the stream's end.
  for (int32_t i = 0; i < count; ++i) LoadItem(stream);
}

void TKestrinMetaObjectDefs::Assign(const TKestrinMetaObjectDefs& source) {
  // Without this check, Clear would destroy the very entries about to be copied.
  if (&source == this) return;
  Clear();
  std::set<std::string_view, TNameLess> names;
  for (const auto& def : source.defs_) {
    // Empty names are exempt from the duplicate check; two names that SameName calls equal throw.
    // The set holds views into the source's names, which outlive the loop.
    if (!def->Name.empty() && !names.insert(def->Name).second)
      throw EKestrinException(codes::kDuplicateFieldName, "Duplicate field name %s", def->Name);
    // Each entry is cloned, so the two lists share no definition.
    Add(def->Clone());
  }
}

void TKestrinMetaObjectDefs::Delete(int32_t index) {
  CheckIndex(index, false);
  defs_.erase(defs_.begin() + index);
}

void TKestrinMetaObjectDefs::Insert(int32_t index, std::unique_ptr<TKestrinMetaObjectDef> def) {
  CheckIndex(index, true);
  // Null definitions, and definitions of a kind this list does not hold, are refused before
  // anything is inserted.
  if (!def || !IsOwnKind(*def))
    throw std::invalid_argument(std::string(ClassName()) + ": definition of another kind");
  defs_.insert(defs_.begin() + index, std::move(def));
}

void TKestrinMetaObjectDefs::Move(int32_t currentIndex, int32_t newIndex) {
  CheckIndex(currentIndex, false);
  CheckIndex(newIndex, false);
  // Both indexes are checked against the count before the removal, and newIndex is the position
  // after it; for example, [A, B, C] with Move(0, 2) becomes [B, C, A].
  auto def = std::move(defs_[currentIndex]);
  defs_.erase(defs_.begin() + currentIndex);
  defs_.insert(defs_.begin() + newIndex, std::move(def));
}

void TKestrinMetaObjectDefs::Clear() { defs_.clear(); }

void TKestrinMetaObjectDefs::SetDef(int32_t index, std::unique_ptr<TKestrinMetaObjectDef> def) {
  CheckIndex(index, false);
  if (!def || !IsOwnKind(*def))
    throw std::invalid_argument(std::string(ClassName()) + ": definition of another kind");
  // The replaced definition is destroyed.
  defs_[index] = std::move(def);
}

int32_t TKestrinMetaObjectDefs::GetDefNumberByName(std::string_view name) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (SameName(defs_[i]->Name, name)) return i;
  return -1;
}

TKestrinMetaObjectDef* TKestrinMetaObjectDefs::GetDefByName(std::string_view name) const {
  int32_t i = GetDefNumberByName(name);
  return i < 0 ? nullptr : defs_[i].get();
}

int32_t TKestrinMetaObjectDefs::GetDefNumberByObjectId(int32_t objectId) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (defs_[i]->ObjectID == objectId) return i;
  return -1;
}

TKestrinMetaObjectDef* TKestrinMetaObjectDefs::GetDefByObjectId(int32_t objectId) const {
  int32_t i = GetDefNumberByObjectId(objectId);
  return i < 0 ? nullptr : defs_[i].get();
}

// ---------------------------------------------------------------------------
// TKestrinFieldDefs

TKestrinFieldDef* TKestrinFieldDefs::InternalAddCreated() {
  auto def = std::make_unique<TKestrinFieldDef>();
  TKestrinFieldDef* raw = def.get();
  // This appends to defs_ directly, without Insert's checks; the new entry is a field definition
  // anyway.
  defs_.push_back(std::move(def));
  return raw;
}

bool TKestrinFieldDefs::IsOwnKind(const TKestrinMetaObjectDef& def) const {
  return dynamic_cast<const TKestrinFieldDef*>(&def) != nullptr;
}

void TKestrinFieldDefs::RecalcFieldOffsets() {
  // Field values start after the null-flag bytes. For example, three fields with memory sizes 4,
  // 11, 8 and stored sizes 4, 6, 8 give memory offsets 1, 5, 16 and stored offsets 1, 5, 11. This
  // must be run again after any size change or reorder.
  const int64_t nullFlags = (GetCount() + 7) / 8;
  int64_t offset = nullFlags;
  int64_t memoryOffset = nullFlags;
  // The three flags are rebuilt from scratch on every run, so removing the last autoinc field
  // clears HasAutoincFields.
  HasBLOBOrVarcharFields = false;
  HasAutoincFields = false;
  HasDefaultValues = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    TKestrinFieldDef* field = GetFieldDef(i);
    field->Offset = static_cast<int32_t>(offset);
    field->MemoryOffset = static_cast<int32_t>(memoryOffset);
    offset += field->DataSize;
    memoryOffset += field->MemoryDataSize;
    // A record must stay addressable with 32-bit offsets.
    if (offset > INT32_MAX || memoryOffset > INT32_MAX) throw ERangeError();
    HasBLOBOrVarcharFields = HasBLOBOrVarcharFields || field->IsStoredByReference();
    HasAutoincFields = HasAutoincFields || IsAutoincFieldType(field->AdvancedFieldType);
    HasDefaultValues = HasDefaultValues || !field->DefaultValue->GetIsNull();
  }
}

int32_t TKestrinFieldDefs::GetMemoryRecordBufferSize() const {
  // This gives the same total as RecalcFieldOffsets' final memory offset without needing it to
  // have run; the example above gives 1 + 4 + 11 + 8 = 24.
  int64_t size = (GetCount() + 7) / 8;
  for (int32_t i = 0; i < GetCount(); ++i) size += GetFieldDef(i)->MemoryDataSize;
  if (size > INT32_MAX) throw ERangeError();
  return static_cast<int32_t>(size);
}

// ---------------------------------------------------------------------------
// TKestrinIndexDefs

TKestrinIndexDef* TKestrinIndexDefs::InternalAddCreated() {
  auto def = std::make_unique<TKestrinIndexDef>();
  TKestrinIndexDef* raw = def.get();
  defs_.push_back(std::move(def));
  return raw;
}

void TKestrinIndexDefs::SetIndexDef(int32_t index, std::unique_ptr<TKestrinIndexDef> def) {
  // This goes through SetDef, so the index and kind checks still apply.
  SetDef(index, std::move(def));
}

bool TKestrinIndexDefs::IsOwnKind(const TKestrinMetaObjectDef& def) const {
  return dynamic_cast<const TKestrinIndexDef*>(&def) != nullptr;
}

bool TKestrinIndexDefs::IsSaved(const TKestrinMetaObjectDef& def) const {
  // The list admits only index definitions, so the cast holds for every entry.
  return !static_cast<const TKestrinIndexDef&>(def).Temporary;
}

TKestrinIndexDef* TKestrinIndexDefs::FindPrimaryIndex() const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetIndexDef(i)->Primary) return GetIndexDef(i);
  return nullptr;
}

int32_t TKestrinIndexDefs::FindIndex(const std::vector<std::string>& names,
                                     const std::vector<std::string>& sortWords,
                                     const std::vector<std::string>& caseWords) const {
  if (names.size() != sortWords.size())
    throw EKestrinException(codes::kFindIndexSortListLength,
                            "Error - different lists length. L1 = %d, L2 = %d", names.size(),
                            sortWords.size());
  if (names.size() != caseWords.size())
    throw EKestrinException(codes::kFindIndexCaseListLength,
                            "Error - different lists length. L1 = %d, L2 = %d", names.size(),
                            caseWords.size());
  for (int32_t i = 0; i < GetCount(); ++i) {
    const TKestrinIndexDef* index = GetIndexDef(i);
    // The names must match a prefix of the index's columns, so an index with more columns than
    // names can still fit.
    if (index->GetColumnCount() < static_cast<int32_t>(names.size())) continue;
    bool fits = true;
    for (size_t c = 0; c < names.size() && fits; ++c) {
      const TKestrinIndexColumn* column = index->GetIndexColumn(static_cast<int32_t>(c));
      // "ASC" demands an ascending column and "DESC" a descending one, while "CASE" and "NO_CASE"
      // demand case-sensitive and case-insensitive columns; any other word accepts either. For
      // example, ["A"], [""], ["NO_CASE"] fits an index on (A descending case-insensitive, B).
      fits = SameName(column->Name, names[c]) && !(SameWord(sortWords[c], "ASC") && column->Descending) &&
             !(SameWord(sortWords[c], "DESC") && !column->Descending) &&
             !(SameWord(caseWords[c], "CASE") && column->CaseInsensitive) &&
             !(SameWord(caseWords[c], "NO_CASE") && !column->CaseInsensitive);
    }
    // The result is the index's ObjectID, not its position in the list; -1 means no index fits.
    if (fits) return index->ObjectID;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// TKestrinConstraintDefs

bool TKestrinConstraintDefs::IsOwnKind(const TKestrinMetaObjectDef& def) const {
  // Every constraint class is accepted, since each derives from TKestrinConstraintDef.
  return dynamic_cast<const TKestrinConstraintDef*>(&def) != nullptr;
}

namespace {

template <typename T>
T* AddConstraint(TKestrinConstraintDefs& list) {
  auto def = std::make_unique<T>();
  T* raw = def.get();
  // Add checks the kind; the returned pointer is owned by the list.
  list.Add(std::move(def));
  return raw;
}

}  // namespace

TKestrinConstraintDefPrimary* TKestrinConstraintDefs::AddPK() {
  return AddConstraint<TKestrinConstraintDefPrimary>(*this);
}
TKestrinConstraintDefForeignKey* TKestrinConstraintDefs::AddFK() {
  return AddConstraint<TKestrinConstraintDefForeignKey>(*this);
}
TKestrinConstraintDefUnique* TKestrinConstraintDefs::AddUnique() {
  return AddConstraint<TKestrinConstraintDefUnique>(*this);
}
TKestrinConstraintDefNotNull* TKestrinConstraintDefs::AddNotNull() {
  return AddConstraint<TKestrinConstraintDefNotNull>(*this);
}
TKestrinConstraintDefCheck* TKestrinConstraintDefs::AddCheck() {
  return AddConstraint<TKestrinConstraintDefCheck>(*this);
}
TKestrinConstraintDefForeignKeyAction* TKestrinConstraintDefs::AddFKAction() {
  return AddConstraint<TKestrinConstraintDefForeignKeyAction>(*this);
}

TKestrinConstraintDefUnique* AddConstraintForIndex(const TKestrinIndexDef& indexDef,
                                                   TKestrinConstraintDefs& constraintDefs) {
  TKestrinConstraintDefUnique* constraint = nullptr;
  // Primary takes precedence over Unique; an index that is neither adds nothing and returns
  // nullptr.
  if (indexDef.Primary)
    constraint = constraintDefs.AddPK();
  else if (indexDef.Unique)
    constraint = constraintDefs.AddUnique();
  else
    return nullptr;
  constraint->Name = indexDef.Name;
  // ThirdName records the index's name and id, and the columns carry only names, with id -1.
  constraint->ThirdName = TKestrinObjectName{indexDef.Name, indexDef.ObjectID};
  for (int32_t c = 0; c < indexDef.GetColumnCount(); ++c)
    constraint->Columns.push_back(TKestrinObjectName{indexDef.GetIndexColumn(c)->Name, -1});
  return constraint;
}

bool TKestrinConstraintDefs::HasKind(TKestrinConstraintType type) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetConstraintDef(i)->ConstraintType == type) return true;
  return false;
}

bool TKestrinConstraintDefs::GetForeignKeysActionsUpdateExists() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const auto* def = GetConstraintDef(i);
    // Only foreign-key action constraints count, and only when their update action is something
    // other than cfkaNoAction.
    if (def->ConstraintType == ctFKAction &&
        static_cast<const TKestrinConstraintDefForeignKeyAction*>(def)->UpdateAction != cfkaNoAction)
      return true;
  }
  return false;
}

bool TKestrinConstraintDefs::GetForeignKeysActionsDeleteExists() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const auto* def = GetConstraintDef(i);
    // This mirrors the update check, but tests the delete action.
    if (def->ConstraintType == ctFKAction &&
        static_cast<const TKestrinConstraintDefForeignKeyAction*>(def)->DeleteAction != cfkaNoAction)
      return true;
  }
  return false;
}

void TKestrinConstraintDefs::SaveItem(const TKestrinMetaObjectDef& def, TKestrinStream& stream) const {
  // The type byte goes before the definition so that LoadItem can pick the class before reading.
  SaveValueToStream<uint8_t>(stream, static_cast<const TKestrinConstraintDef&>(def).ConstraintType, kConstraintType);
  def.SaveToStream(stream);
}

void TKestrinConstraintDefs::LoadItem(TKestrinStream& stream) {
  auto def = CreateConstraintDef(LoadValueFromStream<uint8_t>(stream, kConstraintType));
  // The definition is fully loaded before Add, so a failed load leaves the list unchanged.
  def->LoadFromStream(stream);
  Add(std::move(def));
}

// ---------------------------------------------------------------------------
// TKestrinSequenceDefs

TKestrinSequenceDef* TKestrinSequenceDefs::InternalAddCreated() {
  auto def = std::make_unique<TKestrinSequenceDef>();
  TKestrinSequenceDef* raw = def.get();
  defs_.push_back(std::move(def));
  return raw;
}

bool TKestrinSequenceDefs::IsOwnKind(const TKestrinMetaObjectDef& def) const {
  // Only sequence definitions pass, so Insert and SetDef refuse anything else.
  return dynamic_cast<const TKestrinSequenceDef*>(&def) != nullptr;
}

}  // namespace kestrin
