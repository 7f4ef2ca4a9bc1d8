// The one way the core lets a failure go on purpose: work that only keeps a
// view in step with another (a grid following the current row, the names
// of the current title, the colours of a row, queries opened again after a
// whole-table operation) may meet an engine error; the view then stays as
// it was and nothing is reported.  Only engine errors are let go; any
// other failure still escapes.
#pragma once

#include "kestrin/KestrinPublicTypes.h"

namespace zemlato {

// Runs `work`; true when it ran to the end, false when an engine error
// (kestrin::EKestrinException) ended it.
template <typename Work>
bool BestEffort(Work&& work) {
  try {
    work();
    return true;
  } catch (const kestrin::EKestrinException&) {
    return false;
  }
}

}  // namespace zemlato
