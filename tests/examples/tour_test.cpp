// The tour lesson, built from examples/tour by the lesson compiler, walked section by section
// through the real program: each section's key script takes its screenshots, and each shot is
// compared with the reviewed reference of that section. A section has references of its own, so
// a new section never changes what the others show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The walk that scripts/run takes headless: the first screen of every section, named after it,
// the screens before the menu, and one sheet of them all.
TEST(Tour, HeadlessWalkShowsEverySection) {
  const testing::ScratchFolder scratch("tour-walk");
  const fs::path out = scratch.path() / "walk";
  const std::string command = "'" +
                              (fs::path(LECTERN_SOURCE_DIR) / "scripts" / "tour-walk").string() +
                              "' '" LECTERN_BINARY "' '" + kTourDir.string() +
                              "' '" LECTERN_CONTACT_SHEET "' '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> expected = {"00-1-credits", "00-2-cover", "00-3-menu"};
  for (const fs::path& script : SectionScripts()) {
    const std::string name = script.stem().string();  // "10-pictures"
    const std::string number = name.substr(0, name.find('-'));
    expected.push_back((number.size() == 1 ? "0" : "") + name);
  }
  expected.push_back("contact-sheet");
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(out)) written.push_back(entry.path().stem());
  std::sort(expected.begin(), expected.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, expected);
  // Each shot is the window's 4:3 picture at twice the size; the keys section is a 640-wide
  // text screen, the pictures section a 320-wide one.
  for (const auto& [name, width_px] : {std::pair{"01-keys", 1280}, std::pair{"10-pictures", 640}}) {
    const auto shot = platform::ReadPng(out / (std::string(name) + ".png"));
    ASSERT_TRUE(shot.has_value()) << name;
    EXPECT_EQ(shot->width_px, width_px) << name;
    EXPECT_EQ(shot->height_px, width_px * 3 / 4) << name;
  }
  const auto sheet = platform::ReadPng(out / "contact-sheet.png");
  ASSERT_TRUE(sheet.has_value());
  EXPECT_GT(sheet->height_px, 3 * 240);
}

}  // namespace
}  // namespace lectern
