// A dataset's controls disabled for a scope: its data sources hear nothing
// while the guard lives, and when the scope ends, by return or by
// exception, the controls are enabled again (which tells the sources what
// changed meanwhile).  Guards on one dataset nest as DisableControls and
// EnableControls do.
#pragma once

#include "db/storage/tables/KestrinScopeGuard.h"
#include "kestrin/KestrinDataSetBase.h"

namespace kestrin {

class TKestrinControlsDisabled {
 public:
  explicit TKestrinControlsDisabled(TKestrinDataSetBase& dataSet) : enable_(Disable(dataSet)) {}

 private:
  struct TEnable {
    TKestrinDataSetBase* dataSet;
    void operator()() const { dataSet->EnableControls(); }
  };
  static TEnable Disable(TKestrinDataSetBase& dataSet) {
    dataSet.DisableControls();
    return {&dataSet};
  }
  TKestrinOnExit<TEnable> enable_;
};

}  // namespace kestrin
