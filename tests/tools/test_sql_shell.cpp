// The SQL shell without a process: results as JSON lines and aligned
// tables, errors and --bail, statements cut across lines and inside
// strings, dot commands, a table saved and loaded back, and a database
// exported as SQL and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinDatabaseUse.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinTable.h"
#include "platform/DateTime.h"
#include "platform/StoredText.h"
#include "tools/shell/SqlShell.h"

namespace kestrin::shell {
namespace {

// A memory table "Sh_<test>" of K integer (primary), T string(20), F
// float, D date and S date-time: K = 1..3, T = "tK" (null for 3), F =
// K + 0.5, D = 2001-02-0K, S = D at 13:14:15.
class SqlShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name = std::string("Sh_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    table.SetTableName(name);
    table.FieldDefs().Add("K", ftInteger);
    table.FieldDefs().Add("T", ftString, 20);
    table.FieldDefs().Add("F", ftFloat);
    table.FieldDefs().Add("D", ftDate);
    table.FieldDefs().Add("S", ftDateTime);
    table.IndexDefs().Add("PK", "K", ixPrimary | ixUnique);
    table.CreateTable();
    table.Open();
    for (int32_t k = 1; k <= 3; ++k) {
      table.Append();
      table.FieldByName("K").SetAsInteger(k);
      if (k < 3) table.FieldByName("T").SetAsString("t" + std::to_string(k));
      table.FieldByName("F").SetAsFloat(k + 0.5);
      double date = 0, time = 0;
      platform::EncodeDate(2001, 2, k, date);
      platform::EncodeTime(13, 14, 15, 0, time);
      table.FieldByName("D").SetAsDateTime(date);
      table.FieldByName("S").SetAsDateTime(date + time);
      table.Post();
    }
    table.Close();
  }
  void TearDown() override {
    if (table.Exists()) table.DeleteTable();
  }
  TSqlShell Shell(bool json, bool bail = false) { return TSqlShell(TShellOptions{json ? TOutputMode::Json : TOutputMode::Table, bail}, out, err); }
  // The output lines as JSON objects.
  std::vector<nlohmann::json> JsonLines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  std::string name;
  TKestrinTable table;
  std::ostringstream out, err;
};

TEST_F(SqlShellTest, JsonResultHasTypedColumnsAndRowsWithNumbersAndNulls) {
  TSqlShell shell = Shell(true);
  shell.RunText("select K, T, F from " + name + " order by K desc; select count(*) from " + name +
                "; select D, S from " + name + " where K = 2; select toblob('AAEC/w==') from " + name +
                " where K = 1");
  EXPECT_FALSE(shell.Failed());
  std::vector<nlohmann::json> lines = JsonLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["columns"][0]["name"], "K");
  EXPECT_EQ(lines[0]["columns"][0]["type"], "INTEGER");
  EXPECT_EQ(lines[0]["rows"], nlohmann::json::parse(R"([[3,null,3.5],[2,"t2",2.5],[1,"t1",1.5]])"));
  EXPECT_EQ(lines[1]["rows"], nlohmann::json::parse("[[3]]"));
  EXPECT_EQ(lines[2]["rows"], nlohmann::json::parse(R"([["2001-02-02","2001-02-02T13:14:15"]])"));
  // A blob is the base64 of all its bytes, also when the first is zero.
  EXPECT_EQ(lines[3]["rows"], nlohmann::json::parse(R"([["AAEC/w=="]])"));
}

TEST_F(SqlShellTest, ErrorsAreCodedAndBailStopsAtTheFirst) {
  {
    TSqlShell shell = Shell(true);
    shell.RunText("select nothing from " + name + "; select K from " + name + " where K = 1");
    EXPECT_TRUE(shell.Failed());
    std::vector<nlohmann::json> lines = JsonLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(lines[0]["error"]["code"].get<int>(), 0);
    EXPECT_FALSE(lines[0]["error"]["message"].get<std::string>().empty());
    EXPECT_EQ(lines[1]["rows"], nlohmann::json::parse("[[1]]"));
  }
  out.str("");
  TSqlShell shell = Shell(true, true);
  shell.RunText("select nothing from " + name + "; select K from " + name);
  EXPECT_TRUE(shell.Stopped());
  EXPECT_EQ(JsonLines().size(), 1u);
}

TEST_F(SqlShellTest, FedInputCutsStatementsAsTheLexerDoesAndRunsDotCommands) {
  TSqlShell shell = Shell(true);
  shell.Feed("select T from " + name + "\n where T = 'a;b' or T = \"t1\" -- ; comment\n");
  EXPECT_TRUE(shell.Pending());
  EXPECT_TRUE(out.str().empty());
  shell.Feed(";\n.tables\n.bogus\n");
  shell.Feed("select K from " + name + " where K = 2");
  shell.Finish();
  std::vector<nlohmann::json> lines = JsonLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["rows"], nlohmann::json::parse(R"([["t1"]])"));
  EXPECT_NE(std::find(lines[1]["tables"].begin(), lines[1]["tables"].end(), name), lines[1]["tables"].end());
  EXPECT_TRUE(lines[2]["error"]["code"].is_null());  // the shell's own error has no engine code
  EXPECT_EQ(lines[3]["rows"], nlohmann::json::parse("[[2]]"));
  shell.Feed(".quit\nselect 1 from " + name + ";\n");
  EXPECT_TRUE(shell.Stopped());
  EXPECT_EQ(JsonLines().size(), 4u);
}

