// Runs every SQL behaviour script of tests/db/sql/scripts through the SQL
// shell's code, one test per script file; and a script of wrong
// expectations must fail record by record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "tests/support/ScratchFolder.h"
#include "tests/support/SqlScriptRunner.h"

namespace kestrin {
namespace {

std::vector<std::string> ScriptFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(ZEMLATO_TEST_DATA "/../db/sql/scripts"))
    if (entry.path().extension() == ".test") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class SqlScript : public ::testing::TestWithParam<std::string> {};

TEST_P(SqlScript, Passes) {
  sql_test::TSqlScriptRunner runner;
  for (const std::string& failure : runner.RunFile(GetParam())) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Scripts, SqlScript, ::testing::ValuesIn(ScriptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = std::filesystem::path(info.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Each kind of record that does not hold is reported with its line: wrong
// rows (the shell shows a float as a JSON number), a wrong rows-affected
// count, an error that did not come, a wrong code, a failing statement;
// the last statement of a record that failed does not run.
TEST(SqlScriptRunner, ReportsEveryRecordThatDoesNotHold) {
  zemlato::testing::ScratchFolder folder("sql-scripts");
  const std::string path = (folder.Path() / "wrong.test").string();
  std::ofstream(path) << "table T a:integer c:float\nrow T 1 | 3\n\n"
                         "query\nselect a, c from T\n----\n1 | 3\n\n"
                         "statement ok 2\nupdate T set a = a + 1\n\n"
                         "error 30154\nselect a from T\n\n"
                         "error 30154\nselect nothing from T\n\n"
                         "statement ok\nfrobnicate; update T set a = 10\n\n"
                         "query\nselect a from T\n----\n2\n";
  sql_test::TSqlScriptRunner runner;
  std::vector<std::string> failures = runner.RunFile(path);
  std::vector<std::string> lines;
  for (const std::string& failure : failures) lines.push_back(failure.substr(0, failure.find(':')));
  EXPECT_EQ(lines, (std::vector<std::string>{"line 4", "line 9", "line 12", "line 15", "line 18"}));
  ASSERT_EQ(failures.size(), 5u);
  EXPECT_NE(failures[0].find("1 | 3.0"), std::string::npos) << failures[0];
  EXPECT_NE(failures[4].find("30154"), std::string::npos) << failures[4];
}

}  // namespace
}  // namespace kestrin
