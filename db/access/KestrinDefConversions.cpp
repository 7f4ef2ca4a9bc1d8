// Converting table structures between the dataset, component and engine
// forms.
#include "db/access/KestrinDefConversions.h"

#include <algorithm>
#include <vector>

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

// Membership test by SameName; an empty list matches nothing.
bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

// Joins with ";" between names and none at the end: {"A","B"} gives "A;B", and an empty list gives
// "".
std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ";") + name;
  return text;
}

// The constraints of `kind` whose third name is the field `name`.
template <typename Visit>
void ForFieldConstraints(const TKestrinConstraintDefs& constraints, TKestrinConstraintType kind,
                         const std::string& name, Visit visit) {
  // Scans every constraint on each call, so a field can match several constraints of the same
  // kind.
  for (int32_t i = 0; i < constraints.GetCount(); ++i) {
    const TKestrinConstraintDef* def = constraints.GetConstraintDef(i);
    if (def->ConstraintType == kind && SameName(def->ThirdName.Name, name)) visit(*def);
  }
}

// True when any NOT NULL constraint names the field; a repeated constraint changes nothing.
bool IsRequired(const TKestrinConstraintDefs& constraints, const std::string& name) {
  bool required = false;
  ForFieldConstraints(constraints, ctNotNull, name, [&](const TKestrinConstraintDef&) { required = true; });
  return required;
}

// Makes the target on demand, so a field or check with no value object gets one holding a copy,
// which may be null.
void CopyVariant(const TKestrinVariant& from, std::unique_ptr<TKestrinVariant>& to) {
  if (!to) to = std::make_unique<TKestrinVariant>();
  to->Assign(from, true);
}

}  // namespace

// Lookup is by the dataset definitions' own IndexOf; -1 means absent.
int32_t FindFieldInFieldDefs(const TFieldDefs& fieldDefs, const std::string& name) { return fieldDefs.IndexOf(name); }

// Only name, type and size reach the engine form here. Required is dropped because no constraint
// list is built at this level.
void ConvertFieldDefsToKestrinFieldDefs(const TFieldDefs& fieldDefs, TKestrinFieldDefs& out) {
  out.Clear();
  for (int32_t i = 0; i < fieldDefs.Count(); ++i) {
    TKestrinFieldDef* def = out.InternalAddCreated();
    def->Name = fieldDefs[i].Name;
    def->SetFieldDefDataType(FieldTypeToKestrinAdvFieldType(fieldDefs[i].DataType), fieldDefs[i].Size);
  }
}

void ConvertFieldDefsToAdvFieldDefs(const TFieldDefs& fieldDefs, TKestrinAdvFieldDefs& out) {
  out.Clear();
  for (int32_t i = 0; i < fieldDefs.Count(); ++i) {
    const TFieldDef& def = fieldDefs[i];
    out.Add(def.Name, FieldTypeToKestrinAdvFieldType(def.DataType), def.Required, def.Size);
  }
}

void ConvertAdvFieldDefsToFieldDefs(const TKestrinAdvFieldDefs& advFieldDefs, TFieldDefs& out) {
  out.Clear();
  for (int32_t i = 0; i < advFieldDefs.Count(); ++i) {
    const TKestrinAdvFieldDef& def = advFieldDefs[i];
    out.Add(def.Name, KestrinAdvFieldTypeToFieldType(def.DataType), def.Size, def.Required);
  }
}

void ConvertAdvFieldDefsToKestrinFieldDefs(const TKestrinAdvFieldDefs& advFieldDefs, TKestrinFieldDefs& fieldDefs,
                                           const TKestrinIndexDefs& indexDefs, bool temporary,
                                           TKestrinConstraintDefs& constraintDefs) {
  // Both outputs are cleared first, so with `temporary` the constraints come back empty.
  fieldDefs.Clear();
  constraintDefs.Clear();
  for (int32_t i = 0; i < advFieldDefs.Count(); ++i) {
    const TKestrinAdvFieldDef& adv = advFieldDefs[i];
    TKestrinFieldDef* def = fieldDefs.InternalAddCreated();
    def->Name = adv.Name;
    def->SetFieldDefDataType(adv.DataType, adv.Size);
    def->Increment = adv.Increment;
    def->InitialValue = adv.InitialValue;
    def->MinValue = adv.AutoincMinValue;
    def->MaxValue = adv.AutoincMaxValue;
    def->Cycled = adv.Cycled;
    CopyVariant(adv.DefaultValue, def->DefaultValue);
    def->BLOBCompressionAlgorithm = ConvertCompressionAlgorithmToKestrinCompressionAlgorithm(adv.BLOBCompressionAlgorithm);
    def->BLOBCompressionMode = adv.BLOBCompressionMode;
    def->BLOBBlockSize = adv.BLOBBlockSize;
  }
  // Constraints are built only after every field exists, field constraints first, then the index
  // constraints.
  if (temporary) return;
  for (int32_t i = 0; i < advFieldDefs.Count(); ++i) {
    const TKestrinAdvFieldDef& adv = advFieldDefs[i];
    if (adv.Required) constraintDefs.AddNotNull()->ThirdName.Name = adv.Name;
    // One check holds both bounds; a bound that is null is copied as a null value.
    if (!adv.MinValue.GetIsNull() || !adv.MaxValue.GetIsNull()) {
      TKestrinConstraintDefCheck* check = constraintDefs.AddCheck();
      check->ThirdName.Name = adv.Name;
      CopyVariant(adv.MinValue, check->MinValue);
      CopyVariant(adv.MaxValue, check->MaxValue);
    }
  }
  // Index constraints are appended after the NOT NULL and check constraints made above.
  for (int32_t i = 0; i < indexDefs.GetCount(); ++i) AddConstraintForIndex(*indexDefs.GetIndexDef(i), constraintDefs);
}