TEST_F(SqlShellTest, TextOutputIsAnAlignedTableWithAHeader) {
  TSqlShell shell = Shell(false);
  shell.RunText("select K, T as Title from " + name + " order by K");
  EXPECT_EQ(out.str(),
            "K | Title\n"
            "--+------\n"
            "1 | t1\n"
            "2 | t2\n"
            "3 | NULL\n");
  shell.RunText("select missing from " + name);
  EXPECT_NE(err.str().find("Error "), std::string::npos);
}

TEST_F(SqlShellTest, SaveLoadAndSchema) {
  const std::string file = ::testing::TempDir() + name + ".ctb";
  TSqlShell shell = Shell(false);
  EXPECT_TRUE(shell.RunCommand(".save " + name + " " + file + " BZIP 5"));
  EXPECT_FALSE(shell.RunCommand(".save " + name + " " + file + " LZW"));
  EXPECT_FALSE(shell.RunCommand(".save NoSuchTable " + file));
  table.DeleteTable();
  EXPECT_TRUE(shell.RunCommand(".load " + file));
  out.str("");
  EXPECT_TRUE(shell.RunCommand(".schema " + name));
  EXPECT_NE(out.str().find("CREATE TABLE " + name + " (\n  K INTEGER"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("T VARCHAR(20)"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("INDEX PK ON " + name + " (K)"), std::string::npos) << out.str();
  EXPECT_FALSE(shell.RunCommand(".schema NoSuchTable"));
  EXPECT_FALSE(shell.LoadTable(file + ".missing"));
  std::remove(file.c_str());
}

// Changing statements report their rows affected; a changed table is
// written only by .save, and loading that file gives the changed rows.
TEST_F(SqlShellTest, ChangesReportRowsAffectedAndSaveWritesThem) {
  const std::string file = ::testing::TempDir() + name + ".ctb";
  TSqlShell shell = Shell(true);
  shell.RunText("insert into " + name + " (K, T) values (4, 'four'); update " + name +
                " set F = F * 2 where K > 1; delete from " + name + " where K = 1; commit; insert into " + name +
                " (K) values (2)");
  std::vector<nlohmann::json> lines = JsonLines();
  ASSERT_EQ(lines.size(), 5u) << out.str();
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(lines[i]["rows_affected"], (std::vector<int>{1, 3, 1, 0})[i]) << lines[i].dump();
  EXPECT_EQ(lines[4]["error"]["code"], 30319) << lines[4].dump();
  EXPECT_TRUE(shell.RunCommand(".save " + name + " " + file));
  table.DeleteTable();
  EXPECT_TRUE(shell.LoadTable(file));
  out.str("");
  shell.RunText("select K, T, F from " + name + " order by K");
  EXPECT_EQ(JsonLines().back()["rows"], nlohmann::json::parse(R"([[2,"t2",5],[3,null,7],[4,"four",null]])"))
      << out.str();
  std::remove(file.c_str());
}

TEST_F(SqlShellTest, DefinitionStatementsRunAndTheirConstraintsSurviveSaveAndLoad) {
  const std::string made = "Made_" + name;
  const std::string file = ::testing::TempDir() + made + ".ctb";
  TSqlShell shell = Shell(true);
  shell.RunText("create table " + made + " (K integer not null, primary key (K)); alter table " + made +
                " add (V varchar(5) default 'v'); create index ByV on " + made + " (V desc)");
  EXPECT_FALSE(shell.Failed()) << out.str();
  EXPECT_TRUE(shell.RunCommand(".save " + made + " " + file));
  shell.RunText("drop table " + made);
  EXPECT_FALSE(shell.Failed()) << out.str();
  EXPECT_TRUE(shell.RunCommand(".load " + file));
  TKestrinTable loaded;
  loaded.SetTableName(made);
  loaded.Open();
  loaded.Append();
  int32_t code = 0;
  try {
    loaded.Post();
  } catch (const EKestrinException& e) {
    code = e.NativeError();
  }
  EXPECT_EQ(code, 30026);
  loaded.Cancel();
  loaded.Close();
  loaded.DeleteTable();
  std::remove(file.c_str());
}

// A database written as SQL and read back by .read gives the same tables:
// every table of the in-memory database is exported, dropped and rebuilt
// from the script, and then reads the same, row for row, and exports the
// same script again.  The rows hold nulls, Cyrillic and characters outside
// the code page, quotes and line breaks in text, BLOB bytes of every kind
// (a zero and a quote among them), and floating-point values that decimal
// text shortens.
TEST_F(SqlShellTest, ExportedDatabaseReadsBackTheSameTables) {
  const std::string more = name + "_More";
  TSqlShell shell = Shell(true);
  shell.RunText("insert into " + name + " (K, F) values (4, 1.0 / 3); create table " + more +
                " (K INTEGER NOT NULL, Title VARCHAR(40) DEFAULT 'нет', Note MEMO, Data BLOB, Ok BOOLEAN, "
                "Big LARGEINT, primary key (K)); create index ByTitle on " +
                more + " (Title desc)");
  shell.RunText("insert into " + more +
                " values (1, 'Привет, «мир»: it''s', 'строка\nвторая; ещё', "
                "TOBLOB('00FF27223B0D0A', HEX), TRUE, -2000000000)");
  shell.RunText("insert into " + more + " (K, Title, Ok) values (2, '日本 и 한국', FALSE)");
  shell.RunText("insert into " + more + " (K, Title) values (-3, NULL)");
  ASSERT_FALSE(shell.Failed()) << out.str();

  table.Open();
  TKestrinDatabase& database = *table.DatabaseUse()->Database();
  table.Close();
  std::vector<std::string> names;
  database.GetTablesList(names);
  ASSERT_GE(names.size(), 2u);
  auto contents = [&] {
    out.str("");
    for (const std::string& table : names) shell.RunText("select * from [" + table + "]");
    return JsonLines();
  };
  const std::vector<nlohmann::json> before = contents();
  ASSERT_EQ(before.size(), names.size());
  for (const nlohmann::json& rows : before) ASSERT_TRUE(rows.contains("rows")) << rows.dump();

  const std::string script = database.ExportDatabaseToSQL();
  const std::string file = ::testing::TempDir() + name + ".sql";
  std::ofstream(file, std::ios::binary) << platform::ShownUtf8(script);
  for (const std::string& dropped : names) {
    TKestrinTable gone;
    gone.SetTableName(dropped);
    gone.DeleteTable();
  }
  EXPECT_TRUE(shell.RunCommand(".read " + file)) << out.str();
  EXPECT_FALSE(shell.Failed()) << out.str();
  std::remove(file.c_str());

  EXPECT_EQ(contents(), before);
  EXPECT_EQ(database.ExportDatabaseToSQL(), script);
  out.str("");
  shell.RunText("select Title, Big from " + more + " where K = 1");
  EXPECT_EQ(JsonLines().back()["rows"], nlohmann::json::parse(R"([["Привет, «мир»: it's", -2000000000]])"));
  shell.RunText("drop table " + more);
}

// Characters the code page lacks reach the engine as character references;
// text too long for its column is cut before a reference the cut would
// split, so what comes back is whole characters.
TEST_F(SqlShellTest, TextCutToItsColumnKeepsWholeCharacters) {
  const std::string narrow = name + "_Narrow";
  TSqlShell shell = Shell(true);
  shell.RunText("create table " + narrow + " (K INTEGER, V VARCHAR(10)); insert into " + narrow +
                " values (1, '日本'); insert into " + narrow + " values (2, 'abc日本'); insert into " +
                narrow + " values (3, 'Сказка日')");
  out.str("");
  shell.RunText("select K, V from " + narrow + " order by K");
  EXPECT_FALSE(shell.Failed()) << out.str();
  EXPECT_EQ(JsonLines().back()["rows"], nlohmann::json::parse(R"([[1, "日"], [2, "abc"], [3, "Сказка"]])"))
      << out.str();
  shell.RunText("drop table " + narrow);
}

// A script may start with a UTF-8 byte-order mark, as editors write it, in
// a .read file and in -c text; a zero byte inside a literal is refused
// instead of cutting the value there.
TEST_F(SqlShellTest, ScriptsSkipAByteOrderMarkAndRefuseAZeroInALiteral) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string file = ::testing::TempDir() + name + ".sql";
  std::ofstream(file, std::ios::binary) << bom << "select K from " << name << " where K = 2;\n";
  TSqlShell shell = Shell(true);
  EXPECT_TRUE(shell.RunCommand(".read " + file));
  shell.RunText(bom + "select K from " + name + " where K = 3");
  EXPECT_FALSE(shell.Failed()) << out.str();
  std::ofstream(file, std::ios::binary)
      << "insert into " << name << " (K, T) values (9, 'ab" << std::string(1, '\0') << "cd');\n";
  shell.RunCommand(".read " + file);
  std::remove(file.c_str());
  shell.RunText("select count(*) from " + name + " where K = 9");
  const std::vector<nlohmann::json> lines = JsonLines();
  ASSERT_EQ(lines.size(), 4u) << out.str();
  EXPECT_EQ(lines[0]["rows"], nlohmann::json::parse("[[2]]"));
  EXPECT_EQ(lines[1]["rows"], nlohmann::json::parse("[[3]]"));
  EXPECT_EQ(lines[2]["error"]["code"], 30420) << lines[2].dump();
  EXPECT_EQ(lines[3]["rows"], nlohmann::json::parse("[[0]]"));
}

}  // namespace
}  // namespace kestrin::shell
