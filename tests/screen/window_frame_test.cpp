#include "screen/window_frame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kit/scripted_screen.h"
#include "platform/text_dump.h"
#include "screen/text_output.h"

namespace lectern::screen {
namespace {

using testing::ScriptedScreen;

std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The dump's rows, without the empty ones at the bottom.
std::vector<std::string> DrawnRows(const platform::Machine& pc) {
  std::vector<std::string> rows;
  std::istringstream dump(platform::TextDump(pc));
  for (std::string line; std::getline(dump, line);) rows.push_back(line);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

struct FrameCase {
  int16_t x1, y1, x2, y2, style;
  std::vector<std::string> rows;
};

TEST(DrawFrame, DrawsTheBorderCellsInStyleOneOnly) {
  const std::string line8 = Repeat("─", 8);
  const std::vector<FrameCase> cases = {
      {1, 1, 10, 3, 1, {"┌" + line8 + "┐", "│        │", "└" + line8 + "┘"}},
      {3, 2, 10, 5, 1, {"", "  ┌──────┐", "  │      │", "  │      │", "  └──────┘"}},
      {5, 2, 6, 4, 1, {"", "    ┌┐", "    ││", "    └┘"}},
      {1, 1, 10, 3, 0, {}},
      {1, 1, 10, 3, 2, {}},
      // A rectangle one cell wide makes the edge count wrap round to 255; the edge is still
      // held to 127 characters and wraps on the screen like any long text.
      {1, 1, 1, 2, 1, {"┌" + Repeat("─", 79), "└" + Repeat("─", 79), Repeat("─", 47)}},
  };
  for (const int16_t mode : {-1, 4}) {
    for (const FrameCase& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(c.x1) + "," +
                   std::to_string(c.y1) + "," + std::to_string(c.x2) + "," + std::to_string(c.y2) +
                   " style " + std::to_string(c.style));
      ScriptedScreen bench;
      if (mode >= 0) bench.StartGraphics(mode);
      DrawFrame(bench.s, bench.pc, c.x1, c.y1, c.x2, c.y2, c.style);
      EXPECT_EQ(DrawnRows(bench.pc), c.rows);
    }
  }
}

TEST(DrawFrame, UsesTheCurrentTextColours) {
  ScriptedScreen bench;
  SetColours(bench.s, bench.pc, 14, 1);
  DrawFrame(bench.s, bench.pc, 1, 1, 4, 3, 1);
  for (const auto& [col, row] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {4, 2}, {4, 3}}) {
    EXPECT_EQ(bench.AttributeAt(col, row), 0x1E) << col << "," << row;
  }
  EXPECT_EQ(bench.CharAt(2, 2), 0);  // the inside is not touched
}

}  // namespace
}  // namespace lectern::screen
