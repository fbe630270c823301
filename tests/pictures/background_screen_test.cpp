// The background screen: taken at start-up with its memory check, and filled from the screen
// whole or by rectangles in whole bytes.
#include "pictures/background_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/scripted_screen.h"
#include "pictures/img_file.h"
#include "platform/errors.h"

namespace lectern::pictures {
namespace {

using testing::ScriptedScreen;

constexpr uint8_t kEarlier = 0xEE;
constexpr size_t kHeader = kBitmapHeaderBytes;

// A graphics screen whose every byte differs from its neighbours, and a background that holds
// only kEarlier, so that each byte a capture copies shows where it came from.
struct Capture {
  explicit Capture(int16_t mode, std::string_view script = "") : screen(script) {
    screen.StartGraphics(mode);
    const auto frame = screen.pc.graphics.frame();
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i % 251 + 1);
    pictures.BackScr.assign(kPictureBufferBytes, kEarlier);
  }

  void Update(int x1, int y1, int x2, int y2) {
    UpdateBackScr({screen.stacks, screen.s, screen.pc}, pictures, static_cast<int16_t>(x1),
                  static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2));
  }

  // The pixel at (x, y) of the whole-screen bitmap in BackScr.
  int BackPixel(int x, int y) const {
    const int ppb = screen.pc.graphics.PixelsPerByte();
    const int bpp = 8 / ppb;
    const uint8_t byte = pictures.BackScr[kHeader + static_cast<size_t>(y * 80 + x / ppb)];
    return (byte >> (8 - bpp * (x % ppb + 1))) & ((1 << bpp) - 1);
  }

  ScriptedScreen screen;
  PictureState pictures;
};

std::vector<uint8_t> WholeScreenBitmap(const platform::Graphics& g) {
  // Made at its full size and filled in place: growing it by inserts sets off a false
  // array-bounds warning of the optimising compiler. The two spare bytes at the end are not
  // written.
  std::vector<uint8_t> bitmap(kPictureBufferBytes, kEarlier);
  std::fill_n(bitmap.begin(), kHeader, 0);
  bitmap[0] = static_cast<uint8_t>(g.GetMaxX() & 0xFF);
  bitmap[1] = static_cast<uint8_t>(g.GetMaxX() >> 8);
  bitmap[2] = static_cast<uint8_t>(g.GetMaxY());
  std::copy(g.frame().begin(), g.frame().end(), bitmap.begin() + kHeader);
  return bitmap;
}

TEST(InitImg, TakesTheBackgroundOutOfFreeMemoryCleared) {
  for (const size_t free_bytes : {size_t{16006}, size_t{100000}}) {
    ScriptedScreen screen;
    screen.pc.free_memory_bytes = free_bytes;
    PictureState pictures;
    InitImg({screen.stacks, screen.s, screen.pc}, pictures);
    EXPECT_EQ(pictures.BackScr, std::vector<uint8_t>(16006, 0));
    EXPECT_EQ(screen.pc.free_memory_bytes, free_bytes - 16006);
    EXPECT_EQ(screen.pc.clock_ms, 0u) << "a message waited";
  }
}

