// The mapping of standard-library and platform errors onto engine codes.
#include "db/values/KestrinForeignErrors.h"

#include <new>
#include <stdexcept>
#include <string>

#include "db/values/KestrinErrorCodes.h"
#include "platform/Errors.h"

namespace kestrin {

namespace {

// The checks run in order and the first match wins. Anything not listed, such as std::bad_alloc,
// falls through to kForeignFailure.
int32_t CodeOf(const std::exception& error) {
  if (dynamic_cast<const platform::EZeroDivide*>(&error)) return codes::kDivisionError;
  if (dynamic_cast<const std::invalid_argument*>(&error)) return codes::kConversionFailed;
  if (dynamic_cast<const std::range_error*>(&error) || dynamic_cast<const std::overflow_error*>(&error) ||
      dynamic_cast<const std::out_of_range*>(&error) || dynamic_cast<const std::length_error*>(&error))
    return codes::kValueOutOfRange;
  return codes::kForeignFailure;
}

}  // namespace

EKestrinException KestrinErrorFromForeign(const std::exception& error) {
  const int32_t code = CodeOf(error);
  const std::string text = error.what();
  // Only a division by zero gets a prefix. Every other error keeps what() unchanged, and
  // WithMessage adds no native-error suffix.
  return EKestrinException::WithMessage(code,
                                        code == codes::kDivisionError ? "Division error: " + text : text);
}

}  // namespace kestrin
