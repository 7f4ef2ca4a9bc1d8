// Temporary files, the random generator and free memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/Random.h"
#include "platform/SystemMemory.h"
#include "platform/TempFiles.h"

namespace {

TEST(System, TemporaryFilesAreNewAndDistinct) {
  std::string dir = platform::SystemTempDir();
  // The folder ends in '/', so a name can be appended to it directly.
  ASSERT_EQ(dir.back(), '/');
  std::set<std::string> names;
  for (int i = 0; i < 5; ++i) {
    std::string name = platform::CreateUniqueTempFile(dir, "Kestrin");
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    EXPECT_NE(name.find("/Kestrin"), std::string::npos);
    names.insert(name);
    // Each file is removed before the next one is made, so the set of five shows that names differ
    // even when the earlier file no longer exists.
    std::filesystem::remove(name);
  }
  EXPECT_EQ(names.size(), 5u);
  EXPECT_THROW(platform::CreateUniqueTempFile("/nonexistent-folder/", "x"), std::system_error);
}

// A nameless file takes and gives back bytes while its folder stays empty,
// so that nothing is left there whenever its process ends.
TEST(System, NamelessTemporaryFilesLeaveTheirFolderEmpty) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zemlato-nameless-test";
  // Clears anything a previous run left behind, so the emptiness checks see only this file.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const int fd = platform::OpenNamelessTempFile(dir.string());
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  const char text[] = "kept";
  // Writing at offset 4096 extends the file past its end. sizeof text counts the terminating zero,
  // so the read-back buffer is a terminated string for EXPECT_STREQ.
  ASSERT_EQ(pwrite(fd, text, sizeof text, 4096), static_cast<ssize_t>(sizeof text));
  char back[sizeof text] = {};
  ASSERT_EQ(pread(fd, back, sizeof back, 4096), static_cast<ssize_t>(sizeof back));
  EXPECT_STREQ(back, text);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  close(fd);
  std::filesystem::remove_all(dir);
  EXPECT_THROW(platform::OpenNamelessTempFile("/nonexistent-folder/"), std::system_error);
}

TEST(System, RandomStaysInBoundsAndRepeatsWithASeed) {
  platform::RandomSeed(1);
  // The first value after seeding with 1 is kept, so the same seed can be checked to give it
  // again.
  int64_t first = platform::RandomBelow(2147483647);
  for (int i = 0; i < 1000; ++i) {
    int64_t v = platform::RandomBelow(65535);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 65535);
  }
  // A bound of zero gives 0 instead of failing.
  EXPECT_EQ(platform::RandomBelow(0), 0);
  platform::RandomSeed(1);
  EXPECT_EQ(platform::RandomBelow(2147483647), first);
  EXPECT_GT(platform::FreePhysicalMemory(), 0u);
}

}  // namespace
