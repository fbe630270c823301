// Drawing pictures into the picture window: the raster operations, the cuts at the window's four
// edges, the zero row beside a single row left on the window's top or bottom line, and the
// transparent mode over the background screen, checked pixel by pixel in the two-colour mode and
// a four-colour one. Pictures and screens are written as rows of pixel values, '.' for 0.
#include "pictures/picture_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "golden.h"
#include "kit/scripted_screen.h"
#include "platform/render.h"

namespace lectern::pictures {
namespace {

using Rows = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

int PixelValue(char c) {
  return c == '.' ? 0 : c - '0';
}

// A bitmap of the rows at the mode's bits per pixel.
Bytes Bitmap(const Rows& rows, int bpp) {
  const auto width = static_cast<uint16_t>(rows.empty() ? 0 : rows[0].size());
  const size_t row_bytes = BitmapRowBytes(width, bpp);
  Bytes data(rows.size() * row_bytes, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t i = 0; i < rows[r].size(); ++i) {
      const size_t bit = i * static_cast<size_t>(bpp);
      data[r * row_bytes + bit / 8] |=
          static_cast<uint8_t>(PixelValue(rows[r][i]) << (8 - bpp - bit % 8));
    }
  }
  return PictureBitmap(width, static_cast<uint16_t>(rows.size()), data);
}

// The mask of a sprite: every bit of a pixel set where the picture has a colour.
Bytes MaskOf(const Rows& rows, int bpp) {
  Rows mask = rows;
  const char all = static_cast<char>('0' + (1 << bpp) - 1);
  for (std::string& row : mask) {
    for (char& c : row) c = c == '.' ? '.' : all;
  }
  return Bitmap(mask, bpp);
}

class PictureDrawing : public ::testing::Test {
 protected:
  void Start(int16_t mode, int paper = 0) {
    bench.StartGraphics(mode);
    Paper(0, 0, g.GetMaxX(), g.GetMaxY(), paper);
  }
  void Paper(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) g.SetScreenPixel(x, y, colour);
    }
  }
  void Window(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    SetImgView(g, state.view, left, top, right, bottom, false);
  }
  void Show(int16_t x, int16_t y, const Bytes& picture, uint8_t mode) {
    ShowImg(g, state, buffers, x, y, picture, mode);
  }
  // A screen rectangle as rows of pixel values.
  Rows Screen(int x1, int y1, int x2, int y2) const {
    Rows rows;
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) {
        const int v = g.GetPixel(x, y);
        row += v == 0 ? '.' : static_cast<char>('0' + v);
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The pixels outside the rectangle that are not `paper`, as "x,y" strings.
  std::vector<std::string> ChangedOutside(int x1, int y1, int x2, int y2, int paper) const {
    std::vector<std::string> changed;
    for (int y = 0; y <= g.GetMaxY(); ++y) {
      for (int x = 0; x <= g.GetMaxX(); ++x) {
        const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        if (!inside && g.GetPixel(x, y) != paper) {
          changed.push_back(std::to_string(x) + "," + std::to_string(y));
        }
      }
    }
    return changed;
  }
  // The background screen as a whole-screen capture of what is on the screen now.
  void CaptureBackground() {
    state.BackScr.assign(kPictureBufferBytes, 0);
    g.GetImage(0, 0, g.GetMaxX(), g.GetMaxY(), state.BackScr);
  }
  // A screen of pseudo-random pixels, so that a pixel taken from the wrong place shows.
  void Noise() {
    uint32_t seed = 2024;
    for (uint8_t& b : g.frame()) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 16);
    }
  }
  int bpp() const { return g.BitsPerPixel(); }

  testing::ScriptedScreen bench;
  platform::Graphics& g = bench.pc.graphics;
  PictureState state;
  ImgDrawBuffers buffers;
};

TEST_F(PictureDrawing, SetImgViewMakesTheWindowTheViewportAndRemembersItsExtent) {
  Start(1);
  Window(40, 60, 279, 179);
  EXPECT_EQ(g.GetViewSettings(), (platform::ViewPort{40, 60, 279, 179, false}));
  EXPECT_EQ(state.view.left, 40);
  EXPECT_EQ(state.view.top, 60);
  EXPECT_EQ(state.view.max_x, 239);
  EXPECT_EQ(state.view.max_y, 119);
}

