// The access layer's boundary: platform and standard errors leave as the
// engine exception with their text unchanged and one code for each kind of
// failure; engine errors pass as they are.
#include <gtest/gtest.h>

#include <cstdint>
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

// Range, overflow and out-of-range errors share 30143, conversion errors get 30139, division by
// zero 30128, and other runtime errors and failed allocations 30404. The message equals the
// original what() exactly, without the native-error suffix that engine exceptions built directly
// carry.
TEST(ErrorBoundary, ForeignErrorsBecomeEngineErrorsWithTheirTextAndOneCodePerKind) {
  struct TCase {
    std::function<void()> raise;
    std::string message;
    int32_t code;
  };
  std::vector<TCase> cases = {
      {[] { throw platform::ERangeError(); }, "Range check error", 30143},
      {[] { throw platform::EIntOverflow(); }, "Integer overflow", 30143},
      {[] { throw std::range_error("value out of range"); }, "value out of range", 30143},
      {[] { throw std::out_of_range("vector"); }, "vector", 30143},
      {[] { throw platform::EConvertError("'x' is not a valid integer value"); },
       "'x' is not a valid integer value", 30139},
      {[] { throw platform::EZeroDivide(); }, "Division error: Division by zero", 30128},
      {[] { throw std::runtime_error("disk gone"); }, "disk gone", 30404},
      {[] { throw std::bad_alloc(); }, std::bad_alloc().what(), 30404},
  };
  for (const TCase& c : cases) {
    try {
      // KestrinBoundary runs the callable, and reaching the next line means it returned without
      // raising.
      KestrinBoundary(c.raise);
      ADD_FAILURE() << "nothing raised for " << c.message;
    } catch (const EKestrinException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.NativeError(), c.code) << c.message;
    }
  }
}

TEST(ErrorBoundary, EngineErrorsAndResultsPassUnchanged) {
  try {
    // An engine exception keeps its code and its message, including the suffix its constructor
    // adds.
    KestrinBoundary([] { throw EKestrinException(10026, "Cannot retreive record"); });
    FAIL();
  } catch (const EKestrinException& e) {
    EXPECT_EQ(e.NativeError(), 10026);
    EXPECT_STREQ(e.what(), "Cannot retreive record - Native error: 10026");
  }
  // A plain database error is rethrown as its own type, not wrapped.
  EXPECT_THROW(KestrinBoundary([] { throw EKestrinDatabaseError("Field '%s' not found", "X"); }),
               EKestrinDatabaseError);
  // Results pass through unchanged, references included: the returned reference refers to the same
  // object.
  EXPECT_EQ(KestrinBoundary([] { return 42; }), 42);
  int value = 1;
  int& ref = KestrinBoundary([&]() -> int& { return value; });
  EXPECT_EQ(&ref, &value);
  // A thrown value that is not an exception class, such as an int, is not caught and arrives as
  // itself.
  EXPECT_THROW(KestrinBoundary([] { throw 7; }), int);
}

}  // namespace
}  // namespace kestrin
