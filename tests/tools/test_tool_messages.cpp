// The tools' texts of the message identifiers: every id has one of its own,
// with its values in place.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "tests/support/MessageSamples.h"
#include "tools/ToolMessages.h"

namespace zemlato {
namespace {

TEST(ToolText, EveryIdHasItsOwnTextWithItsValuesInPlace) {
  const std::regex placeholder("%[1-9]");
  std::map<std::string, MessageId> seen;
  for (const testing::MessageArity& arity : testing::kMessageArities) {
    const Message message = testing::SampleMessage(arity);
    const std::string text = ToolText(message);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << static_cast<int>(arity.id);
    EXPECT_FALSE(std::regex_search(text, placeholder));
    for (const std::string& value : message.values) EXPECT_NE(text.find(value), std::string::npos);
    const auto [where, added] = seen.emplace(text, arity.id);
    EXPECT_TRUE(added) << "the same text as id " << static_cast<int>(where->second);
  }
}

}  // namespace
}  // namespace zemlato
