/*
 * The tests drive the graphics screen through its drawing calls and read the result back as pixels
 * or as raw frame bytes. Bitmap drawing is checked against a slow model: one helper builds a
 * packed bitmap, a second works out the expected screen pixel by pixel on a copy, and a third
 * names the first pixel that differs. The model has to run before the real call, because it reads
 * the screen as it was. Random contents come from fixed seeds, so a failure repeats on the next
 * run.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace lectern::platform {
namespace {

std::vector<uint8_t> FrameCopy(const Graphics& g) {
  // The copy is needed because the frame is the live screen memory, which later drawing changes.
  return {g.frame().begin(), g.frame().end()};
}

// A bitmap of w x h pixels in the layout PutImage reads. `pixel(i, j)` gives the value of each
// pixel; the unused bits at the end of each row are set to `tail`, so a test sees whether they
// leak onto the screen.
template <typename PixelFn>
std::vector<uint8_t> MakeBitmap(int bpp, int w, int h, PixelFn pixel, uint8_t tail = 0xFF) {
  const int ppb = 8 / bpp;
  // Rows are rounded up to whole bytes: 9 pixels take (9 + 7) / 8 = 2 bytes at one bit per pixel
  // and (9 + 3) / 4 = 3 at two.
  const int row_bytes = (w + ppb - 1) / ppb;
  std::vector<uint8_t> bitmap(4 + static_cast<size_t>(row_bytes) * h, 0);
  // The header holds width and height less one, low byte first, so a width of 320 is stored as
  // 0x3F, 0x01.
  bitmap[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  bitmap[1] = static_cast<uint8_t>((w - 1) >> 8);
  bitmap[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  bitmap[3] = static_cast<uint8_t>((h - 1) >> 8);
  for (int j = 0; j < h; ++j) {
    uint8_t* row = &bitmap[4 + static_cast<size_t>(j) * row_bytes];
    // The loop runs to the end of the last byte, beyond the width, so that the unused bits get the
    // tail value too.
    for (int i = 0; i < row_bytes * ppb; ++i) {
      const int value = i < w ? pixel(i, j) : tail;
      // The leftmost pixel sits in the highest bits. At two bits per pixel, pixel 5 goes into byte
      // 1 with shift 8 - 2 - 10 % 8 = 4.
      const int shift = 8 - bpp - (i * bpp) % 8;
      // Callers pass whole random numbers as pixel values; the mask keeps the low bits, so they
      // cannot spill into neighbouring pixels.
      row[i / ppb] |= static_cast<uint8_t>((value & ((1 << bpp) - 1)) << shift);
    }
  }
  return bitmap;
}

// Reads a pixel back with the same layout as MakeBitmap, taking the width from the header. Nothing
// is checked here: i and j must lie inside the bitmap.
int BitmapPixel(const std::vector<uint8_t>& bitmap, int bpp, int i, int j) {
  const int w = (bitmap[0] | bitmap[1] << 8) + 1;
  const int ppb = 8 / bpp;
  const int row_bytes = (w + ppb - 1) / ppb;
  const uint8_t byte = bitmap[4 + static_cast<size_t>(j) * row_bytes + i / ppb];
  return (byte >> (8 - bpp - (i * bpp) % 8)) & ((1 << bpp) - 1);
}

void FillRandom(Graphics& g, std::mt19937& rng) {
  // A random background lets the combining operations show; on an empty screen XOR, OR and plain
  // copying would give the same picture.
  for (uint8_t& b : g.frame()) b = static_cast<uint8_t>(rng());
}

// The screen PutImage should leave, worked out one pixel at a time on a copy.
Graphics ExpectedPut(const Graphics& g, int x, int y, const std::vector<uint8_t>& bitmap,
                     uint8_t op) {
  Graphics expected = g;
  const int bpp = g.BitsPerPixel();
  const int max = g.MaxColour();
  const int w = (bitmap[0] | bitmap[1] << 8) + 1;
  const int h = (bitmap[2] | bitmap[3] << 8) + 1;
  const ViewPort vp = g.GetViewSettings();
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int sx = vp.x1 + x + i, sy = vp.y1 + y + j;
      // The screen edge limits drawing in any case, the viewport only while clipping is on. With
      // clipping off the viewport merely moves the origin.
      if (sx < 0 || sx > g.GetMaxX() || sy < 0 || sy > g.GetMaxY()) continue;
      if (vp.clip && (sx < vp.x1 || sx > vp.x2 || sy < vp.y1 || sy > vp.y2)) continue;
      int d = g.GetPixel(sx, sy);
      const int s = BitmapPixel(bitmap, bpp, i, j);
      switch (op) {
        case 1:
          d ^= s;
          break;
        case 2:
          d |= s;
          break;
        case 3:
          d &= s;
          break;
        case 4:
          // Inverting sets the high bits of the int as well, so the result is cut to the depth: in
          // four colours, 1 becomes ~1 & 3 = 2.
          d = ~s & max;
          break;
        // Operation 0 and values above 4 both copy the bitmap as it is.
        default:
          d = s;
          break;
      }
      // The coordinates already include the viewport's origin; PutPixel would add it a second
      // time.
      expected.SetScreenPixel(sx, sy, d);
    }
  }
  return expected;
}

// Empty when both screens agree, otherwise where they first differ.
std::string Difference(const Graphics& expected, const Graphics& actual) {
  // Comparing bytes first keeps the usual case fast, since the pixel scan runs only after a
  // mismatch.
  if (std::ranges::equal(expected.frame(), actual.frame())) return "";
  for (int y = 0; y <= actual.GetMaxY(); ++y) {
    for (int x = 0; x <= actual.GetMaxX(); ++x) {
      if (expected.GetPixel(x, y) != actual.GetPixel(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(actual.GetPixel(x, y)) + ", expected " +
               std::to_string(expected.GetPixel(x, y));
      }
    }
  }
  // Reached when bytes differ but no visible pixel does. The text is not empty, so the test still
  // fails.
  return "?";
}

TEST(GraphicsModes, ImageSizeCountsHeaderAndRowsInEachDepth) {
  struct Case {
    int mode, x1, y1, x2, y2;
    uint16_t size;
  };
  // The size is 4 header bytes plus rows times bytes per row. In mode 4, x from 7 to 16 is 10
  // pixels, so 2 bytes in each of 3 rows and 4 + 6 in total. Swapped corners give the same size.
  const Case cases[] = {
      {4, 0, 0, 0, 0, 5},      {4, 0, 0, 8, 0, 6},         {0, 0, 0, 0, 0, 5},
      {0, 0, 0, 8, 0, 7},      {4, 0, 0, 639, 199, 16004}, {0, 0, 0, 319, 199, 16004},
      {0, 10, 5, 13, 5, 5},    {0, 13, 9, 10, 5, 4 + 5},   {3, 0, 0, 99, 49, 4 + 50 * 25},
      {4, 7, 0, 16, 2, 4 + 6}, {4, 16, 2, 7, 0, 4 + 6},
  };
  for (const Case& c : cases) {
    Graphics g;
    g.InitGraph(c.mode);
    EXPECT_EQ(g.ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
        << "mode " << c.mode << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
  }
}

TEST(GraphicsModes, BitsPerPixelFollowsFromImageSize) {
  const std::pair<int, int> modes[] = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 1}};
  for (const auto& [mode, bpp] : modes) {
    Graphics g;
    g.InitGraph(mode);
    // One pixel takes one byte, while nine take 2 bytes at one bit per pixel and 3 at two. The
    // difference, 1 or 2, is therefore the depth itself.
    EXPECT_EQ(g.ImageSize(0, 0, 8, 0) - g.ImageSize(0, 0, 0, 0), bpp) << mode;
    EXPECT_EQ(g.BitsPerPixel(), bpp);
    EXPECT_EQ(g.GetMaxX(), mode == 4 ? 639 : 319);
  }
}

TEST(GraphicsModes, ModesOutsideTheDriverAreFatal) {
  for (const int mode : {5, 6, -1, 255}) {
    Graphics g;
    try {
      g.InitGraph(mode);
      ADD_FAILURE() << "InitGraph accepted mode " << mode;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.path(), "");
      // The space after the number keeps a longer number that begins with the same digits from
      // matching.
      EXPECT_NE(std::string(e.what()).find("graphics mode " + std::to_string(mode) + " "),
                std::string::npos)
          << e.what();
    }
    EXPECT_FALSE(g.initialised());

    // The refused call leaves the object usable: a valid mode can be started on it afterwards.
    g.InitGraph(4);
    g.PutPixel(3, 3, 1);
    EXPECT_THROW(g.SetGraphMode(mode), FatalError);
    // The refused switch leaves the screen and mode as they were.
    EXPECT_EQ(g.GetGraphMode(), 4);
    EXPECT_EQ(g.GetPixel(3, 3), 1);
  }
  Graphics g;
  try {
    g.InitGraph(5);
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "graphics mode 5 is not available (the CGA driver has modes 0 to 4)");
  }
}

TEST(GraphicsModes, InitAndSwitchResetTheScreen) {
  Graphics g;
  g.InitGraph(1);
  EXPECT_TRUE(g.initialised());
  // Viewport, fill style, position and background colour are moved off their defaults first, so
  // that a value surviving the switch would show.
  g.SetViewPort(10, 10, 20, 20, true);
  g.SetFillStyle(0, 0);
  g.MoveTo(5, 6);
  g.SetBkColor(9);
  g.PutPixel(0, 0, 2);
  g.SetGraphMode(4);
  EXPECT_EQ(g.GetGraphMode(), 4);
  EXPECT_EQ(g.GetViewSettings(), (ViewPort{0, 0, 639, 199, false}));
  EXPECT_EQ(g.GetX(), 0);
  EXPECT_EQ(g.GetY(), 0);
  EXPECT_EQ(g.GetBkColor(), 0);
  EXPECT_EQ(g.GetPixel(10, 10), 0);
  // The fill style is solid in the highest colour again.
  g.Bar(0, 0, 1, 0);
  EXPECT_EQ(g.GetPixel(1, 0), 1);
  g.CloseGraph();
  EXPECT_FALSE(g.initialised());
}

TEST(PutImage, DrawsAtAnUnalignedXWithoutItsTailBits) {
  Graphics g;
  g.InitGraph(4);
  g.SetFillStyle(0, 0);
  // Ten pixels 1011001110, in two bytes whose six unused bits are all set.
  const std::vector<uint8_t> bitmap = {9, 0, 0, 0, 0b10110011, 0b10111111};
  // Starting at x = 3, the ten pixels straddle two screen bytes and end at x = 12. The set tail
  // bits would appear from x = 13 on, where the expected row has zeros.
  g.PutImage(3, 0, bitmap, 0);
  std::string row;
  for (int x = 0; x < 20; ++x) row += static_cast<char>('0' + g.GetPixel(x, 0));
  EXPECT_EQ(row, "00010110011100000000");
}

TEST(PutImage, MatchesPixelByPixelCombinationAtEveryAlignment) {
  std::mt19937 rng(7);
  for (const int mode : {0, 4}) {
    for (uint8_t op = 0; op <= 5; ++op) {
      // With the 40 added below, x runs from -43 to 630, which covers every bit position in a
      // byte, pictures hanging over either edge and some wholly off the screen. At x = -43 a width
      // of 45 leaves just two columns visible.
      for (const int x : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, -1, -3, -6, -75, -83, 250, 590}) {
        for (const int w : {1, 3, 7, 8, 9, 17, 45, 100}) {
          Graphics g;
          g.InitGraph(mode);
          FillRandom(g, rng);
          const int bpp = g.BitsPerPixel();
          const auto bitmap = MakeBitmap(
              bpp, w, 3, [&](int, int) { return static_cast<int>(rng()); },
              static_cast<uint8_t>(rng()));
          const Graphics expected = ExpectedPut(g, x + 40, 5, bitmap, op);
          g.PutImage(x + 40, 5, bitmap, op);
          ASSERT_EQ(Difference(expected, g), "")
              << "mode " << mode << " op " << int{op} << " x " << x + 40 << " w " << w;
        }
      }
    }
  }
}

TEST(PutImage, XorTwiceLeavesTheScreenAsItWas) {
  std::mt19937 rng(3);
  for (const int mode : {2, 4}) {
    Graphics g;
    g.InitGraph(mode);
    FillRandom(g, rng);
    const std::vector<uint8_t> before = FrameCopy(g);
    const auto picture =
        MakeBitmap(g.BitsPerPixel(), 100, 50, [&](int, int) { return static_cast<int>(rng()); });
    g.PutImage(37, 11, picture, 1);
    // Without this check the test would also pass if nothing were drawn at all.
    EXPECT_NE(FrameCopy(g), before);
    g.PutImage(37, 11, picture, 1);
    EXPECT_EQ(FrameCopy(g), before) << mode;
  }
}

TEST(GetImage, RoundTripsThroughPutImageAtUnalignedPositions) {
  std::mt19937 rng(11);
  for (const int mode : {0, 4}) {
    for (const int from_x : {0, 3, 9}) {
      for (const int to_x : {0, 5, 250}) {
        Graphics g;
        g.InitGraph(mode);
        FillRandom(g, rng);
        const int w = 23, h = 7;
        std::vector<uint8_t> saved(g.ImageSize(from_x, 20, from_x + w - 1, 20 + h - 1));
        g.GetImage(from_x, 20, from_x + w - 1, 20 + h - 1, saved);
        // The target rows 100 to 106 do not overlap the source rows 20 to 26, so the source can
        // still be compared after drawing.
        g.PutImage(to_x, 100, saved, 0);
        std::vector<uint8_t> again(saved.size());
        g.GetImage(to_x, 100, to_x + w - 1, 100 + h - 1, again);
        // Whole buffers can be compared, unused bits included, because GetImage writes those bits
        // as zero.
        EXPECT_EQ(again, saved) << mode << " " << from_x << " -> " << to_x;
        for (int j = 0; j < h; ++j) {
          for (int i = 0; i < w; ++i) {
            ASSERT_EQ(g.GetPixel(to_x + i, 100 + j), g.GetPixel(from_x + i, 20 + j));
          }
        }
      }
    }
  }
}

TEST(GetImage, WritesHeaderZeroTailsAndZeroOutsideTheScreen) {
  Graphics g;
  g.InitGraph(4);
  g.Bar(0, 0, 639, 199);
  // Corners swapped, and a rectangle hanging over the left and top edges by 2 pixels.
  std::vector<uint8_t> bitmap(g.ImageSize(7, 2, -2, -2), 0xAA);
  // From -2 to 7 is 10 pixels, so two bytes a row, and from -2 to 2 is five rows.
  ASSERT_EQ(bitmap.size(), 4u + 5 * 2);
  g.GetImage(7, 2, -2, -2, bitmap);
  // The rows at y = -2 and -1 are off the screen and read as zeros. In the other three, two zero
  // bits stand for x = -2 and -1, eight ones follow, and six unused bits are zero. The 0xAA
  // filling shows that the zeros are really written and not just skipped.
  const std::vector<uint8_t> expected = {9,          0,          4,          0,          0,
                                         0,          0,          0,          0b00111111, 0b11000000,
                                         0b00111111, 0b11000000, 0b00111111, 0b11000000};
  EXPECT_EQ(bitmap, expected);
}

TEST(GetImage, NeverWritesPastTheBuffer) {
  Graphics g;
  g.InitGraph(0);
  g.Bar(0, 0, 319, 199);
  for (const size_t size : {size_t{0}, size_t{3}, size_t{4}, size_t{9}}) {
    // The eight bytes after the part handed over are guards, and a write past the given size
    // changes them.
    std::vector<uint8_t> buffer(size + 8, 0x5A);
    g.GetImage(0, 0, 319, 199, std::span(buffer).first(size));
    for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0x5A) << size;
    if (size >= 4) {
      // The width less one is 319, or 0x013F, and its low byte comes first.
      EXPECT_EQ(buffer[0], 0x3F);
    }
    if (size > 4) {
      // One byte holds four pixels of colour 3, the highest colour, with which bars are filled
      // after InitGraph.
      EXPECT_EQ(buffer[4], 0xFF);
    }
  }
}

TEST(PutImage, DrawsOnlyTheRowsTheBufferHolds) {
  Graphics g;
  g.InitGraph(4);
  auto bitmap = MakeBitmap(1, 16, 3, [](int, int) { return 1; });
  bitmap[2] = 199;  // the header claims 200 rows
  g.PutImage(0, 0, bitmap, 0);
  // The buffer ends after three rows of two bytes, so row 2 is drawn and row 3 is not, whatever
  // the header says.
  EXPECT_EQ(g.GetPixel(15, 2), 1);
  EXPECT_EQ(g.GetPixel(0, 3), 0);
  // A buffer too short for the header draws nothing.
  g.PutImage(0, 10, std::span(bitmap).first(3), 0);
  EXPECT_EQ(g.GetPixel(0, 10), 0);
  // A row cut short by the end of the buffer is left out.
  g.PutImage(0, 20, std::span(bitmap).first(4 + 2 * 2 + 1), 0);
  // Nine bytes hold the header, two full rows and half of a third, so y = 21 is drawn and y = 22
  // stays empty.
  EXPECT_EQ(g.GetPixel(0, 21), 1);
  EXPECT_EQ(g.GetPixel(0, 22), 0);
}

struct ClipCase {
  const char* edge;
  int x, y;  // viewport coordinates of a 10 x 10 bitmap
};

TEST(PutImage, ClipsToEachEdgeOfTheViewportOnlyWithClippingOn) {
  const ClipCase cases[] = {
      {"left", -4, 5}, {"right", 45, 5}, {"top", 7, -6}, {"bottom", 7, 36}, {"corner", -5, -5}};
  std::mt19937 rng(5);
  for (const int mode : {1, 4}) {
    for (const bool clip : {true, false}) {
      for (const ClipCase& c : cases) {
        Graphics g;
        g.InitGraph(mode);
        FillRandom(g, rng);
        // The viewport is 50 by 40 pixels. Its left edge, 101, and right edge, 150, both fall
        // inside a byte at either depth, so clipping has to work on single pixels. The bitmap at x
        // = 45 keeps 5 of its 10 columns, the one at y = 36 keeps 4 rows.
        g.SetViewPort(101, 50, 150, 89, clip);
        const auto bitmap =
            MakeBitmap(g.BitsPerPixel(), 10, 10, [&](int, int) { return static_cast<int>(rng()); });
        const Graphics expected = ExpectedPut(g, c.x, c.y, bitmap, 0);
        g.PutImage(c.x, c.y, bitmap, 0);
        EXPECT_EQ(Difference(expected, g), "") << c.edge << " mode " << mode << " clip " << clip;
      }
    }
  }
}

TEST(PutImage, DrawsNothingOutsideTheScreenFromFarCoordinates) {
  std::mt19937 rng(9);
  const std::pair<int, int> places[] = {{-30000, -30000}, {30000, 30000}, {-30000, 0}, {0, 30000},
                                        {635, 10},        {315, 195},     {-8, 197}};
  for (const int mode : {0, 4}) {
    for (const bool clip : {false, true}) {
      for (const auto& [x, y] : places) {
        Graphics g;
        g.InitGraph(mode);
        // The viewport covers the whole screen, so clipping on and off must leave the same
        // picture.
        g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), clip);
        FillRandom(g, rng);
        const auto bitmap =
            MakeBitmap(g.BitsPerPixel(), 20, 10, [&](int, int) { return static_cast<int>(rng()); });
        const Graphics expected = ExpectedPut(g, x, y, bitmap, 4);
        g.PutImage(x, y, bitmap, 4);
        // A picture over the right edge must not wrap into the next row.
        EXPECT_EQ(Difference(expected, g), "") << x << "," << y << " mode " << mode;
      }
    }
  }
}

TEST(Bar, FillsSolidOrBackgroundWithCornersInAnyOrder) {
  struct Case {
    int pattern, colour;
    int x1, y1, x2, y2;
    int expected;
  };
  // The colour is cut to the depth, so 6 draws as 6 & 3 = 2. Pattern 0 fills with the background,
  // and its colour 3 is not used.
  const Case cases[] = {
      {1, 2, 3, 4, 9, 8, 2}, {1, 6, 9, 8, 3, 4, 2}, {0, 3, 9, 4, 3, 8, 0}, {1, 1, 3, 8, 9, 4, 1}};
  for (const Case& c : cases) {
    Graphics g;
    g.InitGraph(0);
    g.SetFillStyle(1, 3);
    g.Bar(0, 0, 319, 199);
    g.SetFillStyle(c.pattern, c.colour);
    g.Bar(c.x1, c.y1, c.x2, c.y2);
    // The scan reaches two pixels beyond the bar on each side, so a bar one row or column too
    // large is noticed.
    for (int y = 2; y <= 10; ++y) {
      for (int x = 1; x <= 11; ++x) {
        const bool inside = x >= 3 && x <= 9 && y >= 4 && y <= 8;
        ASSERT_EQ(g.GetPixel(x, y), inside ? c.expected : 3) << x << "," << y;
      }
    }
  }
}

TEST(Bar, IsRelativeToTheViewportAndClippedLikePutImage) {
  for (const bool clip : {true, false}) {
    Graphics g;
    g.InitGraph(4);
    g.SetViewPort(100, 50, 149, 89, clip);
    // In screen rows the bar covers 45 to 50. Clipping leaves row 50 from x = 100 to 149; without
    // it the six rows are filled across the whole screen. Row 51 stays empty either way.
    g.Bar(-30000, -5, 30000, 0);
    for (int x = 0; x <= 639; ++x) {
      const bool drawn = clip ? (x >= 100 && x <= 149) : true;
      ASSERT_EQ(g.GetPixel(x, 50), drawn ? 1 : 0) << x;
      ASSERT_EQ(g.GetPixel(x, 45), clip ? 0 : 1) << x;
      ASSERT_EQ(g.GetPixel(x, 51), 0);
    }
  }
}

TEST(PutPixel, UsesTheViewportMasksTheColourAndStaysOnScreen) {
  Graphics g;
  g.InitGraph(0);
  g.SetViewPort(10, 10, 19, 19, true);
  g.PutPixel(2, 3, 7);
  // GetPixel takes screen coordinates, while PutPixel counts from the viewport: (2, 3) lands on
  // (12, 13), and colour 7 is cut to 3.
  EXPECT_EQ(g.GetPixel(12, 13), 3);
  g.PutPixel(10, 0, 1);  // right of the viewport
  EXPECT_EQ(g.GetPixel(20, 10), 0);
  g.SetViewPort(10, 10, 19, 19, false);
  g.PutPixel(10, 0, 1);
  EXPECT_EQ(g.GetPixel(20, 10), 1);
  // This and the next call aim at screen x = -1 and 320, just past either side. If the right one
  // wrapped, it would land on (0, 11).
  g.PutPixel(-11, 0, 1);
  g.PutPixel(310, 0, 1);
  g.PutPixel(-30000, 30000, 1);
  EXPECT_EQ(g.GetPixel(319, 10), 0);
  EXPECT_EQ(g.GetPixel(0, 11), 0);
  EXPECT_EQ(g.GetPixel(-1, 0), 0);
  EXPECT_EQ(g.GetPixel(320, 0), 0);
}

TEST(ViewPort, RefusesRectanglesOffTheScreenAndRestoresExactly) {
  Graphics g;
  g.InitGraph(0);
  g.SetViewPort(5, 6, 100, 150, true);
  const ViewPort saved = g.GetViewSettings();
  EXPECT_EQ(saved, (ViewPort{5, 6, 100, 150, true}));
  for (const auto& [x1, y1, x2, y2] :
       {std::array{-1, 0, 10, 10}, std::array{0, 0, 320, 10}, std::array{0, 0, 10, 200},
        std::array{10, 0, 9, 10}, std::array{0, 10, 10, 9}}) {
    // A refused rectangle changes nothing, not even the clip flag, which is passed here as false
    // while the saved one is true.
    g.SetViewPort(x1, y1, x2, y2, false);
    EXPECT_EQ(g.GetViewSettings(), saved);
  }
  g.SetViewPort(0, 0, 319, 199, false);
  g.SetViewPort(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
  EXPECT_EQ(g.GetViewSettings(), saved);
}

TEST(ViewPort, ClearViewPortAndClearDeviceClearTheirAreas) {
  Graphics g;
  g.InitGraph(4);
  g.Bar(0, 0, 639, 199);
  // Clipping is off, yet ClearViewPort must still stop at the viewport's edges. The screen was
  // filled first so that the cleared area stands out.
  g.SetViewPort(3, 2, 12, 4, false);
  g.MoveTo(7, 7);
  g.ClearViewPort();
  EXPECT_EQ(g.GetX(), 0);
  EXPECT_EQ(g.GetY(), 0);
  for (int y = 0; y <= 6; ++y) {
    for (int x = 0; x <= 14; ++x) {
      const bool cleared = x >= 3 && x <= 12 && y >= 2 && y <= 4;
      ASSERT_EQ(g.GetPixel(x, y), cleared ? 0 : 1) << x << "," << y;
    }
  }
  g.ClearDevice();
  EXPECT_EQ(g.GetViewSettings(), (ViewPort{0, 0, 639, 199, false}));
  for (const uint8_t b : g.frame()) ASSERT_EQ(b, 0);
}

TEST(Graphics, ScrollUpMovesRowsAndBringsInZeros) {
  Graphics g;
  g.InitGraph(4);
  // The second byte of each row carries the row's number, which fits because the rows end at 199.
  for (int y = 0; y < 200; ++y) g.frame()[y * kRowBytes + 1] = static_cast<uint8_t>(y);
  g.ScrollUp(8);
  // After scrolling by 8, row 0 holds what was row 8 and row 191 what was row 199; the last eight
  // rows are new and empty.
  EXPECT_EQ(g.frame()[1], 8);
  EXPECT_EQ(g.frame()[191 * kRowBytes + 1], 199);
  EXPECT_EQ(g.frame()[192 * kRowBytes + 1], 0);
  EXPECT_EQ(g.frame()[199 * kRowBytes + 1], 0);
  // More rows than the screen has is a valid request and clears it completely.
  g.ScrollUp(500);
  for (const uint8_t b : g.frame()) ASSERT_EQ(b, 0);
}

TEST(Graphics, ScreenPixelsIgnoreTheViewportAndTheScreenEdge) {
  Graphics g;
  g.InitGraph(0);
  g.SetViewPort(100, 100, 110, 110, true);
  g.SetScreenPixel(5, 5, 6);
  EXPECT_EQ(g.GetPixel(5, 5), 2);
  g.SetScreenPixel(320, 0, 3);
  g.SetScreenPixel(-1, 1, 3);
  // Counting the nonzero bytes of the whole frame finds a stray write wherever it lands. The one
  // byte allowed is that of pixel (5, 5), whose colour 6 was cut to 2.
  int set_bytes = 0;
  for (const uint8_t b : g.frame()) set_bytes += b != 0;
  EXPECT_EQ(set_bytes, 1);
}

}  // namespace
}  // namespace lectern::platform
