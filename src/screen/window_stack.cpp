#include "screen/window_stack.h"

#include <algorithm>
#include <string>

#include "platform/errors.h"
#include "platform/machine.h"
#include "screen/messages.h"
#include "screen/screen_state.h"
#include "screen/text_output.h"
#include "screen/window_frame.h"

namespace lectern::screen {
namespace {

constexpr int16_t kMessageRow = 25;

// Window entries come out of the machine's heap, so that the free-memory query sees them. There
// is no check beforehand and no message: a heap too small for an entry stops the run.
void Reserve(platform::Machine& pc, size_t bytes) {
  if (pc.free_memory_bytes < bytes) {
    throw platform::FatalError("", "memory exhausted: a window needs " + std::to_string(bytes) +
                                       " bytes, " + std::to_string(pc.free_memory_bytes) +
                                       " are free");
  }
  pc.free_memory_bytes -= bytes;
}

// The block keeps its capacity: a window opened for every frame then reuses the same memory
// pass after pass instead of asking the heap each time. The machine's heap counts the block's
// size, which is what the lesson sees.
void Release(platform::Machine& pc, std::vector<uint8_t>& block) {
  pc.free_memory_bytes += block.size();
  block.clear();
}

}  // namespace

void ResetWindowStacks(WindowStacks& stacks, platform::Machine& pc) {
  for (int i = 0; i < stacks.text.depth; ++i) Release(pc, stacks.text.entries[i]);
  for (int i = 0; i < stacks.graph.depth; ++i) Release(pc, stacks.graph.entries[i].image);
  stacks.text.depth = 0;
  stacks.graph.depth = 0;
}

void PushTextWin(WindowStacks& stacks, ScreenState& s, platform::Machine& pc, int16_t left,
                 int16_t right, int16_t top, int16_t bottom) {
  TextWinStack& stack = stacks.text;
  if (stack.depth == kMaxOpenWindows) {
    BlinkCentred(s, pc, EntryOf(LearnerMessage::TooManyOpenWindows).text, kMessageRow);
    return;
  }
  Reserve(pc, platform::kTextMemoryBytes);
  std::vector<uint8_t>& block = stack.entries[stack.depth++];
  block.assign(pc.console.video_memory.begin(), pc.console.video_memory.end());
  const auto width = static_cast<int16_t>(right - left + 1);
  for (int row = top; row <= bottom; ++row) {
    ClearCells(s, pc, left, static_cast<int16_t>(row), width);
  }
}

void PopTextWin(WindowStacks& stacks, ScreenState& s, platform::Machine& pc) {
  TextWinStack& stack = stacks.text;
  if (stack.depth == 0) {
    BlinkCentred(s, pc, EntryOf(LearnerMessage::NoWindowToRemove).text, kMessageRow);
    return;
  }
  std::vector<uint8_t>& block = stack.entries[--stack.depth];
  std::copy(block.begin(), block.end(), pc.console.video_memory.begin());
  Release(pc, block);
}

void PushGraphWin(WindowStacks& stacks, ScreenState& s, platform::Machine& pc, int16_t x1,
                  int16_t y1, int16_t x2, int16_t y2) {
  GraphWinStack& stack = stacks.graph;
  if (stack.depth == kMaxOpenWindows) {
    BlinkCentred(s, pc, EntryOf(LearnerMessage::TooManyOpenWindows).text, kMessageRow);
    return;
  }
  platform::Graphics& g = pc.graphics;
  const uint16_t size = g.ImageSize(x1, y1, x2, y2);
  Reserve(pc, size);
  GraphWinRec& entry = stack.entries[stack.depth++];
  entry.left = x1;
  entry.top = y1;
  entry.size = size;
  entry.viewport = g.GetViewSettings();
  entry.image.assign(size, 0);
  g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), false);
  g.GetImage(x1, y1, x2, y2, entry.image);
  // A rectangle that does not lie on the screen is refused as a viewport; the whole screen then
  // stays the viewport and is what gets cleared.
  g.SetViewPort(x1, y1, x2, y2, true);
  g.ClearViewPort();
}

void PopGraphWin(WindowStacks& stacks, ScreenState& s, platform::Machine& pc) {
  GraphWinStack& stack = stacks.graph;
  if (stack.depth == 0) {
    BlinkCentred(s, pc, EntryOf(LearnerMessage::NoWindowToRemove).text, kMessageRow);
    return;
  }
  platform::Graphics& g = pc.graphics;
  GraphWinRec& entry = stack.entries[--stack.depth];
  g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), true);
  g.PutImage(entry.left, entry.top, entry.image, static_cast<uint8_t>(platform::PutOp::Copy));
  const platform::ViewPort& view = entry.viewport;
  g.SetViewPort(view.x1, view.y1, view.x2, view.y2, view.clip);
  Release(pc, entry.image);
}

void OpenWindow(WindowStacks& stacks, ScreenState& s, platform::Machine& pc, int16_t x1, int16_t y1,
                int16_t x2, int16_t y2, int16_t style) {
  if (s.GraphicsActive) {
    PushGraphWin(stacks, s, pc, ColumnX(s, x1), RowY(s, y1),
                 static_cast<int16_t>(ColumnX(s, static_cast<int16_t>(x2 + 1)) - 1),
                 static_cast<int16_t>(RowY(s, static_cast<int16_t>(y2 + 1)) - 1));
  } else {
    PushTextWin(stacks, s, pc, x1, x2, y1, y2);
  }
  // The frame goes on even when the push was refused: the caller draws its window either way.
  if (x2 - x1 > 1 && y2 - y1 > 1) DrawFrame(s, pc, x1, y1, x2, y2, style);
}

void CloseWindow(WindowStacks& stacks, ScreenState& s, platform::Machine& pc) {
  if (s.GraphicsActive) {
    PopGraphWin(stacks, s, pc);
  } else {
    PopTextWin(stacks, s, pc);
  }
}

}  // namespace lectern::screen