TEST(InitImg, TooLittleMemoryIsReportedAndThenStopsTheRun) {
  struct Case {
    size_t free_bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {16005, "1 bytes memory short in InitImg"},
      {9000, "7006 bytes memory short in InitImg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedScreen screen("wait:100 dump:message Enter");
    screen.pc.free_memory_bytes = c.free_bytes;
    PictureState pictures;
    try {
      InitImg({screen.stacks, screen.s, screen.pc}, pictures);
      ADD_FAILURE() << "the run went on";
    } catch (const platform::FatalError& error) {
      EXPECT_EQ(error.path(), "");
      EXPECT_EQ(std::string(error.what()),
                "memory exhausted: the background screen needs 16006 "
                "bytes, " +
                    std::to_string(c.free_bytes) + " are free");
    }
    // The stop came after the message was shown and a key was pressed.
    ASSERT_EQ(screen.outputs.captures.size(), 1u);
    const std::string box_line = "│ " + c.message + " │";
    EXPECT_EQ(screen.outputs.captures[0].lines[1].substr(0, box_line.size()), box_line);
    EXPECT_EQ(platform::KeysWaiting(screen.pc.keyboard), 1);
    EXPECT_TRUE(pictures.BackScr.empty());
    EXPECT_EQ(screen.pc.free_memory_bytes, c.free_bytes);
  }
}

TEST(UpdateBackScr, SpanningRectanglesAndSinglePointsCaptureTheWholeScreen) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (const int16_t mode : {4, 1}) {
    const int max_x = mode == 4 ? 639 : 319;
    const std::vector<Case> cases = {{0, 0, 0, 0},
                                     {5, 5, 5, 5},
                                     {0, 0, max_x, 199},
                                     // The span counts, not where it starts.
                                     {10, 20, 10 + max_x, 219}};
    for (const Case& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(c.x1) + "," +
                   std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," +
                   std::to_string(c.y2));
      Capture capture(mode);
      platform::Graphics& g = capture.screen.pc.graphics;
      // A clipped window viewport is in force; the capture is of the screen all the same.
      g.SetViewPort(40, 30, 100, 90, true);
      capture.Update(c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(capture.pictures.BackScr, WholeScreenBitmap(g));
      EXPECT_EQ(g.GetViewSettings(), (platform::ViewPort{40, 30, 100, 90, true}));
    }
  }
}

// Byte columns of BackScr that a capture may have written, by row.
struct Written {
  int y1, y2;       // rows
  int first, last;  // byte columns, inclusive
};

// Checks that the bytes inside `written` are the screen's bytes at the same place, and that every
// other byte of BackScr (the header included) holds what it held.
void ExpectOnlyWritten(const Capture& capture, const Written& w) {
  const auto frame = capture.screen.pc.graphics.frame();
  const std::vector<uint8_t>& back = capture.pictures.BackScr;
  for (size_t i = 0; i < kHeader; ++i) ASSERT_EQ(back[i], kEarlier) << "header byte " << i;
  for (int y = 0; y < 200; ++y) {
    for (int column = 0; column < 80; ++column) {
      const size_t at = static_cast<size_t>(y * 80 + column);
      const bool inside = y >= w.y1 && y <= w.y2 && column >= w.first && column <= w.last;
      ASSERT_EQ(back[kHeader + at], inside ? frame[at] : kEarlier)
          << "row " << y << " column " << column;
    }
  }
  EXPECT_EQ(back[kPictureBufferBytes - 2], kEarlier);
  EXPECT_EQ(back[kPictureBufferBytes - 1], kEarlier);
}

