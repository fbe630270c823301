#include "screen/text_output.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "platform/machine.h"
#include "screen/fonts.h"

namespace lectern::screen {
namespace {

std::string_view Cut(std::string_view text) {
  return text.substr(0, kMaxTextBytes);
}

// A text row of blanks, for blanking cells without building a string each time.
constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == 80);

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

void SetColours(ScreenState& s, platform::Machine& pc, uint16_t ink, uint16_t paper) {
  s.InkColour = ink;
  s.PaperColour = paper;
  if (s.GraphicsActive) {
    // Graphics text keeps the console attribute; only the fill used for blanking changes.
    if (paper == 0) {
      pc.graphics.SetFillStyle(0, 0);
    } else {
      pc.graphics.SetFillStyle(1, paper);
    }
    return;
  }
  uint8_t attribute = pc.console.attribute;
  attribute = static_cast<uint8_t>((attribute & platform::kBackgroundBits) |
                                   (ink & platform::kForegroundBits));
  if (ink > 15) attribute |= platform::kBlinkBit;
  attribute = static_cast<uint8_t>((attribute & (platform::kBlinkBit | platform::kForegroundBits)) |
                                   ((paper & 7) << platform::kBackgroundShift));
  pc.console.attribute = attribute;
}

int16_t ColumnX(const ScreenState& s, int16_t col) {
  return static_cast<int16_t>(CharWidth(s, ' ') * (col - 1));
}

int16_t RowY(const ScreenState& s, int16_t row) {
  return static_cast<int16_t>((row - 1) * s.LineHeight);
}

void WriteAt(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row,
             std::string_view text) {
  text = Cut(text);
  if (OwnFontActive(s)) {
    DrawText(s, pc, ColumnX(s, col), RowY(s, row), text);
    return;
  }
  platform::ConsoleGotoXY(pc, col, row);
  platform::ConsoleWrite(pc, Bytes(text));
}

void WriteOpaque(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row,
                 std::string_view text) {
  s.OpaqueText = true;
  WriteAt(s, pc, col, row, text);
  s.OpaqueText = false;
}

void WriteRight(ScreenState& s, platform::Machine& pc, int16_t row, int16_t right_col,
                std::string_view text) {
  s.OpaqueText = true;
  text = Cut(text);
  // The text and perhaps a carriage return, in a buffer of its own so that writing a number
  // allocates nothing.
  std::array<char, kMaxTextBytes + 1> buffer{};
  std::copy(text.begin(), text.end(), buffer.begin());
  size_t length = text.size();
  // On the bottom row a text that reaches the last column would scroll the screen; a carriage
  // return takes the last cell instead, so the text ends one column earlier.
  if (!OwnFontActive(s) && row == 25 && static_cast<int>(length) + right_col >= s.ScreenColumns) {
    buffer[length++] = '\r';
  }
  const std::string_view line(buffer.data(), length);
  WriteAt(s, pc, static_cast<int16_t>(right_col - static_cast<int>(line.size()) + 1), row, line);
  s.OpaqueText = false;
}

void WriteRightEdge(ScreenState& s, platform::Machine& pc, int16_t row, std::string_view text) {
  WriteRight(s, pc, row, s.ScreenColumns, text);
}

void ClearPixels(platform::Machine& pc, int16_t x, int16_t y, int16_t w, int16_t h) {
  const int max_x = pc.graphics.GetMaxX();
  int width = w;
  if (x - 1 + width > max_x) width = max_x - x + 1;
  if (width > 0) pc.graphics.Bar(x, y, x + width - 1, y + h - 1);
}

void ClearCells(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row, int16_t n) {
  if (s.GraphicsActive) {
    const platform::ViewPort view = pc.graphics.GetViewSettings();
    ClearPixels(pc, static_cast<int16_t>(ColumnX(s, col) - view.x1),
                static_cast<int16_t>(RowY(s, row) - view.y1),
                ColumnX(s, static_cast<int16_t>(n + 1)), static_cast<int16_t>(s.LineHeight));
    return;
  }
  WriteAt(s, pc, col, row, kBlanks.substr(0, static_cast<size_t>(std::clamp<int>(n, 0, 80))));
  platform::ConsoleGotoXY(pc, col, row);
}

void ClearToEnd(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row) {
  if (s.GraphicsActive) {
    ClearCells(s, pc, col, row, static_cast<int16_t>(s.ScreenColumns - col));
    return;
  }
  platform::ConsoleGotoXY(pc, col, row);
  platform::ConsoleClearToEndOfRow(pc);
}

}  // namespace lectern::screen
