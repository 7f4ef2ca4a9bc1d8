// What a B-tree index needs from the one that owns it: the table whose
// records it orders, the page manager that holds its pages, and a place to
// report that it no longer matches the records.  The table's index manager
// implements it; the B-tree sees only this, so the index code does not
// depend on the manager that opens and closes indexes.
#pragma once

#include <string>

namespace kestrin {

class TKestrinIndexDef;
class TKestrinPageManager;
class TKestrinTableData;

class TKestrinIndexHost {
 public:
  virtual ~TKestrinIndexHost() = default;
  // The table whose records the index orders.
  virtual TKestrinTableData* Table() const = 0;
  // The page manager holding the pages of the index that `def` describes
  // (the table's own one, or its temporary one for a temporary index).
  virtual TKestrinPageManager* GetPageManager(const TKestrinIndexDef& def) = 0;
  // Notes that an index of the table no longer matches its records, and
  // why; the table reports it until its indexes are rebuilt.
  virtual void MarkNeedsRepair(const std::string& reason) = 0;
};

}  // namespace kestrin