TEST(UpdateBackScr, AlignedRectanglesCopyTheirBytesInPlace) {
  struct Case {
    int16_t mode;
    int x1, y1, x2, y2;
    Written written;
  };
  const std::vector<Case> cases = {
      // Two bytes of rows 10 to 19 from byte column 1 on.
      {4, 8, 10, 23, 19, {10, 19, 1, 2}},
      {1, 8, 10, 23, 19, {10, 19, 2, 5}},
      // One row the width of the screen is a rectangle, not the whole screen.
      {4, 0, 0, 639, 0, {0, 0, 0, 79}},
      {1, 0, 199, 319, 199, {199, 199, 0, 79}},
      // Corners in either order mean the rectangle between them.
      {4, 23, 19, 8, 10, {10, 19, 1, 2}},
      {1, 8, 19, 23, 10, {10, 19, 2, 5}},
      // Past the screen's edges only what lies on the screen is written; a row never runs into
      // the next one.
      {4, -16, -5, 15, 3, {0, 3, 0, 1}},
      {4, 600, 190, 700, 250, {190, 199, 75, 79}},
      {1, 300, 195, 339, 205, {195, 199, 75, 79}},
      {4, -100, 50, -9, 60, {0, -1, 0, -1}},
      {4, 0, 200, 639, 300, {0, -1, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.x1) + "," +
                 std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," + std::to_string(c.y2));
    Capture capture(c.mode);
    capture.screen.pc.graphics.SetViewPort(8, 8, 200, 100, true);
    capture.Update(c.x1, c.y1, c.x2, c.y2);
    ExpectOnlyWritten(capture, c.written);
    EXPECT_EQ(capture.screen.pc.graphics.GetViewSettings(),
              (platform::ViewPort{8, 8, 200, 100, true}));
  }
}

TEST(UpdateBackScr, UnalignedRectanglesLandFurtherLeftAndLoseTheirLastPixels) {
  struct Case {
    int16_t mode;
    int x1, y1, x2, y2;
    int shift;  // how many pixels further left the copy lands
    int lost;   // pixels at the right end of each row that are not copied
  };
  const std::vector<Case> cases = {
      {4, 3, 10, 18, 12, 3, 0},  // 16 pixels from x 3: two whole bytes
      {4, 13, 0, 31, 4, 5, 3},   // 19 pixels from x 13
      {1, 5, 50, 14, 52, 1, 2},  // 10 pixels from x 5
      {1, 2, 0, 13, 199, 2, 0},  // 12 pixels from x 2, every row
      {4, 3, 30, 5, 31, 3, 3},   // narrower than a byte: nothing is copied
      // Left of the screen the byte columns go on counting down, so what lands on the screen's
      // bytes is still the pixels x1 mod PixelsPerByte further right.
      {4, -3, 10, 15, 12, 5, 3},
      {1, -2, 0, 9, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.x1) + "," +
                 std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," + std::to_string(c.y2));
    Capture capture(c.mode);
    const platform::Graphics& g = capture.screen.pc.graphics;
    capture.Update(c.x1, c.y1, c.x2, c.y2);
    const int ppb = g.PixelsPerByte();
    const int copied = c.x2 - c.x1 + 1 - c.lost;
    const int first_column = (c.x1 - c.shift) / ppb;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x <= g.GetMaxX(); ++x) {
        const bool copied_here =
            y >= c.y1 && y <= c.y2 && x >= c.x1 - c.shift && x < c.x1 - c.shift + copied;
        if (copied_here) {
          ASSERT_EQ(capture.BackPixel(x, y), g.GetPixel(x + c.shift, y)) << x << "," << y;
        } else if (y < c.y1 || y > c.y2 || x / ppb < first_column ||
                   x / ppb >= first_column + copied / ppb) {
          // Outside the bytes written, BackScr keeps what it held.
          ASSERT_EQ(capture.pictures.BackScr[kHeader + static_cast<size_t>(y * 80 + x / ppb)],
                    kEarlier)
              << x << "," << y;
        }
      }
    }
  }
}

TEST(UpdateBackScr, TooLittleMemoryForARectangleIsReportedAndSkipsTheCapture) {
  Capture capture(4, "wait:100 dump:message Enter");
  platform::Machine& pc = capture.screen.pc;
  // The rectangle's bitmap takes 4 + 101 rows of 80 bytes, 8084 bytes.
  pc.free_memory_bytes = 5000;
  pc.graphics.SetViewPort(8, 8, 200, 100, true);
  capture.Update(0, 0, 639, 100);
  ASSERT_EQ(capture.screen.outputs.captures.size(), 1u);
  const std::string box_line = "│ 3084 bytes memory short in UpdateBackScr │";
  EXPECT_EQ(capture.screen.outputs.captures[0].lines[1].substr(0, box_line.size()), box_line);
  EXPECT_EQ(capture.pictures.BackScr, std::vector<uint8_t>(kPictureBufferBytes, kEarlier));
  EXPECT_EQ(pc.free_memory_bytes, 5000u);
  EXPECT_EQ(platform::KeysWaiting(pc.keyboard), 1);
  EXPECT_EQ(pc.graphics.GetViewSettings(), (platform::ViewPort{8, 8, 200, 100, true}));

  // With enough memory the same rectangle is copied and the memory is given back.
  pc.free_memory_bytes = 8084;
  capture.Update(0, 0, 639, 100);
  ExpectOnlyWritten(capture, {0, 100, 0, 79});
  EXPECT_EQ(pc.free_memory_bytes, 8084u);
}

TEST(UpdateBackScr, BeforeTheBackgroundIsTakenNothingIsWritten) {
  Capture capture(4);
  capture.pictures.BackScr.clear();
  capture.Update(0, 0, 0, 0);
  capture.Update(8, 10, 23, 19);
  EXPECT_TRUE(capture.pictures.BackScr.empty());
}

}  // namespace
}  // namespace lectern::pictures
