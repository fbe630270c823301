#include "pictures/background_screen.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "numbers/number_format.h"
#include "pictures/img_file.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace lectern::pictures {
namespace {

// The learner's message, with the shortfall written as the player writes every number.
void ShowShortfall(const screen::Display& display, size_t needed, size_t free_bytes,
                   std::string_view where) {
  screen::ShowMessage(
      display, screen::LearnerMessage::MemoryShort,
      {numbers::NumToStr(static_cast<double>(needed - free_bytes), 0).view(), where});
}

// Division rounding down, so that a column left of the screen stays left of it rather than
// folding onto column 0.
int FloorDiv(int value, int divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

void CaptureRectangle(const screen::Display& display, std::vector<uint8_t>& back, int x1, int y1,
                      int x2, int y2) {
  platform::Machine& pc = display.pc;
  const platform::Graphics& g = pc.graphics;
  // Corners may come in either order, as for every other rectangle of the graphics screen; the
  // rows and columns between them are what the lesson means.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const uint16_t size = g.ImageSize(x1, y1, x2, y2);
  if (pc.free_memory_bytes < size) {
    ShowShortfall(display, size, pc.free_memory_bytes, "UpdateBackScr");
    return;
  }
  // The block is given back before this returns, with nothing in between that asks for memory,
  // so the free-memory count needs no change.
  std::vector<uint8_t> image(size, 0);
  g.GetImage(x1, y1, x2, y2, image);

  const int ppb = g.PixelsPerByte();
  const int width = x2 - x1 + 1;
  const int copied = width / ppb;
  // Counted here rather than with BitmapRowBytes, whose 16-bit width cannot hold every rectangle
  // that 16-bit corners give.
  const auto row_bytes = static_cast<size_t>((width + ppb - 1) / ppb);
  const int first_column = FloorDiv(x1, ppb);
  // Rows and byte columns off the screen have no place in BackScr and are dropped, so a
  // rectangle that reaches past an edge updates what lies on the screen and nothing else (a row
  // never spills into the next one). A rectangle too large for a 16-bit size gets a bitmap cut
  // short; rows past its end are not there to copy.
  const int column_from = std::max(0, -first_column);
  const int column_to = std::min(copied, platform::kRowBytes - first_column);
  for (int y = std::max(y1, 0); y <= std::min(y2, platform::kScreenRows - 1); ++y) {
    const size_t source_row = kBitmapHeaderBytes + static_cast<size_t>(y - y1) * row_bytes;
    const size_t dest_row = kBitmapHeaderBytes + static_cast<size_t>(y) * platform::kRowBytes;
    for (int column = column_from; column < column_to; ++column) {
      const size_t from = source_row + static_cast<size_t>(column);
      const size_t to = dest_row + static_cast<size_t>(first_column + column);
      if (from >= image.size() || to >= back.size()) break;
      back[to] = image[from];
    }
  }
}

}  // namespace

void InitImg(const screen::Display& display, PictureState& pictures) {
  platform::Machine& pc = display.pc;
  if (pc.free_memory_bytes < kPictureBufferBytes) {
    // The message box itself takes a window's worth of memory; with less than that the window
    // stack stops the run first, as the heap would have.
    const size_t free_bytes = pc.free_memory_bytes;
    ShowShortfall(display, kPictureBufferBytes, free_bytes, "InitImg");
    throw platform::FatalError("", "memory exhausted: the background screen needs " +
                                       std::to_string(kPictureBufferBytes) + " bytes, " +
                                       std::to_string(free_bytes) + " are free");
  }
  pc.free_memory_bytes -= kPictureBufferBytes;
  // Cleared, so that a transparent picture drawn before the first capture shows black around its
  // shape rather than whatever the memory held.
  pictures.BackScr.assign(kPictureBufferBytes, 0);
}

void UpdateBackScr(const screen::Display& display, PictureState& pictures, int16_t x1, int16_t y1,
                   int16_t x2, int16_t y2) {
  platform::Graphics& g = display.pc.graphics;
  const platform::ViewPort saved = g.GetViewSettings();
  g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), false);
  const bool whole_screen =
      (x2 - x1 == g.GetMaxX() && y2 - y1 == g.GetMaxY()) || (x2 == x1 && y2 == y1);
  if (whole_screen) {
    // Straight into BackScr, header included; before InitImg it is empty and takes nothing.
    g.GetImage(0, 0, g.GetMaxX(), g.GetMaxY(), pictures.BackScr);
  } else {
    CaptureRectangle(display, pictures.BackScr, x1, y1, x2, y2);
  }
  g.SetViewPort(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
}

}  // namespace lectern::pictures
