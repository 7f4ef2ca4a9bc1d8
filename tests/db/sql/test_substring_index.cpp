// Substring indexes against scans: two tables hold the same names, one with
// a substring index over them and a B-tree index over AID, the other with
// nothing, and every condition must give both the same rows in the same
// order - for random patterns (literal runs, wildcards, case variants,
// Cyrillic, CJK runs as character references and in the compact form,
// every byte value), after random inserts, updates and deletes, and after a
// save and load.  Also the answers to hostile conditions (long patterns,
// long ANDs, wildcards only) and the index's own errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "db/storage/search/KestrinSubstringIndex.h"
#include "db/storage/tables/KestrinTableFile.h"
#include "platform/Codepage.h"
#include "platform/TextCase.h"
#include "tests/support/SqlTestDatabase.h"

namespace kestrin {
namespace {

using sql_test::RunQuery;

// A double-quoted SQL literal.
std::string Literal(const std::string& text) {
  std::string literal = "\"";
  for (char c : text) {
    if (c == '"') literal.push_back('"');
    literal.push_back(c);
  }
  return literal + "\"";
}

// 8-bit text of a UTF-16 name as the catalogue keeps it: ASCII and Cyrillic
// as Windows-1251 bytes, other characters as character references, or with
// `compact` CJK characters as "#"-framed runs of a raw high byte and the
// low byte in two hexadecimal digits.
std::string EightBit(const std::u16string& name, bool compact) {
  std::string text;
  bool run = false;
  for (char16_t c : name) {
    if (compact && c >= 0x3000) {
      if (!run) text += '#';
      run = true;
      char hex[4];
      std::snprintf(hex, sizeof hex, "%2X", c & 0xFF);
      text += static_cast<char>(c >> 8);
      text += hex;
      continue;
    }
    if (run) text += '#';
    run = false;
    if (c < 0x80 || (c >= 0x400 && c <= 0x451))
      text += platform::WideToWin1251(std::u16string(1, c));
    else
      text += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
  }
  return text;
}

// Names of every kind the searched column can hold.
std::vector<std::string> SyntheticNames(size_t count, std::mt19937& random) {
  const std::vector<std::string> latin = {"Naruto", "Shippuuden",    "Gaiden",          "Tokyo",
                                          "Ghoul",  "Kimi no Na wa", "Seikai no Senki", "naru",
                                          "NARUTO", "Kiki's",        "Movie",           "the"};
  const std::u16string cyrillic = u"Легенда о героях Галактики ёЁ";
  const std::u16string cjk = u"星界の戦旗日本東京ナルト";
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    std::string name;
    const int parts = 1 + static_cast<int>(random() % 4);
    for (int p = 0; p < parts; ++p) {
      if (p) name += ' ';
      switch (random() % 6) {
        case 0:
        case 1:
          name += latin[random() % latin.size()];
          break;
        case 2:
          name += EightBit(cyrillic.substr(random() % 10, 1 + random() % 8), false);
          break;
        case 3:
          name += EightBit(cjk.substr(random() % 8, 1 + random() % 4), random() % 2 == 0);
          break;
        case 4:
          name += std::to_string(random() % 3000);
          break;
        default:
          // Any byte value but zero, control and ignorable bytes included.
          for (int k = 1 + static_cast<int>(random() % 5); k > 0; --k)
            name += static_cast<char>(1 + random() % 255);
      }
    }
    names.push_back(name.substr(0, 250));
  }
  return names;
}

// The titles of the dump (ZEMLATO_TITLES or the shared data folder), or
// none when it is not there.
std::vector<std::string> DumpNames() {
  const char* set = std::getenv("ZEMLATO_TITLES");
  std::ifstream in(set && *set ? set : ZEMLATO_SHARED_DATA "/anime-titles.dat");
  std::vector<std::string> names;
  size_t n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t bar = line.find('|');
    for (int field = 1; field < 3 && bar != std::string::npos; ++field) bar = line.find('|', bar + 1);
    if (bar != std::string::npos)
      names.push_back(EightBit(platform::Utf8ToWide(line.substr(bar + 1)), ++n % 2 == 0).substr(0, 250));
  }
  return names;
}

// A random condition on T's columns: LIKE and UPPER LIKE with pieces of
// real names (cut, case-changed, with "_" and "%" put in), whole-name
// equality, AID equalities as the quick filter writes them, and ANDs and
// ORs of those.
class TConditionMaker {
 public:
  TConditionMaker(const std::vector<std::string>& names, std::mt19937& random)
      : names_(names), random_(random) {}

