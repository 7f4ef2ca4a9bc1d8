// The tools' texts of the message identifiers: every id has one of its own,
// with its values in place.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/LabelWords.h"
#include "tests/support/MessageSamples.h"
#include "tools/ToolMessages.h"

namespace zemlato {
namespace {

// True when `text` still holds a placeholder "%1" to "%9".
bool HasPlaceholder(const std::string& text) {
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
    if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') return true;
  return false;
}

TEST(ToolText, EveryIdHasItsOwnTextWithItsValuesInPlace) {
  std::map<std::string, MessageId> seen;
  for (const testing::MessageArity& arity : testing::kMessageArities) {
    const Message message = testing::SampleMessage(arity);
    const std::string text = ToolText(message);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << static_cast<int>(arity.id);
    EXPECT_FALSE(HasPlaceholder(text));
    for (const std::string& value : message.values) EXPECT_NE(text.find(value), std::string::npos);
    const auto [where, added] = seen.emplace(text, arity.id);
    EXPECT_TRUE(added) << "the same text as id " << static_cast<int>(where->second);
  }
}

// The labels of the search view and the parser's report keep the words the
// program has always printed.
TEST(ToolText, LabelsKeepTheProgramsEnglish) {
  for (const auto& [id, pattern] : testing::LabelPatterns()) {
    const Message message{id, {"143", "tabdesc"}};
    EXPECT_EQ(ToolText(message), testing::LabelWords(message)) << pattern;
  }
}

}  // namespace
}  // namespace zemlato