// The viewport cannot be a reversed or off-screen rectangle; the window is put in order and onto
// the screen, so that the cuts and the drawing origin are the same rectangle.
TEST_F(PictureDrawing, SetImgViewOrdersTheCornersAndKeepsTheWindowOnTheScreen) {
  Start(1);
  Window(300, 250, 250, -20);
  EXPECT_EQ(g.GetViewSettings(), (platform::ViewPort{250, 0, 300, 199, false}));
  EXPECT_EQ(state.view.left, 250);
  EXPECT_EQ(state.view.top, 0);
  EXPECT_EQ(state.view.max_x, 50);
  EXPECT_EQ(state.view.max_y, 199);

  Window(400, 10, 500, 20);
  EXPECT_EQ(g.GetViewSettings(), (platform::ViewPort{319, 10, 319, 20, false}));
  EXPECT_EQ(state.view.max_x, 0);
  Show(0, 0, Bitmap({"3", "3"}, bpp()), 0);
  EXPECT_EQ(g.GetPixel(319, 10), 3);
  EXPECT_EQ(g.GetPixel(319, 11), 3);
}

struct RasterCase {
  int16_t mode;
  uint8_t op;
  std::string before;    // screen pixels 12 to 17 of both rows
  std::string picture;   // four pixels drawn at screen x 13, on two rows
  std::string expected;  // screen pixels 12 to 17 afterwards
};

class RasterOperations : public PictureDrawing, public ::testing::WithParamInterface<RasterCase> {};

