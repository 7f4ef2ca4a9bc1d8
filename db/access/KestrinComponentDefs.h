// The table component's own definitions: fields with everything the
// engine can enforce or generate (required flag, default, range,
// autoincrement and blob settings) and foreign keys.  They sit between the
// dataset's field and index definitions and the engine's field, index and
// constraint definitions (see KestrinDefConversions.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/streams/KestrinBlobStream.h"
#include "db/values/KestrinTypes.h"
#include "db/values/KestrinVariant.h"
#include "kestrin/KestrinHostDefs.h"
#include "kestrin/KestrinTableOptions.h"

namespace kestrin {

TKestrinCompressionAlgorithm ConvertCompressionAlgorithmToKestrinCompressionAlgorithm(TCompressionAlgorithm a);
TCompressionAlgorithm ConvertKestrinCompressionAlgorithmToCompressionAlgorithm(TKestrinCompressionAlgorithm a);

class TKestrinAdvFieldDef {
 public:
  TKestrinAdvFieldDef() = default;
  TKestrinAdvFieldDef(std::string name, TKestrinAdvancedFieldType type, bool required, int32_t size)
      : Name(std::move(name)), DataType(type), Required(required), Size(size) {}
  TKestrinAdvFieldDef(const TKestrinAdvFieldDef&) = delete;
  TKestrinAdvFieldDef& operator=(const TKestrinAdvFieldDef&) = delete;

  // Copies every setting, the variants included.
  void Assign(const TKestrinAdvFieldDef& source);

  std::string Name;
  TKestrinAdvancedFieldType DataType = aftUnknown;
  bool Required = false;
  int32_t Size = 0;
  // Null when unset.
  TKestrinVariant DefaultValue;
  TKestrinVariant MinValue;
  TKestrinVariant MaxValue;
  // Autoincrement settings.
  int64_t Increment = 1;
  int64_t InitialValue = 0;
  int64_t AutoincMinValue = 0;
  int64_t AutoincMaxValue = INT64_MAX;
  bool Cycled = false;
  // Blob settings.
  TCompressionAlgorithm BLOBCompressionAlgorithm = caNone;
  uint8_t BLOBCompressionMode = 0;
  int32_t BLOBBlockSize = DefaultBLOBBlockSize;
};

class TKestrinAdvFieldDefs {
 public:
  TKestrinAdvFieldDefs() = default;
  TKestrinAdvFieldDefs(const TKestrinAdvFieldDefs&) = delete;
  TKestrinAdvFieldDefs& operator=(const TKestrinAdvFieldDefs&) = delete;

  TKestrinAdvFieldDef& Add(const std::string& name, TKestrinAdvancedFieldType type, bool required = false,
                           int32_t size = 0);
  // Appends a copy of `def`.
  TKestrinAdvFieldDef& AddFieldDef(const TKestrinAdvFieldDef& def);
  // By name ignoring case; 30349 "Field '%s' not found" when none.
  void DeleteFieldDef(const std::string& name);
  // By name ignoring case, or null.
  TKestrinAdvFieldDef* Find(const std::string& name) const;
  // Some field is a variable-length string.
  bool IsVarcharExists() const;
  void Clear() { items_.clear(); }
  void Assign(const TKestrinAdvFieldDefs& source);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TKestrinAdvFieldDef& operator[](int32_t i) const { return *items_[i]; }

 private:
  std::vector<std::unique_ptr<TKestrinAdvFieldDef>> items_;
};

struct TKestrinForeignKeyDef {
  std::string Name;
  TKestrinConstraintForeignKeyMatchType MatchType = cfkmtDefault;
  TKestrinConstraintForeignKeyAction DeleteAction = cfkaDefault;
  TKestrinConstraintForeignKeyAction UpdateAction = cfkaDefault;
  std::string ReferenceTableName;
  std::string Fields;  // "A;B"
};

class TKestrinForeignKeyDefs : public TNamedDefs<TKestrinForeignKeyDef> {
 public:
  TKestrinForeignKeyDef& Add(const std::string& name, const std::string& fields, const std::string& referenceTable);
  TKestrinForeignKeyDef& AddForeignKeyDef(const TKestrinForeignKeyDef& def);
  // By name ignoring case; nothing when there is none.
  void DeleteForeignKeyDef(const std::string& name) { Delete(IndexOf(name)); }
  void Assign(const TKestrinForeignKeyDefs& source) { items_ = source.items_; }
};

}  // namespace kestrin
