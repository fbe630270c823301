// The tour lesson, built from examples/tour by the lesson compiler, walked section by section
// through the real program: each section's key script takes its screenshots, and each shot is
// compared with the reviewed reference of that section. A section has references of its own, so
// a new section never changes what the others show.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "golden.h"
#include "platform/png_file.h"

namespace lectern {
namespace {

namespace fs = std::filesystem;

const fs::path kTourDir = LECTERN_TOUR_DIR;
const fs::path kTourSources = LECTERN_TOUR_SOURCE_DIR;
const fs::path kTourGoldens = fs::path(LECTERN_GOLDEN_DIR) / "tour";

std::vector<fs::path> SectionScripts() {
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(kTourSources / "sections")) {
    if (entry.path().extension() == ".keys") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// Plays the tour headless with a key script from inside `scratch`, where its shots land.
int PlayTour(const fs::path& scratch, const fs::path& script) {
  const std::string command = "cd '" + scratch.string() + "' && '" LECTERN_BINARY "' '" +
                              kTourDir.string() + "' --frontend=headless --seed=1 --keys-file='" +
                              script.string() + "' >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class TourSection : public ::testing::TestWithParam<fs::path> {
 protected:
  void SetUp() override {
    scratch_ = fs::temp_directory_path() /
               ("lectern-tour-" + std::to_string(::getpid()) + "-" + GetParam().stem().string());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  void TearDown() override { fs::remove_all(scratch_); }
  fs::path scratch_;
};

TEST_P(TourSection, ShowsItsReviewedScreens) {
  // A section script ends waiting for a key at the menu, so the run ends with status 3.
  ASSERT_EQ(PlayTour(scratch_, GetParam()), 3) << "see " << (scratch_ / "stderr.txt");
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(scratch_)) {
    if (entry.path().extension() == ".png") shots.push_back(entry.path());
  }
  ASSERT_FALSE(shots.empty()) << GetParam() << " takes no screenshot";
  std::sort(shots.begin(), shots.end());
  for (const fs::path& shot : shots) {
    const auto image = platform::ReadPng(shot);
    ASSERT_TRUE(image.has_value()) << shot;
    EXPECT_TRUE(MatchesGolden(*image, shot.stem().string(), kTourGoldens));
  }
}

INSTANTIATE_TEST_SUITE_P(Tour, TourSection, ::testing::ValuesIn(SectionScripts()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           std::string name = info.param.stem().string();
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Taking the built tour apart and building it again gives the same files, byte for byte.
TEST(Tour, DecompilesAndRebuildsByteForByte) {
  const fs::path scratch =
      fs::temp_directory_path() / ("lectern-tour-" + std::to_string(::getpid()) + "-round-trip");
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const std::string lectern = "'" LECTERN_BINARY "' ";
  const std::string decompile = lectern + "decompile '" + kTourDir.string() + "' -o '" +
                                (scratch / "tour.toml").string() + "'";
  ASSERT_EQ(std::system(decompile.c_str()), 0);
  const std::string build = lectern + "build '" + (scratch / "tour.toml").string() + "' -o '" +
                            (scratch / "out").string() + "'";
  ASSERT_EQ(std::system(build.c_str()), 0);
  std::vector<std::string> built, rebuilt;
  for (const auto& entry : fs::directory_iterator(kTourDir)) {
    built.push_back(entry.path().filename().string());
    EXPECT_EQ(Contents(entry.path()), Contents(scratch / "out" / entry.path().filename()))
        << entry.path().filename();
  }
  for (const auto& entry : fs::directory_iterator(scratch / "out")) {
    rebuilt.push_back(entry.path().filename().string());
  }
  std::sort(built.begin(), built.end());
  std::sort(rebuilt.begin(), rebuilt.end());
  EXPECT_EQ(built, rebuilt);
  fs::remove_all(scratch);
}

// The whole walk from the start to the end: every section in turn, then the lesson ends.
TEST(Tour, WalksFromStartToEnd) {
  const fs::path scratch =
      fs::temp_directory_path() / ("lectern-tour-" + std::to_string(::getpid()) + "-whole");
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  EXPECT_EQ(PlayTour(scratch, kTourSources / "tour.keys"), 0);
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace lectern