// Required is not stored on the engine field; it is recovered from the NOT NULL constraints.
void ConvertKestrinFieldDefsToFieldDefs(const TKestrinFieldDefs& fieldDefs, const TKestrinConstraintDefs& constraintDefs,
                                        TFieldDefs& out) {
  out.Clear();
  for (int32_t i = 0; i < fieldDefs.GetCount(); ++i) {
    const TKestrinFieldDef& def = *fieldDefs.GetFieldDef(i);
    out.Add(def.Name, KestrinAdvFieldTypeToFieldType(def.AdvancedFieldType), def.Size,
            IsRequired(constraintDefs, def.Name));
  }
}

void ConvertKestrinFieldDefsToAdvFieldDefs(const TKestrinFieldDefs& fieldDefs,
                                           const TKestrinConstraintDefs& constraintDefs, TKestrinAdvFieldDefs& out) {
  out.Clear();
  for (int32_t i = 0; i < fieldDefs.GetCount(); ++i) {
    const TKestrinFieldDef& def = *fieldDefs.GetFieldDef(i);
    TKestrinAdvFieldDef& adv = out.Add(def.Name, def.AdvancedFieldType, IsRequired(constraintDefs, def.Name), def.Size);
    adv.Increment = def.Increment;
    adv.InitialValue = def.InitialValue;
    adv.AutoincMinValue = def.MinValue;
    adv.AutoincMaxValue = def.MaxValue;
    adv.Cycled = def.Cycled;
    // The component default is left as it is when the engine field has no default object.
    if (def.DefaultValue) adv.DefaultValue.Assign(*def.DefaultValue, true);
    adv.BLOBCompressionAlgorithm = ConvertKestrinCompressionAlgorithmToCompressionAlgorithm(def.BLOBCompressionAlgorithm);
    adv.BLOBCompressionMode = def.BLOBCompressionMode;
    adv.BLOBBlockSize = def.BLOBBlockSize;
    // Several checks on one field are applied in order, each overwriting only the bounds it has.
    ForFieldConstraints(constraintDefs, ctCheck, def.Name, [&](const TKestrinConstraintDef& c) {
      const auto& check = static_cast<const TKestrinConstraintDefCheck&>(c);
      if (check.MinValue) adv.MinValue.Assign(*check.MinValue, true);
      if (check.MaxValue) adv.MaxValue.Assign(*check.MaxValue, true);
    });
  }
}

void FillKestrinIndexDef(TKestrinIndexDef& def, const std::string& name, const std::string& fields,
                         const TFieldDefs& fieldDefs, const std::string& caseInsFields, const std::string& descFields,
                         TIndexOptions options) {
  // The checks come before any assignment, so a missing name or field list leaves `def` untouched.
  // A missing field (20050) is found after the name, flags and column count are set and earlier
  // columns are filled.
  if (name.empty()) throw EKestrinException(codes::kInvalidIndexName, "Invalid index name '%s'", name);
  if (fields.empty())
    throw EKestrinException(codes::kIndexDefWithoutFields, "Cannot find index field '%s'", fields);
  def.Name = name;
  // Every index built here is a B-tree.
  def.IndexType = itBTree;
  def.Unique = (options & ixUnique) != 0;
  def.Primary = (options & ixPrimary) != 0;
  std::vector<std::string> names = GetNamesList(fields);
  std::vector<std::string> descending = GetNamesList(descFields);
  std::vector<std::string> caseInsensitive = GetNamesList(caseInsFields);
  // One column per listed field name, in the listed order.
  def.SetColumnCount(static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    if (fieldDefs.IndexOf(names[i]) < 0)
      throw EKestrinException(codes::kIndexDefFieldNotFound, "Cannot find index field '%s'", names[i]);
    TKestrinIndexColumn* column = def.GetIndexColumn(static_cast<int32_t>(i));
    column->Name = names[i];
    // Example: fields A and B, descending list holding "b", no ixDescending: A ascends and B
    // descends. With ixDescending set, both columns descend whatever is listed.
    column->Descending = (options & ixDescending) != 0 || Listed(descending, names[i]);
    column->CaseInsensitive = (options & ixCaseInsensitive) != 0 || Listed(caseInsensitive, names[i]);
  }
}

