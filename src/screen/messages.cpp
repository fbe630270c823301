#include "screen/messages.h"

#include <algorithm>
#include <string>

#include "screen/fonts.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/window_stack.h"

namespace lectern::screen {
namespace {

// 30 steps of 10 ms: the text is on for 300 ms, then off for 300 ms.
constexpr uint8_t kBlinkSteps = 30;

}  // namespace

void BlinkText(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row,
               std::string_view text) {
  text = text.substr(0, kMaxTextBytes);
  const AwaitingKey awaiting(pc);
  do {
    WriteAt(s, pc, col, row, text);
    WaitOrKey(pc, kBlinkSteps);
    // Own-font text is blanked by its pixel width, the adapter form by whole cells.
    if (OwnFontActive(s)) {
      ClearPixels(pc, ColumnX(s, col), RowY(s, row), TextWidth(s, text),
                  static_cast<int16_t>(s.LineHeight));
    } else {
      ClearCells(s, pc, col, row, static_cast<int16_t>(text.size()));
    }
    WaitOrKey(pc, kBlinkSteps);
  } while (!KeyWaiting(pc));
}

void BlinkCentred(ScreenState& s, platform::Machine& pc, std::string_view text, int16_t row) {
  text = text.substr(0, kMaxTextBytes);
  // Integer division cuts toward zero, also for a text wider than the screen.
  const auto col = static_cast<int16_t>((s.ScreenColumns - static_cast<int>(text.size())) / 2);
  BlinkText(s, pc, col, row, text);
}

void ShowMessage(const Display& display, std::string_view text) {
  ScreenState& s = display.s;
  platform::Machine& pc = display.pc;
  std::string line(text.substr(0, kMaxTextBytes));
  const int columns = s.ScreenColumns;
  // The box needs a frame cell on each side; a text with room to spare also gets a blank on
  // each side.
  if (static_cast<int>(line.size()) > columns - 2) {
    line.resize(static_cast<size_t>(std::max(columns - 2, 0)));
  } else if (static_cast<int>(line.size()) <= columns - 4) {
    line = ' ' + line + ' ';
  }
  // In the adapter font each character is one cell; an own font's text spans as many cells as its
  // pixel width holds whole spaces, and the box gets a cell more on each side. (A selected own
  // font always has a space of some width.)
  const auto width = static_cast<int16_t>(
      OwnFontActive(s) ? TextWidth(s, line) / CharWidth(s, ' ') + 4 : line.size() + 2);
  OpenWindow(display.stacks, s, pc, 1, 1, width, 3, 1);
  BlinkText(s, pc, 2, 2, line);
  CloseWindow(display.stacks, s, pc);
}

void ShowMessage(const Display& display, LearnerMessage message,
                 std::initializer_list<std::string_view> values) {
  ShowMessage(display, MessageText(message, values));
}

}  // namespace lectern::screen
