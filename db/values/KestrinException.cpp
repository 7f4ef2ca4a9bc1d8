// Message building for EKestrinException, including the small printf-style
// formatter that checks each argument against its placeholder.
#include "db/values/KestrinException.h"

#include <cstdio>

namespace kestrin {

// Walks the format once, copying literal characters and taking one argument per placeholder, in
// order. For example, "%5d rows" with {42} gives "   42 rows".
bool FormatMessage(std::string_view format, const std::vector<TFormatArg>& args, std::string& out) {
  out.clear();
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    // A "%" that is the last character has no conversion letter, so the whole format is rejected.
    if (++i >= format.size()) return false;
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // Flags, width and precision, copied into a C format of our own.
    std::string directive = "%";
    while (i < format.size() && std::string_view("-+ 0#").find(format[i]) != std::string_view::npos)
      directive += format[i++];
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') directive += format[i++];
    if (i < format.size() && format[i] == '.') {
      directive += format[i++];
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') directive += format[i++];
    }
    // A directive longer than 12 characters is rejected, as is a format that ends before its
    // conversion letter. For example, "%.2" at the end fails here.
    if (i >= format.size() || directive.size() > 12) return false;
    char conv = format[i];
    // Too few arguments fails here. The argument index moves only when a placeholder takes an
    // argument, and "%%" takes none.
    if (next >= args.size()) return false;
    const TFormatArg& arg = args[next++];
    char buffer[512];
    switch (conv) {
      case 'd':
      case 'u':
      case 'x':
      case 'X': {
        const int64_t* v = std::get_if<int64_t>(&arg);
        if (!v) return false;
        // Integer arguments are always int64_t, so the "ll" modifier matches the long long passed
        // below. For example, "%5x" becomes "%5llx".
        directive += "ll";
        directive += conv == 'u' ? 'u' : conv;
        std::snprintf(buffer, sizeof buffer, directive.c_str(), static_cast<long long>(*v));
        out += buffer;
        break;
      }
      case 'f':
      case 'g':
      case 'e':
      case 'n': {
        const double* v = std::get_if<double>(&arg);
        if (!v) return false;
        // "%n" is printed as "%f", so "%.1n" formats its number exactly as "%.1f" would.
        directive += conv == 'n' ? 'f' : conv;
        std::snprintf(buffer, sizeof buffer, directive.c_str(), *v);
        out += buffer;
        break;
      }
      case 's': {
        const std::string* v = std::get_if<std::string>(&arg);
        if (!v) return false;
        // A bare "%s" appends the text directly without building a C directive. Only a "%s" with
        // flags, width or precision goes through snprintf.
        if (directive.size() == 1) {
          out += *v;
        } else {
          directive += 's';
          std::snprintf(buffer, sizeof buffer, directive.c_str(), v->c_str());
          out += buffer;
        }
        break;
      }
      default:
        return false;
    }
  }
  // Every argument must be used: {1, 2} against "%d" fails here.
  return next == args.size();
}

namespace {

// Code 42 reads "00042" under "%.5d" and "   42" under "%5d".
std::string WithCode(std::string text, const char* codeFormat, int32_t code) {
  char digits[32];
  std::snprintf(digits, sizeof digits, codeFormat, code);
  text += " - Native error: ";
  text += digits;
  return text;
}

}  // namespace

std::string FormatOrFallback(std::string_view format, const std::vector<TFormatArg>& args) {
  std::string text;
  // When formatting fails, any partly built text is replaced by the raw format.
  if (!FormatMessage(format, args, text)) text = std::string(format) + " Arguments are invalid!";
  return text;
}

EKestrinException::EKestrinException(int32_t code, std::string_view text)
    : std::runtime_error(WithCode(std::string(text), "%.5d", code)), code_(code) {}

EKestrinException::EKestrinException(int32_t code, std::string_view format, const std::vector<TFormatArg>& args,
                                     int)
    : std::runtime_error(WithCode(FormatOrFallback(format, args), "%5d", code)), code_(code) {}

}  // namespace kestrin
