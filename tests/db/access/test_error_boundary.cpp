// The access layer's boundary: platform and standard errors leave as the
// engine exception with their text unchanged; engine errors pass as they are.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinErrorBoundary.h"
#include "platform/Errors.h"

namespace kestrin {
namespace {

TEST(ErrorBoundary, ForeignErrorsBecomeEngineErrorsWithTheirText) {
  struct TCase {
    std::function<void()> raise;
    std::string message;
  };
  std::vector<TCase> cases = {
      {[] { throw platform::ERangeError(); }, "Range check error"},
      {[] { throw platform::EIntOverflow(); }, "Integer overflow"},
      {[] { throw platform::EZeroDivide(); }, "Division by zero"},
      {[] { throw platform::EConvertError("'x' is not a valid integer value"); }, "'x' is not a valid integer value"},
      {[] { throw std::range_error("value out of range"); }, "value out of range"},
      {[] { throw std::runtime_error("disk gone"); }, "disk gone"},
      {[] { throw std::out_of_range("vector"); }, "vector"},
      {[] { throw std::bad_alloc(); }, std::bad_alloc().what()},
  };
  for (const TCase& c : cases) {
    try {
      KestrinBoundary(c.raise);
      ADD_FAILURE() << "nothing raised for " << c.message;
    } catch (const EKestrinException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.NativeError(), 0);
    }
  }
}

TEST(ErrorBoundary, EngineErrorsAndResultsPassUnchanged) {
  try {
    KestrinBoundary([] { throw EKestrinException(10026, "Cannot retreive record"); });
    FAIL();
  } catch (const EKestrinException& e) {
    EXPECT_EQ(e.NativeError(), 10026);
    EXPECT_STREQ(e.what(), "Cannot retreive record - Native error: 10026");
  }
  EXPECT_THROW(KestrinBoundary([] { throw EKestrinDatabaseError("Field '%s' not found", "X"); }),
               EKestrinDatabaseError);
  EXPECT_EQ(KestrinBoundary([] { return 42; }), 42);
  int value = 1;
  int& ref = KestrinBoundary([&]() -> int& { return value; });
  EXPECT_EQ(&ref, &value);
  EXPECT_THROW(KestrinBoundary([] { throw 7; }), int);
}

}  // namespace
}  // namespace kestrin
