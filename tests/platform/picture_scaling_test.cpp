// Where the emulated screen lands in the window, for both picture shapes, at window sizes a
// person gets by resizing, on ordinary and on high-density displays; and the pixels of enlarged
// screenshots.
#include "platform/picture_scaling.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace lectern::platform {
namespace {

constexpr PixelSize kNarrow{320, 200};
constexpr PixelSize kWide{640, 200};

struct PlacementCase {
  std::string what;
  Aspect aspect;
  PixelSize screen;
  PixelSize drawable;
  int scale_x, scale_y;
  PixelRect destination;
  bool filtered;
  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, PlacesThePicture) {
  const PlacementCase& c = GetParam();
  const Placement placement = PlacePicture(c.aspect, c.screen, c.drawable);
  EXPECT_EQ(placement.scale_x, c.scale_x);
  EXPECT_EQ(placement.scale_y, c.scale_y);
  EXPECT_EQ(placement.destination, c.destination);
  EXPECT_EQ(placement.Filtered(c.screen), c.filtered);
}

INSTANTIATE_TEST_SUITE_P(
    Window, PlacementTest,
    ::testing::Values(
        // 4:3: whole factors first, as large as fit, then the rest by the filter.
        PlacementCase{"wide screen in 640 x 480",
                      Aspect::FourThree,
                      kWide,
                      {640, 480},
                      1,
                      2,
                      {0, 0, 640, 480},
                      true},
        PlacementCase{"narrow screen in 960 x 720",
                      Aspect::FourThree,
                      kNarrow,
                      {960, 720},
                      3,
                      3,
                      {0, 0, 960, 720},
                      true},
        PlacementCase{"a wider window gets bars left and right",
                      Aspect::FourThree,
                      kNarrow,
                      {1920, 1080},
                      4,
                      5,
                      {240, 0, 1440, 1080},
                      true},
        PlacementCase{"a taller window gets bars above and below",
                      Aspect::FourThree,
                      kWide,
                      {800, 1000},
                      1,
                      3,
                      {0, 200, 800, 600},
                      true},
        PlacementCase{"a window smaller than the screen shrinks it",
                      Aspect::FourThree,
                      kWide,
                      {200, 150},
                      1,
                      1,
                      {0, 0, 200, 150},
                      true},
        PlacementCase{"a high-density drawable of a 960 x 720 window",
                      Aspect::FourThree,
                      kNarrow,
                      {1920, 1440},
                      6,
                      7,
                      {0, 0, 1920, 1440},
                      true},
        PlacementCase{"an odd size keeps the shape and centres",
                      Aspect::FourThree,
                      kNarrow,
                      {1001, 750},
                      3,
                      3,
                      {0, 0, 1000, 750},
                      true},
        // Square: whole factors only; both screen widths make the same 640 x 400 unit picture.
        PlacementCase{"wide screen in 640 x 400",
                      Aspect::Square,
                      kWide,
                      {640, 400},
                      1,
                      2,
                      {0, 0, 640, 400},
                      false},
        PlacementCase{"narrow screen in 640 x 400",
                      Aspect::Square,
                      kNarrow,
                      {640, 400},
                      2,
                      2,
                      {0, 0, 640, 400},
                      false},
        PlacementCase{"a resized window letterboxes the largest whole unit",
                      Aspect::Square,
                      kWide,
                      {1000, 900},
                      1,
                      2,
                      {180, 250, 640, 400},
                      false},
        PlacementCase{"a high-density drawable doubles the unit",
                      Aspect::Square,
                      kNarrow,
                      {1280, 800},
                      4,
                      4,
                      {0, 0, 1280, 800},
                      false},
        PlacementCase{"no room for one unit: shrunk to fit, shape kept",
                      Aspect::Square,
                      kWide,
                      {320, 300},
                      1,
                      2,
                      {0, 50, 320, 200},
                      true}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
      std::string name;
      for (char ch : info.param.what)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(WindowSize, ScaleGivesTheFirstSizeAndTheDefaultFitsTheDesktop) {
  EXPECT_EQ(WindowSizeForScale(Aspect::FourThree, 3), (PixelSize{960, 720}));
  EXPECT_EQ(WindowSizeForScale(Aspect::Square, 2), (PixelSize{1280, 800}));
  // A full-HD desktop less its panels: 1280 x 960 would not fit under a title bar.
  EXPECT_EQ(DefaultScale(Aspect::FourThree, {1920, 1050}), 3);
  EXPECT_EQ(DefaultScale(Aspect::Square, {1920, 1050}), 2);
  EXPECT_EQ(DefaultScale(Aspect::FourThree, {3840, 2100}), 4);
  // However small the desktop, the window is at least the smallest whole size.
  EXPECT_EQ(DefaultScale(Aspect::Square, {640, 480}), 1);
}

// A black screen of the given size with white pixels where `white` says.
RgbImage Screen(int width_px, int height_px, const std::function<bool(int, int)>& white) {
  RgbImage image{width_px, height_px, {}};
  image.rgb.resize(static_cast<size_t>(width_px) * height_px * 3);
  for (int y = 0; y < height_px; ++y) {
    for (int x = 0; x < width_px; ++x) {
      if (!white(x, y)) continue;
      for (int c = 0; c < 3; ++c) image.rgb[(static_cast<size_t>(y) * width_px + x) * 3 + c] = 255;
    }
  }
  return image;
}

int Level(const RgbImage& image, int x, int y) {
  return image.rgb[(static_cast<size_t>(y) * image.width_px + x) * 3];
}

TEST(Screenshot, SizesFollowScaleAndShape) {
  struct Case {
    int width_px, scale;
    ShotShape shape;
    PixelSize size;
  };
  for (const Case c :
       {Case{320, 1, ShotShape::Native, {320, 200}}, Case{320, 3, ShotShape::Native, {960, 600}},
        Case{640, 2, ShotShape::Native, {1280, 400}},
        Case{320, 1, ShotShape::FourThree, {320, 240}},
        Case{320, 2, ShotShape::FourThree, {640, 480}},
        Case{640, 1, ShotShape::FourThree, {640, 480}},
        Case{640, 2, ShotShape::FourThree, {1280, 960}}}) {
    const RgbImage shot = ScreenshotPicture(Screen(c.width_px, 200, [](int, int) { return false; }),
                                            c.scale, c.shape);
    EXPECT_EQ((PixelSize{shot.width_px, shot.height_px}), c.size) << c.width_px << " x" << c.scale;
    EXPECT_EQ(shot.rgb.size(), static_cast<size_t>(c.size.width_px) * c.size.height_px * 3);
  }
}

TEST(Screenshot, NativeScalingMakesEachPixelABlock) {
  const RgbImage shot = ScreenshotPicture(
      Screen(320, 200, [](int x, int y) { return x == 5 && y == 7; }), 3, ShotShape::Native);
  for (int y = 18; y <= 25; ++y) {
    for (int x = 12; x <= 18; ++x) {
      const bool inside = x >= 15 && x < 18 && y >= 21 && y < 24;
      EXPECT_EQ(Level(shot, x, y), inside ? 255 : 0) << x << "," << y;
    }
  }
}

TEST(Screenshot, FourThreeKeepsColumnsSharpAndSpreadsRowsEvenly) {
  // A white column and a white row on a 320 x 200 screen, at 320 x 240: columns map one to one,
  // so the column stays one pixel wide and pure; the row is spread over the rows its span
  // covers, and no other row is touched.
  const RgbImage shot = ScreenshotPicture(
      Screen(320, 200, [](int x, int y) { return x == 100 || y == 100; }), 1, ShotShape::FourThree);
  for (int y = 0; y < 240; ++y) {
    EXPECT_EQ(Level(shot, 100, y), 255) << y;
    EXPECT_EQ(Level(shot, 99, y) == 0, y < 119 || y > 121) << y;
  }
  // An even screen stays even: no stripes from the filter.
  const RgbImage white =
      ScreenshotPicture(Screen(640, 200, [](int, int) { return true; }), 1, ShotShape::FourThree);
  for (int y = 0; y < white.height_px; ++y) EXPECT_EQ(Level(white, 320, y), 255) << y;
}

TEST(Screenshot, FourThreeWithoutAFractionIsWholeBlocks) {
  // 320 x 200 at scale 5 is 1600 x 1200: five columns and six rows a pixel, nothing filtered.
  const RgbImage shot = ScreenshotPicture(
      Screen(320, 200, [](int x, int y) { return x == 1 && y == 1; }), 5, ShotShape::FourThree);
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 15; ++x) {
      const bool inside = x >= 5 && x < 10 && y >= 6 && y < 12;
      EXPECT_EQ(Level(shot, x, y), inside ? 255 : 0) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace lectern::platform
