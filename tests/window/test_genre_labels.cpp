// The genre labels: names and captions read across, the colour of each input
// (row genre, include, exclude, just clicked) and their precedence, clicks
// by mouse and by accelerator.
#include <gtest/gtest.h>

#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/QtTestApplication.h"
#include "app/CatalogueCodes.h"
#include "window/GenreLabels.h"

namespace zemlato {
namespace {

class GenreLabelsTest : public testing::ApplicationTest {
 protected:
  QColor ButtonFace() const { return labels.palette().color(QPalette::Button); }

  GenreLabels labels;
};

TEST_F(GenreLabelsTest, ThirtyEightLabelsReadAcrossWithTheHintStartIgnored) {
  for (int genre = 1; genre <= kGenreLabelCount; ++genre) {
    auto* label = labels.findChild<QWidget*>(QString("lll%1").arg(genre));
    ASSERT_NE(label, nullptr) << genre;
    // The hint names the genre the narrow caption spells, then says how to filter.
    const QStringList hint = label->toolTip().split('\n');
    ASSERT_EQ(hint.size(), 2) << genre;
    EXPECT_EQ(hint[0].toStdString(), GenreName(genre));
    EXPECT_TRUE(hint[1].startsWith("Кликнуть для отбора ТОЛЬКО этого жанра"));
    EXPECT_GT(label->minimumWidth(), label->height()) << "caption reads left to right";
    EXPECT_EQ(labels.State(genre), GenreLabelState::Ignore);
    EXPECT_EQ(labels.Colour(genre), ButtonFace());
  }
  EXPECT_EQ(labels.findChild<QWidget*>("lll39"), nullptr);
  // Words as the captions spell them; a caption without a word shows its key.
  const std::pair<int, const char*> captions[] = {
      {1, "Action"}, {9, "Sci/Fi"}, {13, "(M)"}, {31, "Shoujo"}, {32, ""}, {37, "Shoujo Ai"}, {38, "ShounenAi"}};
  for (const auto& [genre, text] : captions) EXPECT_EQ(labels.Text(genre), QString(text)) << genre;
}

TEST_F(GenreLabelsTest, ColoursFollowStateOverRowGenreAndClickOverAll) {
  std::bitset<kGenreLabelCount> row;
  row.set(0).set(1).set(2);  // the row has Action, Adventure, Comedy
  labels.SetState(2, GenreLabelState::Include);
  labels.SetState(3, GenreLabelState::Exclude);
  labels.SetState(4, GenreLabelState::Exclude);
  labels.SetRowGenres(row);
  // The state shows in the text too, not only in the colour.
  EXPECT_EQ(labels.Text(2), "+ Adventure");
  EXPECT_EQ(labels.Text(3), QString::fromUtf8("\u2212 Comedy"));
  EXPECT_EQ(labels.Text(1), "Action");
  EXPECT_EQ(labels.Colour(1), kGenreOfRowColour);
  EXPECT_EQ(labels.Colour(2), kGenreIncludeColour);
  EXPECT_EQ(labels.Colour(3), kGenreExcludeColour);
  EXPECT_EQ(labels.Colour(4), kGenreExcludeColour);
  EXPECT_EQ(labels.Colour(5), ButtonFace());

  labels.MarkClicked(2);
  EXPECT_EQ(labels.Colour(2), kGenreClickedColour);
  labels.SetRowGenres(row);  // the list was rebuilt
  EXPECT_EQ(labels.Colour(2), kGenreIncludeColour);
  labels.MarkClicked(5);
  labels.SetState(5, GenreLabelState::Ignore);
  EXPECT_EQ(labels.Colour(5), ButtonFace());

  // Genre numbers outside 1..38 change nothing.
  labels.SetState(0, GenreLabelState::Include);
  labels.SetState(39, GenreLabelState::Include);
  labels.MarkClicked(39);
  EXPECT_EQ(labels.State(39), GenreLabelState::Ignore);
}

TEST_F(GenreLabelsTest, ClicksAndAcceleratorsReportTheirGenre) {
  ASSERT_TRUE(testing::ShowActive(labels));
  QSignalSpy clicks(&labels, &GenreLabels::Clicked);
  QTest::mouseClick(labels.findChild<QWidget*>("lll7"), Qt::LeftButton);
  QTest::mouseClick(labels.findChild<QWidget*>("lll7"), Qt::RightButton);
  QTest::keyClick(&labels, Qt::Key_C, Qt::AltModifier);                        // Comedy
  QTest::keyClick(&labels, Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier);    // Detective
  QTest::keyClick(&labels, Qt::Key_BracketLeft, Qt::AltModifier);              // Kids
  ASSERT_EQ(clicks.size(), 4);
  EXPECT_EQ(clicks[0][0].toInt(), 7);
  EXPECT_EQ(clicks[1][0].toInt(), 3);
  EXPECT_EQ(clicks[2][0].toInt(), 35);
  EXPECT_EQ(clicks[3][0].toInt(), 27);
}

}  // namespace
}  // namespace zemlato
