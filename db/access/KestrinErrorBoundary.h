// The access layer's error boundary: what a component's public operation
// lets out is always an EKestrinException.  Platform and standard errors
// raised below (a range check, an integer overflow, a conversion, a
// failed allocation) become an EKestrinException with the same message
// text and the code KestrinErrorFromForeign gives them; engine errors pass
// as they are.  This is the one place where that translation happens:
// components wrap their public operations in KestrinBoundary.
#pragma once

#include <utility>

#include "db/values/KestrinException.h"

namespace kestrin {

// Rethrows the exception being handled: an EKestrinException (and its
// kinds) unchanged, any other std::exception as KestrinErrorFromForeign
// makes it; anything else unchanged.  Call only inside a catch.
[[noreturn]] void RethrowAsKestrinException();

// Runs `operation` and returns its result, translating what escapes it.
template <typename F>
decltype(auto) KestrinBoundary(F&& operation) {
  try {
    return std::forward<F>(operation)();
  } catch (...) {
    RethrowAsKestrinException();
  }
}

}  // namespace kestrin