void ConvertIndexDefToKestrinIndexDef(const TIndexDef& indexDef, const TFieldDefs& fieldDefs, TKestrinIndexDef& out) {
  FillKestrinIndexDef(out, indexDef.Name, indexDef.Fields, fieldDefs, indexDef.CaseInsFields, indexDef.DescFields,
                      indexDef.Options);
}

// An exception from one index stops the loop, and `out` keeps the indexes converted before it.
void ConvertIndexDefsToKestrinIndexDefs(const TIndexDefs& indexDefs, const TFieldDefs& fieldDefs,
                                        TKestrinIndexDefs& out) {
  out.Clear();
  for (int32_t i = 0; i < indexDefs.Count(); ++i)
    ConvertIndexDefToKestrinIndexDef(indexDefs[i], fieldDefs, *out.InternalAddCreated());
}

// The options carry only ixPrimary and ixUnique. Direction and case go per column into DescFields
// and CaseInsFields. Example: columns A (descending) and B give Fields "A;B", DescFields "A" and
// CaseInsFields "".
void ConvertKestrinIndexDefsToIndexDefs(const TKestrinIndexDefs& indexDefs, TIndexDefs& out) {
  out.Clear();
  for (int32_t i = 0; i < indexDefs.GetCount(); ++i) {
    const TKestrinIndexDef& def = *indexDefs.GetIndexDef(i);
    std::vector<std::string> fields, descending, caseInsensitive;
    for (int32_t c = 0; c < def.GetColumnCount(); ++c) {
      const TKestrinIndexColumn& column = *def.GetIndexColumn(c);
      fields.push_back(column.Name);
      if (column.Descending) descending.push_back(column.Name);
      if (column.CaseInsensitive) caseInsensitive.push_back(column.Name);
    }
    TIndexDef& host = out.Add(def.Name, JoinNames(fields),
                              static_cast<TIndexOptions>((def.Primary ? ixPrimary : 0) | (def.Unique ? ixUnique : 0)));
    host.DescFields = JoinNames(descending);
    host.CaseInsFields = JoinNames(caseInsensitive);
  }
}

// Not cleared: each foreign key is added after constraints already present. Every column name gets
// -1 as its second value.
void ConvertForeignKeyDefsToConstraintDefs(const TKestrinForeignKeyDefs& foreignKeyDefs,
                                           TKestrinConstraintDefs& constraintDefs) {
  for (int32_t i = 0; i < foreignKeyDefs.Count(); ++i) {
    const TKestrinForeignKeyDef& key = foreignKeyDefs[i];
    TKestrinConstraintDefForeignKey* constraint = constraintDefs.AddFK();
    constraint->Name = key.Name;
    constraint->FirstName.Name = key.ReferenceTableName;
    constraint->DeleteAction = key.DeleteAction;
    constraint->UpdateAction = key.UpdateAction;
    constraint->MatchType = key.MatchType;
    for (const std::string& field : GetNamesList(key.Fields))
      constraint->Columns.push_back(TKestrinObjectName{field, -1});
  }
}

void ConvertConstraintDefsToForeignKeyDefs(const TKestrinConstraintDefs& constraintDefs,
                                           TKestrinForeignKeyDefs& out) {
  out.Clear();
  // Only ctFK constraints are read; all other kinds are skipped.
  for (int32_t i = 0; i < constraintDefs.GetCount(); ++i) {
    const TKestrinConstraintDef* def = constraintDefs.GetConstraintDef(i);
    if (def->ConstraintType != ctFK) continue;
    const auto& constraint = static_cast<const TKestrinConstraintDefForeignKey&>(*def);
    TKestrinForeignKeyDef key;
    key.Name = constraint.Name;
    key.ReferenceTableName = constraint.FirstName.Name;
    key.DeleteAction = constraint.DeleteAction;
    key.UpdateAction = constraint.UpdateAction;
    key.MatchType = constraint.MatchType;
    std::vector<std::string> fields;
    for (const TKestrinObjectName& column : constraint.Columns) fields.push_back(column.Name);
    key.Fields = JoinNames(fields);
    out.AddForeignKeyDef(key);
  }
}

}  // namespace kestrin
