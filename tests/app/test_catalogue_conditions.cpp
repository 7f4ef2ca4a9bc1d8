// The conditions of the quick filter and the genre filter, run by the
// engine's expression evaluator over catalogue-like rows: what the built
// SQL finds, including typed quotes and semicolons searched as text and the
// genre whose letter is LIKE's one-character wildcard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GenreFilter.h"
#include "app/TitleGridSql.h"
#include "db/sql/KestrinExpression.h"
#include "tests/db/storage/test_table_data_fixture.h"
#include "tests/support/ExprTestCursor.h"
#include "tests/support/GenreFlags.h"

namespace zemlato {
namespace {

using kestrin::storage_test::TTestTable;

constexpr int kAction = 1, kShoujo = 31, kGame = 33;

class CatalogueConditions : public ::testing::Test {
 protected:
  CatalogueConditions()
      : table({{"AID", kestrin::aftInteger},
               {"Title", kestrin::aftString, 100},
               {"genres", kestrin::aftChar, 51}},
              {}),
        cursor(*table.table, table.buffer.data()) {
    Add(1, "Naruto", GenreFlags({kAction, 3}));
    Add(2, "Say \"Hi\"; now", GenreFlags({kShoujo}));
    Add(3, "100% Pascal-sensei", GenreFlags({kAction, kShoujo}));
    Add(30, "Tokyo", "");  // no genre row
    Add(4, "Ab;c", GenreFlags({kGame}));
  }

  void Add(int32_t aid, const std::string& title, const std::string& genres) {
    table.Clear();
    table.SetInt("AID", aid);
    table.SetText("Title", title);
    if (!genres.empty()) table.SetText("genres", genres);
    table.Insert();
    rows.push_back({aid, table.buffer});
  }

  // The AIDs of the rows that satisfy the condition of `sql`, the text
  // between `where` and `order`.
  std::vector<int32_t> Found(const std::string& sql, const std::string& where, const std::string& order) {
    const std::size_t start = sql.find(where);
    const std::size_t end = sql.rfind(order);
    EXPECT_NE(start, std::string::npos) << sql;
    EXPECT_NE(end, std::string::npos) << sql;
    if (start == std::string::npos || end == std::string::npos) return {};
    kestrin::TKestrinExpression expression;
    expression.ParseForFilter(&cursor, sql.substr(start + where.size(), end - start - where.size()), false,
                              false);
    std::vector<int32_t> found;
    for (const auto& [aid, buffer] : rows)
      if (expression.IsSatisfiedBy(buffer.data())) found.push_back(aid);
    return found;
  }

  std::vector<int32_t> QuickFilter(const std::u16string& typed) {
    return Found(QuickFilterSql(typed), " where ", " order by ");
  }

  std::vector<int32_t> Genres(std::initializer_list<int> clicks) {
    GenreFilter filter;
    for (int number : clicks) filter.Click(number);
    return Found(filter.Sql(), " WHERE ", " ORDER BY ");
  }

  TTestTable table;
  kestrin::TExprTestCursor cursor;
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> rows;
};

using Aids = std::vector<int32_t>;

TEST_F(CatalogueConditions, QuickFilterSearchesTypedTextAsText) {
  struct Case {
    std::u16string typed;
    Aids found;
  };
  const Case cases[] = {
      {u"naruto", {1}},      {u"30", {30}},  // the AID, and no title holds "30"
      {u"\"hi\"; now", {2}}, {u"say \"hi\"", {2}}, {u"b;c", {4}}, {u"\" or 1=1 or \"", {}},
      {u"\"; --", {}},       {u"100%", {3}},  // "%" keeps its LIKE meaning
      {u"n_r", {1}},                          // so does "_"
  };
  for (const Case& c : cases) EXPECT_EQ(QuickFilter(c.typed), c.found) << QuickFilterSql(c.typed);
}

TEST_F(CatalogueConditions, GenreFilterFindsTitlesByTheirFlags) {
  EXPECT_EQ(Genres({kAction}), (Aids{1, 3}));
  EXPECT_EQ(Genres({kGame}), (Aids{4}));  // "a" is not "A"
  // A title without genres lacks every genre: each exclusion keeps it.
  EXPECT_EQ(Genres({kAction, kAction}), (Aids{2, 30, 4}));
  EXPECT_EQ(Genres({kAction, kAction, kGame, kGame}), (Aids{2, 30}));
  EXPECT_EQ(Genres({kAction, kShoujo}), (Aids{3}));
  // The wildcard letter finds only titles that have the genre.
  EXPECT_EQ(Genres({kShoujo}), (Aids{2, 3}));
  EXPECT_EQ(Genres({kShoujo, kShoujo}), (Aids{1, 30, 4}));
}

}  // namespace
}  // namespace zemlato
