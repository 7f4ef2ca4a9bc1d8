// A catalogue over a fresh data folder for the catalogue tests: fake timers
// the test fires itself, a progress display that counts what it was asked,
// and a helper that adds AnimeInfo rows directly.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AnimeInfoFields.h"
#include "app/Catalogue.h"
#include "app/PostOrCancel.h"
#include "kestrin/KestrinField.h"

namespace zemlato::testing {

// A timer that only records whether it is armed and how often it was.
class FakeTimer : public ICatalogueTimer {
 public:
  void Enable() override {
    enabled = true;
    ++starts;
  }
  void Disable() override { enabled = false; }
  bool enabled = false;
  int starts = 0;
};

class CountingProgress : public IProgressDisplay {
 public:
  void SetText(const Message& text) override { last = text; }
  void Show() override { ++shows; }
  void ProcessPendingEvents() override {}
  void Hide() override { ++hides; }
  std::optional<Message> last;
  int shows = 0;
  int hides = 0;
};

class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() {
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        ("zemlato-catalogue-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~CatalogueTest() override {
    catalogue_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Starts (or starts again) the catalogue over the test's folder.
  TCatalogue& Start() {
    catalogue_.reset();
    catalogue_ = std::make_unique<TCatalogue>(
        folder_, CatalogueWindow{&progress_, &indexTimer_, &filterTimer_, &namesTimer_});
    return *catalogue_;
  }

  // Adds `row` to AnimeInfo, and `desc` to AnimeDesc when given.
  void AddTitle(const AnimeInfoRow& row, const std::string& desc = {}) {
    kestrin::TKestrinTable& info = catalogue_->AnimeInfo();
    info.Insert();
    PostOrCancel(info, [&] { WriteInfoRow(info, row); });
    if (desc.empty()) return;
    kestrin::TKestrinTable& descs = catalogue_->AnimeDesc();
    descs.Insert();
    PostOrCancel(descs, [&] {
      descs.FieldByName("AID").SetAsInteger(row.AID);
      descs.FieldByName("Desc").SetAsString(desc);
    });
  }

  std::filesystem::path folder_;
  CountingProgress progress_;
  FakeTimer indexTimer_, filterTimer_, namesTimer_;
  std::unique_ptr<TCatalogue> catalogue_;
};

// The rows of the open `dataSet` from its first, one "v1|v2|..." text each.
inline std::vector<std::string> Rows(kestrin::TKestrinDataSetBase& dataSet) {
  std::vector<std::string> rows;
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    std::string row;
    for (int32_t i = 0; i < dataSet.FieldCount(); ++i) row += (i ? "|" : "") + dataSet.Fields(i).AsString();
    rows.push_back(row);
  }
  return rows;
}

}  // namespace zemlato::testing