  std::string Make() {
    switch (random_() % 8) {
      case 0:
        return "Title like " + Literal(Pattern());
      case 1:
        return "upper(Title) like " + Literal(platform::AnsiUpperCase(Pattern()));
      case 2:
        return "upper(Title) = " + Literal(platform::AnsiUpperCase(Name()));
      case 3:
        return "Title = " + Literal(Name());
      case 4:
        return "upper(Title) like " + Literal(Pattern()) + " and upper(Title) like " + Literal(Pattern());
      case 5:
        return "AID=\"" + std::to_string(random_() % 3000) + "\" or upper(Title) like " +
               Literal("%" + platform::AnsiUpperCase(Piece()) + "%");
      case 6:
        return "AID > " + std::to_string(random_() % 3000) + " and Title like " + Literal(Pattern());
      default:
        return "(Title like " + Literal(Pattern()) + " or AID = " + std::to_string(random_() % 3000) + ")";
    }
  }

 private:
  const std::string& Name() { return names_[random_() % names_.size()]; }
  // A run of bytes of a name, now and then changed in case.
  std::string Piece() {
    const std::string& name = Name();
    size_t from = name.empty() ? 0 : random_() % name.size();
    std::string piece = name.substr(from, 1 + random_() % 9);
    if (random_() % 3 == 0) piece = platform::AnsiUpperCase(piece);
    return piece;
  }
  std::string Pattern() {
    std::string piece = Piece();
    for (char& c : piece)
      if (random_() % 12 == 0) c = '_';
    if (random_() % 4 == 0 && piece.size() > 2) piece.insert(1 + random_() % (piece.size() - 1), "%");
    switch (random_() % 5) {
      case 0:
        return piece + "%";
      case 1:
        return "%" + piece;
      case 2:
        return piece;
      default:
        return "%" + piece + "%";
    }
  }

  const std::vector<std::string>& names_;
  std::mt19937& random_;
};

class SubstringIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Declare("table T AID:integer Title:string:255");
    db_.Declare("table S AID:integer Title:string:255");
  }

  TKestrinTableData& Table(const char* name) {
    TKestrinCursorState state;
    state.TableName = name;
    return *db_.Host().memory.FindTableData(state);
  }

  // The same row into both tables.
  void Insert(int32_t aid, const std::string& title) {
    for (const char* name : {"T", "S"}) {
      TKestrinSQLTableCursor cursor(Table(name), 0, nullptr);
      cursor.ClearBuffer();
      TKestrinVariant value;
      value.SetDataAsSignedInt32(aid);
      cursor.WriteField(0, value);
      value.Clear(bftChar);
      value.SetDataAsString(title);
      cursor.WriteField(1, value);
      Table(name).InsertRecord(cursor.State());
    }
  }

  void Fill(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) Insert(static_cast<int32_t>(i % 3000), names[i]);
  }

  void Index() {
    RunQuery(db_.Host(), "create substring index TitleText on T (Title)");
    RunQuery(db_.Host(), "create index TitleAid on T (AID)");
  }

  // The rows of `condition` over T, or the error it gave.
  std::vector<std::string> Rows(const char* table, const std::string& condition, const char* order = "") {
    try {
      return RunQuery(db_.Host(),
                      std::string("select AID, Title from ") + table + " where " + condition + order)
          .rows;
    } catch (const EKestrinException& error) {
      return {"error " + std::to_string(error.NativeError())};
    }
  }

  // With `mustRun`, the condition must not fail either.
  void ExpectSameAsScan(const std::string& condition, const char* order = "", bool mustRun = false) {
    std::vector<std::string> scanned = Rows("S", condition, order);
    if (mustRun && !scanned.empty()) {
      ASSERT_NE(scanned[0].rfind("error ", 0), 0u) << scanned[0];
    }
    ASSERT_EQ(Rows("T", condition, order), scanned) << condition;
  }

  void ExpectRandomConditionsMatch(const std::vector<std::string>& names, int count, std::mt19937& random) {
    TConditionMaker maker(names, random);
    for (int i = 0; i < count && !HasFatalFailure(); ++i)
      ExpectSameAsScan(maker.Make(), i % 4 == 0 ? " order by Title" : "");
  }

  sql_test::TSqlTestDatabase db_;
};

TEST_F(SubstringIndex, RandomPatternsFindWhatScansFind) {
  std::mt19937 random(22);
  std::vector<std::string> names = SyntheticNames(3000, random);
  Fill(names);
  Index();
  ExpectRandomConditionsMatch(names, 3000, random);
}

TEST_F(SubstringIndex, DumpNamesFindWhatScansFind) {
  std::vector<std::string> names = DumpNames();
  if (names.empty()) GTEST_SKIP() << "no title dump";
  Fill(names);
  Index();
  std::mt19937 random(23);
  ExpectRandomConditionsMatch(names, 300, random);
  // Two-character CJK runs as the quick filter types them, in both forms.
  for (const char* pattern : {"%&#26085;&#26412;%", "%EE5G2C%", "%&#26481;&#20140;%", "%G71NAC%"})
    ExpectSameAsScan(std::string("upper(Title) like ") + Literal(pattern));
}

