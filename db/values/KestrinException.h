// The engine's one exception type.  Every raising site in the engine has a
// numeric code of its own (10000-11500 storage and access, 20000-20100
// internal checks, 30000-30340 values and types) and the message always ends
// with " - Native error: " and that code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrin {

// One argument of a formatted message: an integer, a floating number or text.
using TFormatArg = std::variant<int64_t, double, std::string>;

// Formats `format` in the printf-like style of engine messages: %d %u %x
// take integers, %f %g %e %n take numbers, %s takes text, %% is a percent
// sign; flags, width and precision ("%5d", "%.5d", "%-10s", "%.2f") are
// honoured.  Returns false (and leaves `out` unspecified) when an argument
// is missing, left over, or of the wrong kind for its placeholder.
bool FormatMessage(std::string_view format, const std::vector<TFormatArg>& args, std::string& out);

// The formatted text, or, when the arguments do not fit the format, the
// format followed by " Arguments are invalid!".
std::string FormatOrFallback(std::string_view format, const std::vector<TFormatArg>& args);

class EKestrinException : public std::runtime_error {
 public:
  // Message: `text` + " - Native error: " + code with at least five digits
  // and leading zeros ("%.5d").
  EKestrinException(int32_t code, std::string_view text);

  // Message: the formatted text + " - Native error: " + code right-aligned
  // in five characters ("%5d").  When the arguments do not fit the format,
  // the format followed by " Arguments are invalid!" stands in for the text.
  template <typename... Args>
  EKestrinException(int32_t code, std::string_view format, const Args&... args)
      : EKestrinException(code, format, std::vector<TFormatArg>{ToArg(args)...}, 0) {}

  // The formatted form ("%5d" code) even when there are no arguments.
  template <typename... Args>
  static EKestrinException Formatted(int32_t code, std::string_view format, const Args&... args) {
    return EKestrinException(code, format, std::vector<TFormatArg>{ToArg(args)...}, 0);
  }

  // An error whose message is `message` exactly, without the native-error
  // suffix: the component layer's plain errors, and platform or standard
  // errors carried across the engine's boundary with their text unchanged.
  static EKestrinException WithMessage(int32_t code, const std::string& message) {
    return EKestrinException(code, message, TMessageAsIs{});
  }

  int32_t NativeError() const { return code_; }

 protected:
  struct TMessageAsIs {};
  EKestrinException(int32_t code, const std::string& message, TMessageAsIs)
      : std::runtime_error(message), code_(code) {}

  static TFormatArg ToArg(const std::string& s) { return s; }
  static TFormatArg ToArg(std::string_view s) { return std::string(s); }
  static TFormatArg ToArg(const char* s) { return std::string(s ? s : ""); }
  static TFormatArg ToArg(char c) { return std::string(1, c); }
  static TFormatArg ToArg(float d) { return static_cast<double>(d); }
  static TFormatArg ToArg(double d) { return d; }
  static TFormatArg ToArg(long double d) { return static_cast<double>(d); }
  static TFormatArg ToArg(bool b) { return static_cast<int64_t>(b); }
  template <typename T>
  static TFormatArg ToArg(T v) requires std::is_integral_v<T> || std::is_enum_v<T> {
    return static_cast<int64_t>(v);
  }

 private:
  EKestrinException(int32_t code, std::string_view format, const std::vector<TFormatArg>& args, int);

  int32_t code_;
};

}  // namespace kestrin
