// Single additions through the catalogue: a title not listed yet is added
// once with its export line; a listed one, or an AID below 1, is only shown.
#include "app/MyListAdditions.h"

#include <gtest/gtest.h>

#include "app/MyListLine.h"
#include "tests/support/CatalogueFixture.h"

namespace zemlato {
namespace {

class MyListAdditions : public testing::CatalogueTest {};

TEST_F(MyListAdditions, OnlyATitleNotListedIsAdded) {
  TCatalogue& catalogue = Start();
  AnimeInfoRow row;
  row.AID = 5;
  row.Title = "Alpha";
  row.parts = 26;
  row.type = 1;
  AddTitle(row);

  SingleAddition first = AddShownTitle(catalogue, 5);
  ASSERT_TRUE(first.line);
  EXPECT_EQ(*first.line, MyListLine(5, row));
  EXPECT_FALSE(first.view.marks.canAdd);
  EXPECT_EQ(first.view.texts.title.bytes, "Alpha");

  SingleAddition again = AddShownTitle(catalogue, 5);
  EXPECT_FALSE(again.line);
  EXPECT_EQ(again.view.texts.title.bytes, "Alpha");
  EXPECT_FALSE(AddShownTitle(catalogue, 0).line);
  EXPECT_EQ(catalogue.MyList().RecordCount(), 1);
  EXPECT_EQ(catalogue.MyListAids(), (AidList{5}));
}

}  // namespace
}  // namespace zemlato
