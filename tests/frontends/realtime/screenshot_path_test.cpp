// Where host-key screenshots go, and that a new one never overwrites an old one.
#include "frontends/realtime/screenshot_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace lectern::frontends::realtime {
namespace {

namespace fs = std::filesystem;

class ScreenshotPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("lectern-shots-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "elsewhere");
  }
  void TearDown() override { fs::remove_all(home_); }
  fs::path home_;
};

TEST_F(ScreenshotPlace, ThePicturesFolderWhenThereIsOneElseTheCurrentDirectory) {
  const std::string home = home_.string();
  const std::string elsewhere = (home_ / "elsewhere").string();
  const std::string missing = (home_ / "missing").string();
  // No pictures folder yet: the current directory.
  EXPECT_EQ(ScreenshotFolder(nullptr, home.c_str()), fs::path());
  EXPECT_EQ(ScreenshotFolder(nullptr, nullptr), fs::path());
  fs::create_directory(home_ / "Pictures");
  EXPECT_EQ(ScreenshotFolder(nullptr, home.c_str()), home_ / "Pictures");
  // The desktop's own setting wins, but only when it names a folder that is there.
  EXPECT_EQ(ScreenshotFolder(elsewhere.c_str(), home.c_str()), home_ / "elsewhere");
  EXPECT_EQ(ScreenshotFolder(missing.c_str(), home.c_str()), home_ / "Pictures");
  EXPECT_EQ(ScreenshotFolder("", home.c_str()), home_ / "Pictures");
}

TEST_F(ScreenshotPlace, NamesComeFromTheTimeAndNeverOverwrite) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 22;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 7;
  const fs::path first = NewScreenshotPath(home_, time);
  EXPECT_EQ(first, home_ / "lectern-20261222-090507.png");
  std::ofstream(first) << "x";
  const fs::path second = NewScreenshotPath(home_, time);
  EXPECT_EQ(second, home_ / "lectern-20261222-090507-2.png");
  std::ofstream(second) << "x";
  EXPECT_EQ(NewScreenshotPath(home_, time), home_ / "lectern-20261222-090507-3.png");
}

}  // namespace
}  // namespace lectern::frontends::realtime
