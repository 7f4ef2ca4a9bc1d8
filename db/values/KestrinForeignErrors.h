// The one mapping of standard-library and platform errors onto engine
// errors.  Below the engine's public surface, conversions and checks raise
// the platform's own errors (a text that is not a number, a value outside
// its target's range, an integer overflow, a division by zero) and the
// standard library raises its own; the access layer's boundary turns each
// into an EKestrinException through this mapping, once, so every caller
// sees the same code for the same kind of failure.
#pragma once

#include <exception>

#include "db/values/KestrinException.h"
#include "db/values/KestrinErrorCodes.h"

namespace kestrin {

// The engine error that stands for `error`, which must not itself be an
// EKestrinException.  The message is `error.what()` unchanged (a division
// by zero reads "Division error: " and that text); the code is
//   codes::kConversionFailed      a text that does not convert (std::invalid_argument),
//   codes::kValueOutOfRange       a value out of range or an overflow (std::range_error,
//                                 std::overflow_error, std::out_of_range, std::length_error),
//   codes::kDivisionError         a division by zero (platform::EZeroDivide),
//   codes::kForeignFailure        anything else (a failed allocation, a system error ...).
EKestrinException KestrinErrorFromForeign(const std::exception& error);

}  // namespace kestrin
