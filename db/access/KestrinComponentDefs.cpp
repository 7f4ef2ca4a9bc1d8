// The component-level field and foreign-key definition lists.
#include "db/access/KestrinComponentDefs.h"

#include <algorithm>

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// Converts by numeric value alone: each enumerator becomes the one with the same underlying
// number, so the two enumerations must keep their values in step.
TKestrinCompressionAlgorithm ConvertCompressionAlgorithmToKestrinCompressionAlgorithm(TCompressionAlgorithm a) {
  return static_cast<TKestrinCompressionAlgorithm>(a);
}

// The reverse cast, which relies on the same rule that both enumerations number their members
// alike.
TCompressionAlgorithm ConvertKestrinCompressionAlgorithmToCompressionAlgorithm(TKestrinCompressionAlgorithm a) {
  return static_cast<TCompressionAlgorithm>(a);
}

// The copy constructor and copy assignment are deleted, so this field-by-field copy is the only
// way to duplicate a definition; a setting left out here would keep its default in every copy made
// through AddFieldDef.
void TKestrinAdvFieldDef::Assign(const TKestrinAdvFieldDef& source) {
  Name = source.Name;
  DataType = source.DataType;
  Required = source.Required;
  Size = source.Size;
  DefaultValue.Assign(source.DefaultValue, true);
  MinValue.Assign(source.MinValue, true);
  MaxValue.Assign(source.MaxValue, true);
  Increment = source.Increment;
  InitialValue = source.InitialValue;
  AutoincMinValue = source.AutoincMinValue;
  AutoincMaxValue = source.AutoincMaxValue;
  Cycled = source.Cycled;
  BLOBCompressionAlgorithm = source.BLOBCompressionAlgorithm;
  BLOBCompressionMode = source.BLOBCompressionMode;
  BLOBBlockSize = source.BLOBBlockSize;
}

// Definitions are held through unique_ptr, so the returned reference stays valid while the vector
// grows, until that definition is deleted or the list is cleared or reassigned.
TKestrinAdvFieldDef& TKestrinAdvFieldDefs::Add(const std::string& name, TKestrinAdvancedFieldType type,
                                               bool required, int32_t size) {
  items_.push_back(std::make_unique<TKestrinAdvFieldDef>(name, type, required, size));
  return *items_.back();
}

// Default-constructs and then calls Assign, because the definition cannot be copy-constructed.
TKestrinAdvFieldDef& TKestrinAdvFieldDefs::AddFieldDef(const TKestrinAdvFieldDef& def) {
  items_.push_back(std::make_unique<TKestrinAdvFieldDef>());
  items_.back()->Assign(def);
  return *items_.back();
}

void TKestrinAdvFieldDefs::DeleteFieldDef(const std::string& name) {
  // Removes only the first definition whose name matches; any duplicates after it stay.
  auto it = std::find_if(items_.begin(), items_.end(), [&](auto& def) { return SameName(def->Name, name); });
  if (it == items_.end())
    throw EKestrinException(codes::kFieldNotFoundInDeleteFieldDef, "Field '%s' not found", name);
  items_.erase(it);
}

TKestrinAdvFieldDef* TKestrinAdvFieldDefs::Find(const std::string& name) const {
  for (auto& def : items_)
    if (SameName(def->Name, name)) return def.get();
  return nullptr;
}

bool TKestrinAdvFieldDefs::IsVarcharExists() const {
  return std::any_of(items_.begin(), items_.end(), [](auto& def) { return IsVarcharFieldType(def->DataType); });
}

void TKestrinAdvFieldDefs::Assign(const TKestrinAdvFieldDefs& source) {
  // Without this guard, clearing would destroy the source's definitions before they are copied,
  // leaving the list empty.
  if (&source == this) return;
  items_.clear();
  for (auto& def : source.items_) AddFieldDef(*def);
}

// Match type and both actions stay at their defaults; the caller sets them on the returned
// definition.
TKestrinForeignKeyDef& TKestrinForeignKeyDefs::Add(const std::string& name, const std::string& fields,
                                                   const std::string& referenceTable) {
  TKestrinForeignKeyDef def;
  def.Name = name;
  def.Fields = fields;
  def.ReferenceTableName = referenceTable;
  return AddForeignKeyDef(def);
}

TKestrinForeignKeyDef& TKestrinForeignKeyDefs::AddForeignKeyDef(const TKestrinForeignKeyDef& def) {
  items_.push_back(def);
  return items_.back();
}

}  // namespace kestrin
