// The errors the platform's conversions raise, as the host's run-time
// library names them: a text that is not a number, date or time; a value
// outside its target's range; an integer overflow; a division by zero.
// Engine code lets them pass or wraps them where its own rules say so.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class EConvertError : public std::invalid_argument {
 public:
  explicit EConvertError(const std::string& message) : std::invalid_argument(message) {}
};

class ERangeError : public std::range_error {
 public:
  ERangeError() : std::range_error("Range check error") {}
};

class EIntOverflow : public std::overflow_error {
 public:
  EIntOverflow() : std::overflow_error("Integer overflow") {}
};

class EZeroDivide : public std::domain_error {
 public:
  EZeroDivide() : std::domain_error("Division by zero") {}
};

}  // namespace platform
