// The conditions of the quick filter and the genre filter, run by the
// engine's expression evaluator over catalogue-like rows: what the built
// SQL finds, including typed quotes, semicolons, "%" and "_" searched as text and the
// genre whose letter is LIKE's one-character wildcard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GenreFilter.h"
#include "app/NameSearch.h"
#include "app/TitleGridSql.h"
#include "db/sql/KestrinExpression.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"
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
               {"Search", kestrin::aftString, 300},
               {"genres", kestrin::aftChar, 51}},
              {}),
        cursor(*table.table, table.buffer.data()) {
    Add(1, "Naruto", GenreFlags({kAction, 3}));
    Add(2, "Say \"Hi\"; now", GenreFlags({kShoujo}));
    Add(3, "100% Pascal-sensei", GenreFlags({kAction, kShoujo}));
    Add(30, "Tokyo", "");  // no genre row
    Add(4, "Ab;c", GenreFlags({kGame}));
    Add(5, "Pok&#233;mon &#12509;&#12465;&#12514;&#12531;", "");
    Add(239, "&#1045;&#1074;&#1072;&#1085;&#1075;&#1077;&#1083;&#1080;&#1086;&#1085;", "");
    Add(6, "Ab&#239;c 2", "");
  }

  void Add(int32_t aid, const std::string& title, const std::string& genres) {
    table.Clear();
    table.SetInt("AID", aid);
    table.SetText("Title", title);
    table.SetText("Search", StoredSearchKey(title));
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

  // The AIDs the quick filter's SQL finds: the rows of each select of its
  // union in turn.
  std::vector<int32_t> QuickFilter(const std::u16string& typed) {
    const std::string sql = QuickFilterSql(typed);
    const std::string kUnion = " union all ";
    const std::size_t split = sql.find(kUnion);
    if (split == std::string::npos) return Found(sql, " where ", " order by ");
    std::vector<int32_t> found = Found(sql.substr(0, split) + " order by ", " where ", " order by ");
    for (int32_t aid : Found(sql.substr(split + kUnion.size()), " where ", ";")) found.push_back(aid);
    return found;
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
      {u"239", {239}},  // the AID only: no digit inside a reference matches
      {u"2", {2, 6}},   // the AID, then the name holding a "2"
      {u"POKEMON", {5}}, {u"pokémon", {5}}, {u"ポケ", {5}}, {u"ケモ", {5}}, {u"ぽけ", {}},
      {u"евангелион", {239}}, {u"ГЕЛИ", {239}},
      {u"\"hi\"; now", {2}}, {u"say \"hi\"", {2}}, {u"b;c", {4}}, {u"\" or 1=1 or \"", {}},
      {u"\"; --", {}},       {u"100%", {3}},  // "%" and "_" are plain characters
      {u"0% p", {3}},        {u"0%p", {}},   {u"n_r", {}}, {u"%", {3}}, {u"_", {}},
      {u"2 naruto", {}},     // digits followed by text are a name, not AID 2
  };
  for (const Case& c : cases) EXPECT_EQ(QuickFilter(c.typed), c.found) << QuickFilterSql(c.typed);
}

TEST_F(CatalogueConditions, GenreFilterFindsTitlesByTheirFlags) {
  EXPECT_EQ(Genres({kAction}), (Aids{1, 3}));
  EXPECT_EQ(Genres({kGame}), (Aids{4}));  // "a" is not "A"
  // A title without genres lacks every genre: each exclusion keeps it.
  EXPECT_EQ(Genres({kAction, kAction}), (Aids{2, 30, 4, 5, 239, 6}));
  EXPECT_EQ(Genres({kAction, kAction, kGame, kGame}), (Aids{2, 30, 5, 239, 6}));
  EXPECT_EQ(Genres({kAction, kShoujo}), (Aids{3}));
  // The wildcard letter finds only titles that have the genre.
  EXPECT_EQ(Genres({kShoujo}), (Aids{2, 3}));
  EXPECT_EQ(Genres({kShoujo, kShoujo}), (Aids{1, 30, 4, 5, 239, 6}));
}

}  // namespace
}  // namespace zemlato
