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

// Case-insensitive name comparison of the component layer.
bool SameName(const std::string& a, const std::string& b);

// Definitions with a Name, in declaration order; names are compared
// ignoring case.
template <typename T>
class TNamedDefs {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  T& operator[](int32_t i) { return items_[i]; }
  const T& operator[](int32_t i) const { return items_[i]; }
  // Position of the definition named `name`, or -1.
  int32_t IndexOf(const std::string& name) const {
    for (int32_t i = 0; i < Count(); ++i)
      if (SameName(items_[i].Name, name)) return i;
    return -1;
  }
  // The definition named `name`, or null.
  const T* Find(const std::string& name) const {
    int32_t i = IndexOf(name);
    return i < 0 ? nullptr : &items_[i];
  }
  T* Find(const std::string& name) {
    int32_t i = IndexOf(name);
    return i < 0 ? nullptr : &items_[i];
  }
  void Delete(int32_t index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
  }
  void Clear() { items_.clear(); }
  bool Empty() const { return items_.empty(); }

 protected:
  std::vector<T> items_;
};

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int32_t Size = 0;
  bool Required = false;
};

class TFieldDefs : public TNamedDefs<TFieldDef> {
 public:
  // Appends a definition; a name already present raises the plain error
  // "Duplicate field name '%s'".
  TFieldDef& Add(const std::string& name, TFieldType type, int32_t size = 0, bool required = false);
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

class TIndexDefs : public TNamedDefs<TIndexDef> {
 public:
  TIndexDef& Add(const std::string& name, const std::string& fields, TIndexOptions options);
  // The first index whose leading fields are `fields` (";"-separated, names
  // ignoring case) and, with `caseInsensitive`, that is case-insensitive;
  // null when none.
  const TIndexDef* GetIndexForFields(const std::string& fields, bool caseInsensitive) const;
};

// Splits a list of names at "," and ";" into its names (blanks around a
// name are dropped, empty names skipped).
std::vector<std::string> GetNamesList(const std::string& text);

}  // namespace kestrin
