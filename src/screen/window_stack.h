// What lies under each open window, so that closing it leaves the screen as it was. Text mode
// keeps a copy of the whole text video memory per window; graphics mode keeps the bitmap of the
// window's rectangle and the viewport that was in force. Windows close strictly in reverse order
// of opening, and a push or pop that cannot be done is refused with a blinking line on row 25
// that the caller never hears about.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/text_console.h"

namespace lectern::platform {
struct Machine;
}

namespace lectern::screen {

struct ScreenState;

inline constexpr uint8_t kMaxOpenWindows = 16;

// The text screen under each open text window: all 4096 bytes of text video memory, the 96 bytes
// after the cells included. A block exists only between its push and its pop.
struct TextWinStack {
  uint8_t depth = 0;
  std::array<std::vector<uint8_t>, kMaxOpenWindows> entries;
};

struct GraphWinRec {
  int16_t left = 0;
  int16_t top = 0;
  // Bytes of the saved bitmap, header included, as ImageSize measures the rectangle.
  uint16_t size = 0;
  // The viewport in force before the push, put back by the pop.
  platform::ViewPort viewport;
  std::vector<uint8_t> image;
};

struct GraphWinStack {
  uint8_t depth = 0;
  std::array<GraphWinRec, kMaxOpenWindows> entries;
};

// One stack per screen kind; a window pushed in one kind is never taken off while the other is
// current.
struct WindowStacks {
  TextWinStack text;
  GraphWinStack graph;
};

// Empties both stacks, as the text screen set-up at start-up does.
void ResetWindowStacks(WindowStacks& stacks, platform::Machine& pc);

// Text cells counted from 1, inclusive: the two columns first, then the two rows.
void PushTextWin(WindowStacks& stacks, ScreenState& s, platform::Machine& pc, int16_t left,
                 int16_t right, int16_t top, int16_t bottom);
void PopTextWin(WindowStacks& stacks, ScreenState& s, platform::Machine& pc);
// Screen pixels, inclusive. Afterwards the rectangle is the viewport, clipped, and cleared.
void PushGraphWin(WindowStacks& stacks, ScreenState& s, platform::Machine& pc, int16_t x1,
                  int16_t y1, int16_t x2, int16_t y2);
void PopGraphWin(WindowStacks& stacks, ScreenState& s, platform::Machine& pc);

// A window in text cells on the stack of the current screen kind, framed in `style` when it is
// at least three cells each way.
void OpenWindow(WindowStacks& stacks, ScreenState& s, platform::Machine& pc, int16_t x1, int16_t y1,
                int16_t x2, int16_t y2, int16_t style);
// Closes the most recent window of the current screen kind.
void CloseWindow(WindowStacks& stacks, ScreenState& s, platform::Machine& pc);

}  // namespace lectern::screen
