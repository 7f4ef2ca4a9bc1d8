// Putting values into a message's text, and what a failure carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Messages.h"

namespace zemlato {
namespace {

TEST(FilledIn, PutsEachValueInItsPlaceInOnePass) {
  const struct {
    const char* pattern;
    std::vector<std::string> values;
    const char* text;
  } cases[] = {
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1 twice: %1", {"x"}, "x twice: x"},
      {"%1", {"holds %1 and %2"}, "holds %1 and %2"},  // a value is not read again
      {"100% done, %", {}, "100% done, %"},            // a "%" before no digit stays
      {"%0 and %10", {"v"}, "%0 and v0"},              // one digit from 1 names a value
      {"missing %3.", {"a"}, "missing ."},             // a value not given is left out
  };
  for (const auto& c : cases) EXPECT_EQ(FilledIn(c.pattern, c.values), c.text) << c.pattern;
}

TEST(AppError, CarriesItsMessageAndNamesItInWhat) {
  const AppError error(MessageId::kCannotRead, {"/no/such/file"});
  EXPECT_EQ(error.Content(), (Message{MessageId::kCannotRead, {"/no/such/file"}}));
  EXPECT_NE(std::string(error.what()).find("/no/such/file"), std::string::npos);
}

}  // namespace
}  // namespace zemlato
