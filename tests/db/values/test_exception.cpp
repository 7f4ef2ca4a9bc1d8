// Both message forms of the engine exception and the argument check.
#include <gtest/gtest.h>

#include "db/values/KestrinException.h"

namespace {

using kestrin::EKestrinException;

// Without format arguments the code is padded with zeros to five digits: 89 becomes "00089".
TEST(KestrinException, PlainTextPadsTheCodeWithZeros) {
  EKestrinException e(89, "Invalid pointer");
  EXPECT_STREQ(e.what(), "Invalid pointer - Native error: 00089");
  EXPECT_EQ(e.NativeError(), 89);
  EXPECT_STREQ(EKestrinException(30001, "Invalid pointer").what(), "Invalid pointer - Native error: 30001");
}

// With format arguments, or through Formatted, placeholders are filled printf-style (a std::string
// is accepted for %s), and the code is right-aligned in five characters with spaces: 45 becomes "
// 45".
TEST(KestrinException, FormattedTextRightAlignsTheCode) {
  struct Case {
    EKestrinException e;
    const char* message;
  } cases[] = {
      {EKestrinException(30004, "Memory limit exceeded (Limit = %d bytes)", 1024),
       "Memory limit exceeded (Limit = 1024 bytes) - Native error: 30004"},
      {EKestrinException(10089, "Table %s, field %s", "AnimeInfo", std::string("AID")),
       "Table AnimeInfo, field AID - Native error: 10089"},
      {EKestrinException(45, "%.5d|%5s|%x|%%|%g", 7, "ab", 255, 0.5), "00007|   ab|ff|%|0.5 - Native error:    45"},
      {EKestrinException::Formatted(123, "No arguments"), "No arguments - Native error:   123"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.e.what(), c.message);
}

// If the arguments do not fit the placeholders (wrong type, too few, too many, a lone trailing %),
// the text stays unformatted, " Arguments are invalid!" is appended, and the code keeps the
// space-aligned form.
TEST(KestrinException, ArgumentsThatDoNotFitKeepTheFormat) {
  struct Case {
    EKestrinException e;
    const char* message;
  } cases[] = {
      {EKestrinException(30045, "Unknown return code: %d", "x"),
       "Unknown return code: %d Arguments are invalid! - Native error: 30045"},
      {EKestrinException(1, "%s and %s", "one"), "%s and %s Arguments are invalid! - Native error:     1"},
      {EKestrinException(1, "%d", 1, 2), "%d Arguments are invalid! - Native error:     1"},
      {EKestrinException(1, "100%", 5), "100% Arguments are invalid! - Native error:     1"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.e.what(), c.message);
}

}  // namespace