// Screen x 13 is inside a byte in both pixel widths, so every operation combines pixels across a
// byte boundary of the screen.
TEST_P(RasterOperations, CombineThePictureWithTheScreenAtAnUnalignedX) {
  const RasterCase& c = GetParam();
  Start(c.mode);
  for (int y = 15; y <= 16; ++y) {
    for (int i = 0; i < 6; ++i) g.SetScreenPixel(12 + i, y, PixelValue(c.before[i]));
  }
  Window(3, 5, 60, 20);
  Show(10, 10, Bitmap({c.picture, c.picture}, bpp()), c.op);
  EXPECT_EQ(Screen(12, 15, 17, 16), (Rows{c.expected, c.expected}));
  EXPECT_EQ(ChangedOutside(12, 15, 17, 16, 0), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    BothPixelWidths, RasterOperations,
    ::testing::Values(
        RasterCase{4, 0, "1..111", ".1.1", "1.1.11"}, RasterCase{4, 1, "1..111", ".1.1", "1.11.1"},
        RasterCase{4, 2, "1..111", ".1.1", "1.1111"}, RasterCase{4, 3, "1..111", ".1.1", "1...11"},
        RasterCase{4, 4, "1..111", ".1.1", "11.1.1"}, RasterCase{1, 0, "3.1233", "13.2", "313.23"},
        RasterCase{1, 1, "3.1233", "13.2", "312213"}, RasterCase{1, 2, "3.1233", "13.2", "313233"},
        RasterCase{1, 3, "3.1233", "13.2", "3.1.23"}, RasterCase{1, 4, "3.1233", "13.2", "32.313"},
        // Values above the transparent mode go to PutImage, which copies.
        RasterCase{1, 7, "3.1233", "13.2", "313.23"}));

struct CutCase {
  std::string name;
  int16_t mode;
  int paper;
  uint8_t op;
  Rows picture;
  int16_t x, y;
  Rows expected;  // the 12 x 4 window afterwards; nothing outside it changes
};

class Cuts : public PictureDrawing, public ::testing::WithParamInterface<CutCase> {};

TEST_P(Cuts, DrawOnlyWhatLiesInTheWindow) {
  const CutCase& c = GetParam();
  Start(c.mode, c.paper);
  Window(5, 3, 16, 6);
  Show(c.x, c.y, Bitmap(c.picture, bpp()), c.op);
  EXPECT_EQ(Screen(5, 3, 16, 6), c.expected);
  EXPECT_EQ(ChangedOutside(5, 3, 16, 6, c.paper), std::vector<std::string>{});
}

const Rows kTen = {"1.11..111.", ".11.111..1", "11..1.1.11"};
const Rows kFive = {"123.1", "321.2", ".1233"};
const Rows kEmpty = {"............", "............", "............", "............"};

INSTANTIATE_TEST_SUITE_P(
    EveryEdge, Cuts,
    ::testing::Values(
        CutCase{"LeftShiftsRowsByBits",
                4,
                0,
                0,
                kTen,
                -3,
                1,
                {"............", "1..111......", ".111..1.....", ".1.1.11....."}},
        CutCase{"RightDropsColumnsPastTheWindow",
                4,
                0,
                0,
                kTen,
                7,
                0,
                {".......1.11.", "........11.1", ".......11..1", "............"}},
        CutCase{"TopDropsRows",
                4,
                0,
                0,
                kTen,
                1,
                -1,
                {"..11.111..1.", ".11..1.1.11.", "............", "............"}},
        CutCase{"BottomDropsRows",
                4,
                0,
                0,
                kTen,
                2,
                2,
                {"............", "............", "..1.11..111.", "...11.111..1"}},
        CutCase{"AllFourSides",
                4,
                0,
                0,
                {"11111111111111", "1.11.111.1111.", "11.11.11.11.11", "1.1.1.1.1.1.1.",
                 ".1.1.1.1.1.1.1", "11111111111111"},
                -1,
                -1,
                {".11.111.1111", "1.11.11.11.1", ".1.1.1.1.1.1", "1.1.1.1.1.1."}},
        CutCase{"LeftByOnePixelInFourColours",
                1,
                0,
                0,
                kFive,
                -1,
                0,
                {"23.1........", "21.2........", "1233........", "............"}},
        // Three pixels are six bits: the last kept pixel comes from the row's second byte.
        CutCase{"LeftByThreePixelsInFourColours",
                1,
                0,
                0,
                kFive,
                -3,
                1,
                {"............", ".1..........", ".2..........", "33.........."}},
        CutCase{"RightInFourColours",
                1,
                0,
                0,
                kFive,
                9,
                1,
                {"............", ".........123", ".........321", "..........12"}},
        CutCase{"ExactlyTheWindowsSize", 1, 0, 0, Rows(4, "123123123123"), 0, 0,
                Rows(4, "123123123123")},
        CutCase{"RightEdgeOnTheWindowsEdge",
                4,
                0,
                0,
                kTen,
                2,
                1,
                {"............", "..1.11..111.", "...11.111..1", "..11..1.1.11"}},
        CutCase{"OnePastTheRightEdge",
                4,
                0,
                0,
                kTen,
                3,
                0,
                {"...1.11..111", "....11.111..", "...11..1.1.1", "............"}},
        CutCase{"OnlyTheLastColumnLeft",
                4,
                0,
                0,
                kTen,
                -9,
                0,
                {"............", "1...........", "1...........", "............"}},
        CutCase{"XAtTheWindowsWidth", 4, 0, 0, kTen, 12, 0, kEmpty},
        CutCase{"XAtMinusTheWidth", 4, 0, 0, kTen, -10, 0, kEmpty},
        CutCase{"YAtTheWindowsHeight", 1, 0, 0, kFive, 0, 4, kEmpty},
        CutCase{"YAtMinusTheHeight", 1, 0, 0, kFive, 0, -3, kEmpty},
        // A single row left on the top line gets a row of colour 0 under it in copy mode...
        CutCase{"LastRowOnTheTopLine",
                4,
                1,
                0,
                {"1111", "1111", "1111", "1111", "1.11"},
                2,
                -4,
                {"111.11111111", "11....111111", "111111111111", "111111111111"}},
        CutCase{"LastRowOnTheTopLineInFourColours",
                1,
                2,
                0,
                {"3333", "3333", "3333", "3333", "3.13"},
                2,
                -4,
                {"223.13222222", "22....222222", "222222222222", "222222222222"}},
        // ...which changes nothing in XOR mode.
        CutCase{"LastRowOnTheTopLineInXor",
                4,
                1,
                1,
                {"1111", "1111", "1111", "1111", "1.11"},
                2,
                -4,
                {"11.1..111111", "111111111111", "111111111111", "111111111111"}},
        // ...and above it on the bottom line.
        CutCase{"FirstRowOnTheBottomLine",
                4,
                1,
                0,
                {"1.11", "1111", "1111"},
                2,
                3,
                {"111111111111", "111111111111", "11....111111", "111.11111111"}},
        CutCase{"SingleRowElsewhereGetsNoZeroRow",
                4,
                1,
                0,
                {"1.1.1"},
                -1,
                1,
                {"111111111111", ".1.111111111", "111111111111", "111111111111"}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// The zero row lies outside a window one row high. Below the screen's last line there is nowhere
// to draw it; below the first line it is drawn, on the screen though outside the window.
TEST_F(PictureDrawing, TheZeroRowIsDrawnOnTheScreenOnly) {
  Start(4, 1);
  Window(5, 199, 16, 199);
  Show(0, -1, Bitmap({"1111", "1..1"}, bpp()), 0);
  EXPECT_EQ(Screen(5, 199, 8, 199), (Rows{"1..1"}));
  EXPECT_EQ(ChangedOutside(5, 199, 16, 199, 1), std::vector<std::string>{});

  Start(4, 1);
  Window(5, 0, 16, 0);
  Show(0, 0, Bitmap({"1..1", "1111"}, bpp()), 0);
  EXPECT_EQ(Screen(5, 0, 8, 1), (Rows{"1..1", "...."}));
  EXPECT_EQ(ChangedOutside(5, 0, 8, 1, 1), std::vector<std::string>{});
}

// Headers are not trusted: a picture is as tall as the rows its buffer holds, and a row longer
// than a buffer draws nothing. The pictures are vectors of exactly their size, so that a read
// past one is caught by the sanitizers.
TEST_F(PictureDrawing, ReadsNoFurtherThanThePictureBuffer) {
  Start(4);
  Window(0, 0, 639, 199);
  Bytes full(kPictureBufferBytes, 0xFF);
  full[0] = 0x7F;  // 640 pixels wide
  full[1] = 0x02;
  full[2] = full[3] = 0xFF;  // 65536 rows
  Show(0, 0, full, 0);
  EXPECT_EQ(ChangedOutside(0, 0, -1, -1, 1), std::vector<std::string>{});
  Start(4);
  Show(-3, 5, full, 5);
  EXPECT_EQ(g.GetPixel(636, 199), 1);
  EXPECT_EQ(g.GetPixel(637, 199), 0);

  Start(1);
  Window(0, 0, 319, 199);
  full[0] = full[1] = 0xFF;  // 65536 pixels wide: no row fits
  Show(-3, 0, full, 0);
  Show(0, 0, full, 5);
  EXPECT_EQ(ChangedOutside(0, 0, -1, -1, 0), std::vector<std::string>{});

  // Five rows of two bytes where the header claims a hundred.
  Bytes short_picture = {7, 0, 99, 0};
  short_picture.resize(14, 0xFF);
  Show(-1, -2, short_picture, 0);
  EXPECT_EQ(Screen(0, 0, 6, 2), Rows(3, "3333333"));
  EXPECT_EQ(ChangedOutside(0, 0, 6, 2, 0), std::vector<std::string>{});

  const Bytes no_header = {1, 0, 1};
  Show(0, 0, no_header, 0);
  Show(0, 0, {}, 5);
}

// Transparent drawing: the picture is laid over the stored background, not over the screen.
TEST_F(PictureDrawing, TransparentWithAFullMaskDrawsAsCopy) {
  for (const int16_t mode : {int16_t{4}, int16_t{1}}) {
    for (const auto& [x, y] : {std::pair<int16_t, int16_t>{7, 3}, {-5, -2}, {27, 30}}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " at " << x << "," << y);
      Start(mode);
      Noise();
      CaptureBackground();
      Window(9, 11, 50, 40);
      // A picture of 21 x 17 pixels of noise taken from the background.
      Bytes picture = Bitmap(Rows(17, std::string(21, '.')), bpp());
      std::copy(state.BackScr.begin() + 4000,
                state.BackScr.begin() + 4000 + static_cast<std::ptrdiff_t>(picture.size() - 4),
                picture.begin() + 4);
      state.MaskBuf.fill(0xFF);

      Show(x, y, picture, 5);
      const Rows transparent = Screen(0, 0, g.GetMaxX(), g.GetMaxY());
      Start(mode);
      Noise();
      Window(9, 11, 50, 40);
      Show(x, y, picture, 0);
      EXPECT_EQ(transparent, Screen(0, 0, g.GetMaxX(), g.GetMaxY()));
    }
  }
}

TEST_F(PictureDrawing, TransparentEmptyPictureShowsTheBackgroundAsCaptured) {
  // 13 + 3 = 16 is on a byte boundary in both pixel widths.
  for (const int16_t mode : {int16_t{4}, int16_t{1}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Start(mode);
    Noise();
    CaptureBackground();
    const Rows captured = Screen(16, 20, 39, 29);
    Start(mode);
    Window(3, 7, 100, 100);
    state.MaskBuf.fill(0);
    Show(13, 13, Bitmap(Rows(10, std::string(24, '.')), bpp()), 5);
    EXPECT_EQ(Screen(16, 20, 39, 29), captured);
    EXPECT_EQ(ChangedOutside(16, 20, 39, 29, 0), std::vector<std::string>{});
  }
}

// The background is taken in whole bytes from the byte column of the picture's left edge: at
// screen x 13 in the two-colour mode that is column 1 (pixels 8 to 15), so the screen shows the
// background five pixels to the left of where it was captured.
TEST_F(PictureDrawing, TransparentBackgroundIsShiftedToTheByteColumn) {
  Start(4);
  Noise();
  CaptureBackground();
  const Rows captured = Screen(8, 20, 27, 24);
  Start(4);
  Window(5, 3, 100, 100);
  state.MaskBuf.fill(0);
  Show(8, 17, Bitmap(Rows(5, std::string(20, '.')), bpp()), 5);
  EXPECT_EQ(Screen(13, 20, 32, 24), captured);
}

TEST_F(PictureDrawing, TransparentMaskChoosesBetweenPictureAndBackground) {
  struct Case {
    int16_t mode;
    std::string background, mask, picture, expected;
  };
  // Under mask bits the picture replaces the background; elsewhere its bits are laid onto it.
  for (const Case& c : {Case{4, "11111111", "11..11..", "1...1.1.", "1.111.11"},
                        Case{1, "33221133", "3333....", "12..12..", "12..1333"}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    Start(c.mode);
    for (int i = 0; i < 8; ++i) g.SetScreenPixel(8 + i, 50, PixelValue(c.background[i]));
    CaptureBackground();
    Start(c.mode);
    Window(4, 40, 100, 100);
    const Bytes mask = Bitmap({c.mask}, bpp());
    std::copy(mask.begin(), mask.end(), state.MaskBuf.begin());
    Show(4, 10, Bitmap({c.picture, c.picture}, bpp()), 5);
    EXPECT_EQ(Screen(8, 50, 15, 50), (Rows{c.expected}));
  }
}

TEST_F(PictureDrawing, TransparentDrawingLeavesTheCallersPictureAsItWas) {
  Start(1);
  Noise();
  CaptureBackground();
  Window(0, 0, 319, 199);
  const Rows sprite = {".33.", "3113", ".33."};
  const Bytes mask = MaskOf(sprite, bpp());
  std::copy(mask.begin(), mask.end(), state.MaskBuf.begin());
  Bytes picture(kPictureBufferBytes, 0xA5);
  const Bytes bitmap = Bitmap(sprite, bpp());
  std::copy(bitmap.begin(), bitmap.end(), picture.begin());
  const Bytes before = picture;
  Show(10, 10, picture, 5);
  Show(-1, 198, picture, 5);
  EXPECT_EQ(picture, before);
  EXPECT_EQ(Screen(10, 11, 13, 11), (Rows{"3113"}));
}

// Where there is no background, before it is reserved or outside the screen, it is colour 0.
TEST_F(PictureDrawing, TransparentBackgroundOutsideTheBufferIsColourZero) {
  Start(1, 3);
  Window(0, 0, 319, 199);
  state.MaskBuf.fill(0);
  const Bytes blank = Bitmap(Rows(3, std::string(8, '.')), bpp());
  Show(10, 10, blank, 5);
  EXPECT_EQ(Screen(9, 10, 18, 10), (Rows{"3........3"}));

  // A background one screen large, of colour 3: a picture across the left edge gets colour 0
  // where its first byte straddles the edge, and the captured colour from the next byte on.
  state.BackScr.assign(kPictureBufferBytes, 0xFF);
  Start(1, 1);
  Show(-2, 50, blank, 5);
  EXPECT_EQ(Screen(0, 50, 6, 50), (Rows{"..33331"}));
  Show(316, 198, blank, 5);
  EXPECT_EQ(Screen(315, 198, 319, 199), (Rows{"13333", "13333"}));

  // A background shorter than a screen: its missing end is colour 0 too.
  state.BackScr.assign(4 + 80 * 199 + 40, 0xFF);
  Start(1, 1);
  Show(156, 198, blank, 5);
  EXPECT_EQ(Screen(155, 198, 164, 199), (Rows{"1333333331", "13333....1"}));
}

// A harbour scene: sky, moon and sea drawn, captured as the background, and a sign put up after
// the capture; sailing boats with masks laid over the background in the transparent mode at
// unaligned positions, cut by each edge of the window (the one over the sign shows the captured
// sea around it, not the sign), and two gulls in XOR.
TEST_F(PictureDrawing, BoatsOverTheSeaInFourColours) {
  Start(1);
  Paper(0, 115, 319, 199, 1);
  for (int x = 0; x < 320; x += 6) {
    for (int row = 0; row < 4; ++row) {
      const int y = 122 + row * 19 + (x / 6) % 3 * 4;
      g.SetScreenPixel(x + row % 2 * 3, y, 3);
      g.SetScreenPixel(x + row % 2 * 3 + 1, y, 3);
    }
  }
  for (int i = 0; i < 40; ++i) g.SetScreenPixel((i * 97 + 11) % 320, (i * 37) % 105, 3);
  for (int y = -9; y <= 9; ++y) {
    for (int x = -9; x <= 9; ++x) {
      if (x * x + y * y <= 81 && (x - 4) * (x - 4) + (y + 2) * (y + 2) > 49) {
        g.SetScreenPixel(270 + x, 30 + y, 3);
      }
    }
  }
  CaptureBackground();
  g.SetFillStyle(1, 2);
  g.Bar(150, 96, 196, 132);

  const Rows boat = {"........3.........", "........33........", "........333.......",
                     "........3333......", "........33333.....", "........333333....",
                     "........3.........", "222222222222222222", ".2222222222222222.",
                     "..22222222222222..", "...222222222222..."};
  const Bytes picture = Bitmap(boat, bpp());
  const Bytes mask = MaskOf(boat, bpp());
  std::copy(mask.begin(), mask.end(), state.MaskBuf.begin());
  Window(40, 110, 279, 189);
  for (const auto& [x, y] :
       {std::pair<int16_t, int16_t>{-7, 2}, {37, -3}, {113, 3}, {229, 9}, {61, 36}, {171, 74}}) {
    Show(x, y, picture, 5);
  }
  const Bytes gull = Bitmap({"3.....3", ".3...3.", "..3.3..", "...3..."}, bpp());
  Show(150, 40, gull, 1);
  Show(163, 33, gull, 1);
  EXPECT_TRUE(MatchesGolden(platform::RenderScreen(bench.pc), "picture_drawing_boats_mode_1"));
}

// A ruler wider and taller than the window in the two-colour mode, drawn once at each side so
// that every cut shows, and once in XOR across a drawn frame.
TEST_F(PictureDrawing, CutsAtEveryEdgeInTwoColours) {
  Start(4);
  Window(100, 40, 539, 159);
  g.SetFillStyle(1, 1);
  g.Bar(0, 0, 439, 0);
  g.Bar(0, 119, 439, 119);
  g.Bar(0, 0, 0, 119);
  g.Bar(439, 0, 439, 119);
  Rows ruler;
  for (int r = 0; r < 24; ++r) {
    std::string row;
    for (int i = 0; i < 150; ++i) {
      const bool tick = i % 10 == 0 ? r < 12 : (i % 5 == 0 ? r < 6 : r < 2);
      row += tick || r >= 21 || i % 37 == r ? '1' : '.';
    }
    ruler.push_back(row);
  }
  const Bytes picture = Bitmap(ruler, bpp());
  Show(-77, 10, picture, 0);
  Show(363, 50, picture, 0);
  Show(150, -13, picture, 0);
  Show(101, 109, picture, 0);
  Show(-3, 60, picture, 1);
  EXPECT_TRUE(MatchesGolden(platform::RenderScreen(bench.pc), "picture_drawing_cuts_mode_4"));
}

}  // namespace
}  // namespace lectern::pictures