TEST_F(SubstringIndex, StaysInStepWithInsertsUpdatesAndDeletes) {
  std::mt19937 random(24);
  std::vector<std::string> names = SyntheticNames(1500, random);
  Fill(names);
  Index();
  for (int round = 0; round < 12 && !HasFatalFailure(); ++round) {
    std::vector<std::string> fresh = SyntheticNames(40, random);
    for (size_t i = 0; i < fresh.size(); ++i) {
      const std::string aid = std::to_string(random() % 3000);
      std::string sql;
      switch (random() % 3) {
        case 0:
          sql = "insert into # values (" + aid + ", " + Literal(fresh[i]) + ")";
          break;
        case 1:
          sql = "update # set Title = " + Literal(fresh[i]) + " where AID = " + aid;
          break;
        default:
          sql = "delete from # where AID = " + aid;
          break;
      }
      for (const char* table : {"T", "S"}) {
        std::string statement = sql;
        statement.replace(statement.find('#'), 1, table);
        RunQuery(db_.Host(), statement);
      }
      names.push_back(fresh[i]);
    }
    ExpectRandomConditionsMatch(names, 150, random);
  }
  // Emptied and filled again.
  for (const char* table : {"T", "S"}) RunQuery(db_.Host(), std::string("delete from ") + table);
  ExpectSameAsScan("Title like '%aru%'");
  Fill(SyntheticNames(300, random));
  ExpectRandomConditionsMatch(names, 200, random);
}

TEST_F(SubstringIndex, IsRebuiltWhenTheTableIsLoaded) {
  std::mt19937 random(25);
  std::vector<std::string> names = SyntheticNames(800, random);
  Fill(names);
  Index();
  // The table file keeps no substring index: loading T again must rebuild
  // it from the loaded records, not keep the entries of the records that
  // were there before.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "substring-index-save.ctb";
  SaveTableToFile(Table("T"), file.string(), acaZLIB, 1, 4096);
  RunQuery(db_.Host(), "delete from T where AID < 1000");
  RunQuery(db_.Host(), "insert into T values (1, 'Naruto')");
  LoadTableFromFile(Table("T"), file.string());
  std::filesystem::remove(file);
  ASSERT_TRUE(Table("T").SubstringIndexesIfAny() && Table("T").SubstringIndexesIfAny()->Find("TitleText"));
  ExpectRandomConditionsMatch(names, 200, random);
  for (const char* table : {"T", "S"})
    RunQuery(db_.Host(), std::string("delete from ") + table + " where AID < 1000");
  ExpectRandomConditionsMatch(names, 400, random);
}

TEST_F(SubstringIndex, HostileConditionsGetExactAnswers) {
  std::mt19937 random(26);
  std::vector<std::string> names = SyntheticNames(500, random);
  names.push_back(std::string(250, 'a'));
  std::string everyByte;
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  names.push_back(everyByte.substr(0, 250));
  names.push_back(everyByte.substr(5));
  Fill(names);
  Index();
  std::string many = "Title like '%a%'";
  for (int i = 0; i < 1000; ++i) many += " and Title like '%" + std::string(1 + i % 5, 'a') + "%'";
  std::string bytes;
  for (int b = 1; b < 256; ++b)
    if (b != '"') bytes += static_cast<char>(b);
  for (const std::string& condition :
       {"Title like " + Literal(std::string(10000, 'a')),
        "Title like " + Literal("%" + std::string(10000, 'a') + "%"),
        "Title like " + Literal(std::string(5000, '%') + "aaa" + std::string(5000, '_')), many,
        std::string("Title like '%'"), std::string("Title like '%%'"), std::string("Title like '_%_'"),
        std::string("Title like '___'"), "Title like " + Literal("%" + bytes.substr(0, 120) + "%"),
        "Title like " + Literal("%" + bytes.substr(100, 60) + "%"), "upper(Title) = " + Literal(bytes)})
    ExpectSameAsScan(condition, "", true);
}

TEST_F(SubstringIndex, TableChangesDropOrKeepTheIndex) {
  Fill({"Naruto", "Tokyo Ghoul"});
  Index();
  ASSERT_TRUE(Table("T").SubstringIndexesIfAny()->Find("titletext"));
  // ALTER TABLE restructures: the index follows the column it was made on.
  RunQuery(db_.Host(), "alter table T add (Extra integer)");
  ASSERT_TRUE(Table("T").SubstringIndexesIfAny()->Find("TitleText"));
  EXPECT_EQ(Rows("T", "Title like '%kyo%'"), std::vector<std::string>{"1 | Tokyo Ghoul"});
  RunQuery(db_.Host(), "alter table T drop column Title");
  EXPECT_EQ(Table("T").SubstringIndexesIfAny()->Find("TitleText"), nullptr);
}

}  // namespace
}  // namespace kestrin
