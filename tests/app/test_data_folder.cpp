// The data folder and the catalogue's file names.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/DataFolder.h"
#include "app/Messages.h"

namespace zemlato {
namespace {

// The command-line folder wins over the environment value, and a null or an empty environment
// value falls back to the program folder.
TEST(DataFolder, CommandLineThenEnvironmentThenProgramFolder) {
  const std::filesystem::path program = "/opt/zemlato";
  EXPECT_EQ(ChooseDataFolder(std::nullopt, nullptr, program), program);
  EXPECT_EQ(ChooseDataFolder(std::nullopt, "", program), program);
  EXPECT_EQ(ChooseDataFolder(std::nullopt, "/srv/anime", program), "/srv/anime");
  EXPECT_EQ(ChooseDataFolder(std::string("cat"), "/srv/anime", program), "cat");
}

TEST(DataFolder, AnInstalledProgramKeepsItsCatalogueInTheUsersDataFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    std::filesystem::path user;
  };
  // A null, empty or relative XDG value falls back to .local/share under home, with the program's
  // own folder name appended; with neither variable set, the result is the relative path "data".
  const Case users[] = {
      {nullptr, "/home/ann", "/home/ann/.local/share/zemlato"},
      {"", "/home/ann", "/home/ann/.local/share/zemlato"},
      {"relative/share", "/home/ann", "/home/ann/.local/share/zemlato"},  // not absolute: ignored
      {"/srv/share", "/home/ann", "/srv/share/zemlato"},
      {nullptr, nullptr, "data"},
  };
  for (const Case& c : users) EXPECT_EQ(UserDataFolder(c.xdg, c.home), c.user) << (c.xdg ? c.xdg : "-");

  const std::filesystem::path user = "/home/ann/.local/share/zemlato";
  // A program under /usr/bin or /usr/local/bin keeps its catalogue in the user folder; any other
  // program folder, even one inside home, keeps it beside the program.
  EXPECT_EQ(DefaultDataFolder("/usr/bin", user), user);
  EXPECT_EQ(DefaultDataFolder("/usr/local/bin", user), user);
  EXPECT_EQ(DefaultDataFolder("/home/ann/zemlato/build/release/tools", user), "/home/ann/zemlato/build/release/tools");
  EXPECT_EQ(DefaultDataFolder("/opt/zemlato", user), "/opt/zemlato");
}

TEST(DataFolder, NamesTheTwoTableFiles) {
  const CatalogueFiles files = FilesIn("/data/anime");
  EXPECT_EQ(files.folder, "/data/anime");
  EXPECT_EQ(files.info, "/data/anime/anime_info.ctb");
  EXPECT_EQ(files.desc, "/data/anime/anime_desc.ctb");
  // A trailing separator on the folder gives the same file path as a folder without one.
  EXPECT_EQ(FilesIn("/data/anime/").info, "/data/anime/anime_info.ctb");
}

// The folder is taken from the running test binary, so it must exist and be absolute.
TEST(DataFolder, TheProgramFolderHoldsTheTestProgram) {
  const std::filesystem::path folder = ExecutableFolder();
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_TRUE(folder.is_absolute()) << folder;
}

TEST(DataFolder, TakesTheDataOptionOutOfTheArguments) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> folder;
    std::vector<std::string> rest;
  };
  // The option may come first or among the other arguments, as "--data D" or as "--data=D". When
  // it appears twice, the last value wins, and every occurrence is removed from the remaining
  // arguments.
  const Case cases[] = {
      {{"find", "naruto"}, std::nullopt, {"find", "naruto"}},
      {{"--data", "D", "find", "naruto"}, "D", {"find", "naruto"}},
      {{"find", "--data=D", "naruto"}, "D", {"find", "naruto"}},
      {{"--data", "A", "show", "--data", "B", "1"}, "B", {"show", "1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    EXPECT_EQ(TakeDataOption(args), c.folder);
    EXPECT_EQ(args, c.rest);
  }
  // A trailing "--data" with no value, or an empty value in either form, throws AppError.
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"find", "--data"}, {"--data=", "find"}, {"--data", ""}})
    EXPECT_THROW(TakeDataOption(bad), AppError);
}

}  // namespace
}  // namespace zemlato
