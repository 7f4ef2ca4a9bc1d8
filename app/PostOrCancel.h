// Finishing a record that a dataset is inserting or editing: fill it in and
// post it, or, when either fails, cancel it so the dataset is back to
// browsing, and let the error go on.
#pragma once

#include <exception>

#include "kestrin/KestrinDataSetBase.h"

namespace zemlato {

// `fill` sets the fields of the record `dataSet` is inserting or editing.
template <typename Fill>
void PostOrCancel(kestrin::TKestrinDataSetBase& dataSet, Fill&& fill) {
  try {
    fill();
    dataSet.Post();
  } catch (const std::exception&) {
    dataSet.Cancel();
    throw;
  }
}

}  // namespace zemlato
