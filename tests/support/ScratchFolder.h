// Test helper: an empty folder of its own for the running test under the
// system's temporary folder, removed with everything in it when the helper
// goes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zemlato::testing {

class ScratchFolder {
 public:
  // `prefix` keeps the folders of different test files apart.
  explicit ScratchFolder(const std::string& prefix)
      : path_(std::filesystem::temp_directory_path() /
              (prefix + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zemlato::testing
