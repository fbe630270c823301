// The tour lesson, built from examples/tour by the lesson compiler, walked section by section
// through the real program: each section's key script takes its screenshots, and each shot is
// compared with the reviewed reference of that section. A section has references of its own, so
// a new section never changes what the others show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "golden.h"
#include "platform/png_file.h"
#include "program_run.h"
#include "scratch_folder.h"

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
testing::ProgramResult PlayTour(const fs::path& scratch, const fs::path& script) {
  return testing::RunLectern(scratch, "'" + kTourDir.string() +
                                          "' --frontend=headless --seed=1 --keys-file='" +
                                          script.string() + "'");
}

class TourSection : public ::testing::TestWithParam<fs::path> {
 protected:
  testing::ScratchFolder folder_{"tour"};
  const fs::path& scratch_ = folder_.path();
};

TEST_P(TourSection, ShowsItsReviewedScreens) {
  // A section script ends waiting for a key at the menu, so the run ends with status 3.
  const testing::ProgramResult run = PlayTour(scratch_, GetParam());
  ASSERT_EQ(run.status, 3) << run.err;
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

// The whole walk from the start to the end: every section in turn, then the lesson ends.
TEST(Tour, WalksFromStartToEnd) {
  const testing::ScratchFolder scratch("tour");
  const testing::ProgramResult run = PlayTour(scratch.path(), kTourSources / "tour.keys");
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace lectern
