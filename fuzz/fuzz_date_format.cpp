// Parses arbitrary templates and reads arbitrary texts with them: the
// first line of the input is the template, the rest the text.  Errors are
// expected; crashes, hangs and overruns are not.  A date that reads must
// also write.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "db/values/KestrinDateFormat.h"
#include "db/values/KestrinException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t newline = input.find('\n');
  std::string_view format = input.substr(0, newline);
  std::string_view text = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  kestrin::TDateFormater formater(format);
  formater.GetStringMaxSize();
  formater.DebugGetTotenList();
  try {
    double value = formater.ToDate(text);
    formater.ToString(value);
  } catch (const kestrin::EKestrinException&) {
  } catch (const std::invalid_argument&) {
  } catch (const std::range_error&) {
  } catch (const std::overflow_error&) {
  }
  return 0;
}
