#include "screen/window_frame.h"

#include <string>

#include "screen/text_output.h"

namespace lectern::screen {
namespace {

// A corner, `inner` line characters and the other corner, held like every other text to its
// first 127 characters.
std::string FrameEdge(char first, uint8_t inner, char last) {
  std::string edge(1, first);
  edge.append(inner, FrameChars.horizontal);
  edge += last;
  if (edge.size() > kMaxTextBytes) edge.resize(kMaxTextBytes);
  return edge;
}

}  // namespace

void DrawFrame(ScreenState& s, platform::Machine& pc, int16_t x1, int16_t y1, int16_t x2,
               int16_t y2, int16_t style) {
  if (style != 1) return;
  // The count is a byte: a rectangle narrower than two cells wraps round to a long edge, which
  // the 127-character cut then bounds.
  const auto inner = static_cast<uint8_t>(x2 - x1 - 1);
  // Both forms go through WriteAt; an own font joins the line characters across its spacing when
  // it draws them, so the frame needs no form of its own.
  WriteAt(s, pc, x1, y1, FrameEdge(FrameChars.top_left, inner, FrameChars.top_right));
  const std::string vertical(1, FrameChars.vertical);
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    WriteAt(s, pc, x1, static_cast<int16_t>(row), vertical);
    WriteAt(s, pc, x2, static_cast<int16_t>(row), vertical);
  }
  WriteAt(s, pc, x1, y2, FrameEdge(FrameChars.bottom_left, inner, FrameChars.bottom_right));
}

}  // namespace lectern::screen
