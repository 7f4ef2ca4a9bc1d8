// Lookup and splitting for the dataset's field and index definitions.
#include "kestrin/KestrinHostDefs.h"

#include "db/access/KestrinDatabaseError.h"
#include "platform/Collation.h"
#include "platform/TrimBlanks.h"

namespace kestrin {

// Two names match when the platform's ANSI comparison, called with its third argument true,
// reports them equal; the header calls this the case-insensitive comparison of the component
// layer.
bool SameName(const std::string& a, const std::string& b) { return platform::CompareAnsi(a, b, true) == 0; }

// Characters are collected into `current` until a ',' or ';'. Then `flush` trims the blanks and
// drops the name if it is empty, so "A; ;B," gives {"A", "B"}.
std::vector<std::string> GetNamesList(const std::string& text) {
  std::vector<std::string> names;
  std::string current;
  auto flush = [&] {
    const std::string_view name = platform::TrimBlanks(current);
    if (!name.empty()) names.push_back(std::string(name));
    current.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';')
      flush();
    else
      current += c;
  }
  // The text after the last separator is a name too; without this call "A;B" would give only
  // {"A"}.
  flush();
  return names;
}

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType type, int32_t size, bool required) {
  // The duplicate check runs before the push, so a rejected name leaves the list unchanged.
  if (IndexOf(name) >= 0) throw EKestrinDatabaseError(SDuplicateFieldName, name);
  items_.push_back(TFieldDef{name, type, size, required});
  // The reference points into the vector, and a later Add that grows the vector can invalidate it.
  return items_.back();
}

// Unlike field names, index names are not checked for duplicates here.
TIndexDef& TIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options) {
  TIndexDef def;
  def.Name = name;
  def.Fields = fields;
  def.Options = options;
  items_.push_back(std::move(def));
  return items_.back();
}

const TIndexDef* TIndexDefs::GetIndexForFields(const std::string& fields, bool caseInsensitive) const {
  std::vector<std::string> wanted = GetNamesList(fields);
  // An empty or blank-only request matches no index.
  if (wanted.empty()) return nullptr;
  for (const TIndexDef& def : items_) {
    if (caseInsensitive && !def.Has(ixCaseInsensitive)) continue;
    std::vector<std::string> have = GetNamesList(def.Fields);
    // This is a prefix match on the leading fields. For a request "a;b", an index on "A;B;C" fits,
    // because only the first two names are compared, ignoring case. An index on "B;A" or "A" does
    // not fit.
    if (have.size() < wanted.size()) continue;
    bool fits = true;
    for (size_t i = 0; i < wanted.size() && fits; ++i) fits = SameName(have[i], wanted[i]);
    if (fits) return &def;
  }
  return nullptr;
}

}  // namespace kestrin
