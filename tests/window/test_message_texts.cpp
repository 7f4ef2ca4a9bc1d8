// The window's texts of the message identifiers in both languages, and the
// filling of their placeholders.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextEdit>
#include <map>
#include <string>

#include "tests/support/MessageSamples.h"
#include "tests/support/QtTestApplication.h"
#include "window/MessageTexts.h"
#include "window/Translation.h"
#include "window/WorkbenchReport.h"

namespace zemlato {
namespace {

TEST(MessageIds, TheSampleTableHoldsEveryIdOnceInOrder) {
  ASSERT_EQ(std::size(testing::kMessageArities), static_cast<std::size_t>(kLastMessageId) + 1);
  for (std::size_t i = 0; i < std::size(testing::kMessageArities); ++i)
    EXPECT_EQ(testing::kMessageArities[i].id, static_cast<MessageId>(i)) << i;
}

class MessageTextsTest : public testing::ApplicationTest {};

// Every id says something of its own in each language, in that language,
// with each of its values in place and no placeholder left.
TEST_F(MessageTextsTest, EveryIdHasItsOwnTextInBothLanguagesWithItsValuesInPlace) {
  const QRegularExpression cyrillic("[А-Яа-яЁё]");
  const QRegularExpression placeholder("%[1-9]");
  for (const Language language : {Language::kEnglish, Language::kRussian}) {
    const bool english = language == Language::kEnglish;
    SCOPED_TRACE(english ? "English" : "Russian");
    const Translation translation(language);
    std::map<QString, MessageId> seen;
    for (const testing::MessageArity& arity : testing::kMessageArities) {
      const Message message = testing::SampleMessage(arity);
      const QString text = MessageText(message);
      SCOPED_TRACE(text.toStdString());
      EXPECT_FALSE(text.trimmed().isEmpty()) << static_cast<int>(arity.id);
      EXPECT_FALSE(text.contains(placeholder));
      for (const std::string& value : message.values)
        EXPECT_TRUE(text.contains(QString::fromStdString(value)));
      EXPECT_EQ(text.contains(cyrillic), !english) << static_cast<int>(arity.id);
      const auto [where, added] = seen.emplace(text, arity.id);
      EXPECT_TRUE(added) << "the same text as id " << static_cast<int>(where->second);
    }
  }
}

TEST_F(MessageTextsTest, AValueHoldingAPlaceholderIsShownAsItIs) {
  const Translation translation(Language::kEnglish);
  EXPECT_EQ(MessageText({MessageId::kRecognisingLine, {"50", "%2 of %1"}}), "Working... 50%\n%2 of %1");
}

// The core's labels in the search's result view take the window's
// language; the reply's own text stays as it came.
TEST_F(MessageTextsTest, TheSearchViewShowsItsLabelsInTheWindowsLanguage) {
  SearchView record, list;
  ParseSearchReply("<OUTPUT><RESULT>1</RESULT><TITLE>Haibane</TITLE><DESCRIPTION>Wings.</DESCRIPTION></OUTPUT>",
                   record);
  ParseSearchReply("<OUTPUT><RESULT>2</RESULT><ITEM1>A</ITEM1><ITEM2>B</ITEM2></OUTPUT>", list);
  record.replied = list.replied = true;
  QTextEdit view;
  const auto shown = [&view](const SearchView& result) {
    ShowSearchView(view, result);
    return view.toPlainText();
  };
  {
    const Translation translation(Language::kRussian);
    EXPECT_EQ(shown(record), "Название: Haibane\nОписание:\nWings.\n");
    EXPECT_TRUE(shown(list).startsWith("Найдено 2 или больше\n* A\n* B\n")) << shown(list).toStdString();
  }
  const Translation translation(Language::kEnglish);
  EXPECT_EQ(shown(record), "Title: Haibane\nDescription:\nWings.\n");
  EXPECT_TRUE(shown(list).endsWith(
      "copy title (click it) to search field above and repeat search to obtain title description\n"));
}

}  // namespace
}  // namespace zemlato
