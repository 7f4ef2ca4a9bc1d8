// Field and index definitions as a dataset declares them: a field has a
// name, a host field type (TFieldType), a size and a required flag; an
// index has a name, its fields as a ";"-separated list, the fields that are
// descending or case-insensitive, and options.  The table component keeps
// its declared structure in these and converts them to the engine's
// definitions when it creates or opens its table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/values/KestrinTypes.h"

namespace kestrin {

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int32_t Size = 0;
  bool Required = false;
};

// Field definitions in declaration order; names are compared ignoring case.
class TFieldDefs {
 public:
  // Appends a definition; a name already present raises the plain error
  // "Duplicate field name '%s'".
  TFieldDef& Add(const std::string& name, TFieldType type, int32_t size = 0, bool required = false);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TFieldDef& operator[](int32_t i) { return items_[i]; }
  const TFieldDef& operator[](int32_t i) const { return items_[i]; }
  // Position of the definition named `name`, or -1.
  int32_t IndexOf(const std::string& name) const;
  // The definition named `name`, or null.
  const TFieldDef* Find(const std::string& name) const;
  void Clear() { items_.clear(); }
  bool Empty() const { return items_.empty(); }

 private:
  std::vector<TFieldDef> items_;
};

enum TIndexOption : uint8_t {
  ixPrimary = 1,
  ixUnique = 2,
  ixDescending = 4,
  ixCaseInsensitive = 8,
  ixExpression = 16,
  ixNonMaintained = 32,
};
// A set of TIndexOption bits.
using TIndexOptions = uint8_t;

struct TIndexDef {
  std::string Name;
  std::string Fields;        // "A;B"
  std::string DescFields;    // the descending ones among Fields
  std::string CaseInsFields; // the case-insensitive ones among Fields
  TIndexOptions Options = 0;

  bool Has(TIndexOption option) const { return (Options & option) != 0; }
};

// Index definitions in declaration order; names are compared ignoring case.
class TIndexDefs {
 public:
  TIndexDef& Add(const std::string& name, const std::string& fields, TIndexOptions options);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TIndexDef& operator[](int32_t i) { return items_[i]; }
  const TIndexDef& operator[](int32_t i) const { return items_[i]; }
  int32_t IndexOf(const std::string& name) const;
  const TIndexDef* Find(const std::string& name) const;
  // The first index whose leading fields are `fields` (";"-separated, names
  // ignoring case) and, with `caseInsensitive`, that is case-insensitive;
  // null when none.
  const TIndexDef* GetIndexForFields(const std::string& fields, bool caseInsensitive) const;
  void Clear() { items_.clear(); }
  bool Empty() const { return items_.empty(); }

 private:
  std::vector<TIndexDef> items_;
};

// Splits a list of names at "," and ";" into its names (blanks around a
// name are dropped, empty names skipped).
std::vector<std::string> GetNamesList(const std::string& text);

// Case-insensitive name comparison of the component layer.
bool SameName(const std::string& a, const std::string& b);

}  // namespace kestrin
