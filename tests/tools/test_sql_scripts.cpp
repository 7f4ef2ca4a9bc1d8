// Runs every SQL behaviour script of tests/db/sql/scripts through the SQL
// shell's code, one test per script file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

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

}  // namespace
}  // namespace kestrin
