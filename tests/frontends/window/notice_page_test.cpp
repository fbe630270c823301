// The pages the window shows in place of a lesson: text on an 80 x 25 screen, wrapped to fit.
#include "frontends/window/notice_page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lectern::frontends::window {
namespace {

// The rows of 8 x 8 cells that hold any lit (white) pixel.
std::vector<int> RowsWithText(const platform::RgbImage& page) {
  std::vector<int> rows;
  for (int row = 0; row < 25; ++row) {
    bool lit = false;
    for (int y = row * 8; y < row * 8 + 8 && !lit; ++y) {
      for (int x = 0; x < page.width_px && !lit; ++x) {
        lit = page.rgb[(static_cast<size_t>(y) * page.width_px + x) * 3] == 0xFF;
      }
    }
    if (lit) rows.push_back(row);
  }
  return rows;
}

TEST(NoticePage, LongLinesWrapAtSpacesAndTheBlockIsCentred) {
  const platform::RgbImage one = RenderNotice({"one short line"});
  EXPECT_EQ(one.width_px, 640);
  EXPECT_EQ(one.height_px, 200);
  EXPECT_EQ(RowsWithText(one), (std::vector<int>{12}));

  // Twenty words of nine characters: 199 characters, three rows of at most 72.
  std::string words;
  for (int i = 0; i < 20; ++i) words += (i > 0 ? " " : "") + std::string("abcdefghi");
  EXPECT_EQ(RowsWithText(RenderNotice({words})), (std::vector<int>{11, 12, 13}));
  // A path with no spaces is broken where the row ends.
  EXPECT_EQ(RowsWithText(RenderNotice({std::string(150, '/')})), (std::vector<int>{11, 12, 13}));
}

TEST(NoticePage, MoreLinesThanTheScreenHoldsAreCut) {
  const std::vector<std::string> lines(40, "line");
  const std::vector<int> rows = RowsWithText(RenderNotice(lines));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows.front(), 0);
  EXPECT_EQ(rows.back(), 24);
}

TEST(NoticePage, AnOverlayDimsTheScreenAroundItsBox) {
  // A 320-wide screen of one colour under the list: it is stretched to the page's width.
  platform::RgbImage under;
  under.width_px = 320;
  under.height_px = 200;
  under.rgb.assign(320 * 200 * 3, 0xAA);
  const platform::RgbImage page = RenderNotice({"one line"});
  const platform::RgbImage overlay = RenderOverlay(under, {"one line"});
  ASSERT_EQ(overlay.width_px, 640);
  const auto at = [](const platform::RgbImage& image, int x, int y) {
    return image.rgb[(static_cast<size_t>(y) * image.width_px + x) * 3];
  };
  // The line is on row 12; the box is rows 11 to 13 and columns 2 to 77.
  EXPECT_EQ(at(overlay, 0, 0), 0x55);
  EXPECT_EQ(at(overlay, 639, 199), 0x55);
  EXPECT_EQ(at(overlay, 20, 10 * 8 + 7), 0x55);
  for (const auto& [x, y] : {std::pair{16, 88}, std::pair{623, 111}, std::pair{40, 100}}) {
    EXPECT_EQ(at(overlay, x, y), at(page, x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace lectern::frontends::window
