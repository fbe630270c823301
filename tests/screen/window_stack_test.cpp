/*
 * Drives the text and graphics window stacks on a simulated machine and checks that removing a
 * window puts back what was under it. The larger tests fill the screen with a pattern, copy it
 * before each push, draw, and compare after the matching pop, together with depth, viewport and
 * free memory. Going past a limit shows a message that blinks until a key comes, so those tests
 * need a script that presses Enter. That key stays in the keyboard buffer. OpenWindow and
 * CloseWindow pick the stack by the current kind of screen.
 */
#include "screen/window_stack.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "kit/scripted_screen.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "screen/text_output.h"

namespace lectern::screen {
namespace {

using platform::ViewPort;
using testing::RowText;
using testing::ScriptedScreen;
using TextMemory = std::array<uint8_t, platform::kTextMemoryBytes>;
using FrameBytes = std::array<uint8_t, platform::kFrameBufferBytes>;

// Each script answers two messages: it looks at the screen while the first one blinks and
// presses Enter, then does the same for the second.
constexpr std::string_view kTwoMessages = "wait:100 dump:first Enter wait:100 dump:second Enter";

// A different byte almost everywhere, the 96 bytes after the cells included, so that a copy that
// is short or shifted shows.
void FillTextMemory(platform::Machine& pc) {
  // Since 7 is odd, the values repeat only after 256 bytes: bytes 0, 1 and 2 hold 3, 10 and 17. A
  // shift by one 160-byte text row therefore changes every byte.
  for (size_t i = 0; i < pc.console.video_memory.size(); ++i) {
    pc.console.video_memory[i] = static_cast<uint8_t>(i * 7 + 3);
  }
}

// The same idea as FillTextMemory with another odd factor, written straight into the frame bytes,
// so it needs no drawing call and ignores the viewport.
void FillFrame(platform::Machine& pc) {
  auto frame = pc.graphics.frame();
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 37 + 11);
}

// frame() is a view of the live bytes, so a snapshot has to be copied out before the next drawing
// call changes them.
FrameBytes CopyFrame(const platform::Machine& pc) {
  FrameBytes copy;
  const auto frame = pc.graphics.frame();
  std::copy(frame.begin(), frame.end(), copy.begin());
  return copy;
}

// Expects `after` to equal `before` except on the cells first..last of a row, which hold blanks
// in `attribute`.
void ExpectTextSameExceptBlanks(const TextMemory& before, const TextMemory& after, int row,
                                int first, int last, uint8_t attribute) {
  // A cell is two bytes, the character and then its attribute. Cell() takes columns and rows
  // counted from 1 and gives the offset of the character.
  TextMemory expected = before;
  for (int col = first; col <= last; ++col) {
    expected[ScriptedScreen::Cell(col, row)] = ' ';
    expected[ScriptedScreen::Cell(col, row) + 1] = attribute;
  }
  EXPECT_TRUE(expected == after);
}

// True when every pixel of the rectangle (screen coordinates) is 0 and every pixel outside it
// is as in `before`.
::testing::AssertionResult SameExceptCleared(const platform::Graphics& g, const FrameBytes& before,
                                             int x1, int y1, int x2, int y2) {
  // The copy of g keeps its graphics mode, so GetPixel decodes the saved bytes by the same layout
  // as the live ones. Overwriting its frame must leave g alone, so a Graphics object has to own
  // its frame bytes.
  platform::Graphics reference = g;
  std::copy(before.begin(), before.end(), reference.frame().begin());
  for (int y = 0; y <= g.GetMaxY(); ++y) {
    for (int x = 0; x <= g.GetMaxX(); ++x) {
      const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
      const int expected = inside ? 0 : reference.GetPixel(x, y);
      // Stops at the first wrong pixel, so that a failure names one position instead of thousands.
      if (g.GetPixel(x, y) != expected) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << g.GetPixel(x, y) << ", expected " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TextWindowStack, SixteenWindowsComeOffInReverseOrderAndBothLimitsAreMessages) {
  ScriptedScreen bench(kTwoMessages);
  auto& video = bench.pc.console.video_memory;
  FillTextMemory(bench.pc);
  const size_t free_at_start = bench.pc.free_memory_bytes;

  std::vector<TextMemory> before;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE("push " + std::to_string(i + 1));
    // The sixteen colour pairs all differ: round 0 uses 1 on 0, round 14 uses 15 on 6, and round
    // 15 starts again at 1 but on 7. A window blanked with an earlier attribute is therefore
    // noticed.
    screen::SetColours(bench.s, bench.pc, static_cast<uint16_t>(1 + i % 15),
                       static_cast<uint16_t>(i % 8));
    // The windows overlap and stay on the screen: the first covers columns 1 to 11 and rows 1 to
    // 4, the last columns 31 to 56 and rows 16 to 19.
    const int left = 1 + 2 * i, right = left + 10 + i, top = 1 + i, bottom = top + 3;
    // Taken after the previous round's writing and before this push, which is the state the
    // matching pop has to bring back.
    before.push_back(video);
    // The arguments run left, right, top, bottom, whereas PushGraphWin and OpenWindow take x1, y1,
    // x2, y2.
    PushTextWin(bench.stacks, bench.s, bench.pc, static_cast<int16_t>(left),
                static_cast<int16_t>(right), static_cast<int16_t>(top),
                static_cast<int16_t>(bottom));
    EXPECT_EQ(bench.stacks.text.depth, i + 1);
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const size_t at = ScriptedScreen::Cell(col, row);
        if (col >= left && col <= right && row >= top && row <= bottom) {
          ASSERT_EQ(video[at], ' ') << col << "," << row;
          ASSERT_EQ(video[at + 1], bench.pc.console.attribute) << col << "," << row;
        } else {
          ASSERT_EQ(video[at], before.back()[at]) << col << "," << row;
        }
      }
    }
    // Text inside and outside the window, which the matching pop must take away again.
    screen::WriteAt(bench.s, bench.pc, static_cast<int16_t>(left), static_cast<int16_t>(top),
                    "inside");
    // Columns 70 to 76 in rows 22 to 24 lie beyond every window of this loop and clear of the
    // message row. A pop that restored only the window's rectangle would leave this text behind.
    screen::WriteAt(bench.s, bench.pc, 70, static_cast<int16_t>(22 + i % 3), "outside");
    video[4000 + static_cast<size_t>(i)] ^= 0xFF;  // the bytes after the cells come back too
  }
  // A text entry costs the whole text memory whatever the size of the window, here 16 times 4096
  // bytes.
  EXPECT_EQ(bench.pc.free_memory_bytes, free_at_start - 16 * platform::kTextMemoryBytes);

  const TextMemory full = video;
  // The seventeenth push asks for the whole screen, so any blanking before the limit is checked
  // would show everywhere.
  PushTextWin(bench.stacks, bench.s, bench.pc, 1, 80, 1, 25);
  ASSERT_EQ(bench.outputs.captures.size(), 1u);
  // The message is centred on row 25: its 21 characters start at column (80 - 21) / 2 = 29 and end
  // at 49.
  EXPECT_EQ(RowText(bench.outputs.captures[0].video, 25, 29, 49), "Too Many Open Windows");
  EXPECT_EQ(bench.stacks.text.depth, 16);
  EXPECT_EQ(bench.pc.free_memory_bytes, free_at_start - 16 * platform::kTextMemoryBytes);
  // Nothing saved or blanked; only the message line is left blank behind.
  ExpectTextSameExceptBlanks(full, video, 25, 29, 49, bench.pc.console.attribute);
  ASSERT_EQ(platform::KeysWaiting(bench.pc.keyboard), 1);
  // Takes the Enter that ended the first message. Left in the buffer, it would end the second
  // message before the script could capture it.
  EXPECT_EQ(platform::ReadKey(bench.pc), 13);

  for (int i = 15; i >= 0; --i) {
    PopTextWin(bench.stacks, bench.s, bench.pc);
    EXPECT_EQ(bench.stacks.text.depth, i);
    EXPECT_TRUE(video == before[static_cast<size_t>(i)]) << "pop down to depth " << i;
  }
  EXPECT_EQ(bench.pc.free_memory_bytes, free_at_start);

  PopTextWin(bench.stacks, bench.s, bench.pc);
  ASSERT_EQ(bench.outputs.captures.size(), 2u);
  // Nineteen characters start at column (80 - 19) / 2 = 30 and end at 48.
  EXPECT_EQ(RowText(bench.outputs.captures[1].video, 25, 30, 48), "No Window To Remove");
  EXPECT_EQ(bench.stacks.text.depth, 0);
  ExpectTextSameExceptBlanks(before[0], video, 25, 30, 48, bench.pc.console.attribute);
  EXPECT_EQ(platform::KeysWaiting(bench.pc.keyboard), 1);
}

// The parameter is the graphics mode to start.
class GraphWindowStack : public ::testing::TestWithParam<int16_t> {};

// Unlike a text entry, a graphics entry saves only the window's rectangle, and it also carries the
// viewport that was set before the push.
TEST_P(GraphWindowStack, SixteenWindowsComeOffInReverseOrderWithTheirViewports) {
  ScriptedScreen bench(kTwoMessages);
  bench.StartGraphics(GetParam());
  platform::Graphics& g = bench.pc.graphics;
  const int max_x = g.GetMaxX();
  const int columns = bench.s.ScreenColumns;
  FillFrame(bench.pc);
  const size_t free_at_start = bench.pc.free_memory_bytes;
  size_t saved_bytes = 0;

  std::vector<FrameBytes> frame_before;
  std::vector<ViewPort> view_before;
  // Each window lies inside the one before. In mode 1, where max_x is 319, the last runs from (61,
  // 45) to (244, 199), so even the smallest keeps a real width and height.
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE("push " + std::to_string(i + 1));
    // Now and then a viewport of the caller's own, unclipped, in place of the last window's.
    if (i % 3 == 0) g.SetViewPort(i + 2, 2 * i + 1, max_x - i - 2, 199, false);
    // Windows off byte boundaries, each reaching the bottom row where the messages go.
    const int x1 = 4 * i + 1, y1 = 3 * i, x2 = max_x - 5 * i, y2 = 199;
    // Both snapshots follow the possible SetViewPort above, so in every third round the pop has to
    // bring back an unclipped viewport rather than the previous window's.
    frame_before.push_back(CopyFrame(bench.pc));
    view_before.push_back(g.GetViewSettings());
    PushGraphWin(bench.stacks, bench.s, bench.pc, static_cast<int16_t>(x1),
                 static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2));
    // The cost depends on the rectangle and the mode, so it is added up window by window.
    saved_bytes += g.ImageSize(x1, y1, x2, y2);
    EXPECT_EQ(bench.stacks.graph.depth, i + 1);
    EXPECT_EQ(g.GetViewSettings(),
              (ViewPort{static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                        static_cast<int16_t>(x2), static_cast<int16_t>(y2), true}));
    ASSERT_TRUE(SameExceptCleared(g, frame_before.back(), x1, y1, x2, y2));
    // Drawing in the window, clipped to it, which the matching pop must take away again.
    g.SetFillStyle(1, 1 + i % g.MaxColour());
    // The bar reaches far past the window on all sides, and its colour is never 0. Pixels painted
    // outside would not be in the saved rectangle, so they would outlive the matching pop and fail
    // the comparison.
    g.Bar(-100, -100, 1000, 1000);
    screen::SetColours(bench.s, bench.pc, 15, 0);
  }
  EXPECT_EQ(bench.pc.free_memory_bytes, free_at_start - saved_bytes);

  const FrameBytes full = CopyFrame(bench.pc);
  const ViewPort full_view = g.GetViewSettings();
  PushGraphWin(bench.stacks, bench.s, bench.pc, 0, 0, 10, 10);
  ASSERT_EQ(bench.outputs.captures.size(), 1u);
  EXPECT_NE(bench.outputs.captures[0].lines.at(24).find("Too Many Open Windows"),
            std::string::npos);
  EXPECT_EQ(bench.stacks.graph.depth, 16);
  EXPECT_EQ(g.GetViewSettings(), full_view);
  EXPECT_EQ(bench.pc.free_memory_bytes, free_at_start - saved_bytes);
  {
    // Character cells are 8 pixels square and counted from 1. With 80 columns the message starts
    // at column 29 and covers x 224 to 391; with 40 columns it starts at 9 and covers 64 to 231.
    // Row 25 is y 192 to 199.
    const int col = (columns - 21) / 2;
    EXPECT_TRUE(SameExceptCleared(g, full, (col - 1) * 8, 192, (col - 1 + 21) * 8 - 1, 199));
  }
  EXPECT_EQ(platform::ReadKey(bench.pc), 13);

  for (int i = 15; i >= 0; --i) {
    PopGraphWin(bench.stacks, bench.s, bench.pc);
    EXPECT_EQ(bench.stacks.graph.depth, i);
    EXPECT_TRUE(CopyFrame(bench.pc) == frame_before[static_cast<size_t>(i)])
        << "pop down to depth " << i;
    EXPECT_EQ(g.GetViewSettings(), view_before[static_cast<size_t>(i)])
        << "pop down to depth " << i;
  }
  EXPECT_EQ(bench.pc.free_memory_bytes, free_at_start);

  PopGraphWin(bench.stacks, bench.s, bench.pc);
  ASSERT_EQ(bench.outputs.captures.size(), 2u);
  EXPECT_NE(bench.outputs.captures[1].lines.at(24).find("No Window To Remove"), std::string::npos);
  EXPECT_EQ(bench.stacks.graph.depth, 0);
  // The refused pop must leave the viewport that the caller had set before the first push.
  EXPECT_EQ(g.GetViewSettings(), view_before[0]);
  {
    const int col = (columns - 19) / 2;
    EXPECT_TRUE(
        SameExceptCleared(g, frame_before[0], (col - 1) * 8, 192, (col - 1 + 19) * 8 - 1, 199));
  }
  EXPECT_EQ(platform::KeysWaiting(bench.pc.keyboard), 1);
}

// Mode 4 has two colours and 80 text columns, mode 1 four colours and 40 columns, so both pixel
// layouts and both message positions are covered.
INSTANTIATE_TEST_SUITE_P(TwoAndFourColours, GraphWindowStack, ::testing::Values(4, 1),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

struct OpenCase {
  int16_t x1, y1, x2, y2;
  std::vector<std::string> top_rows;  // rows 1 to 3 of the dump while the window is open
};

// Every case asks for style 1, so a missing border comes from the size alone: two columns or two
// rows are only blanked, while three by three gets a frame around a single cell.
TEST(OpenWindow, FramesOnlyWindowsOfThreeCellsEachWay) {
  const std::string x10(10, 'x');
  const std::vector<OpenCase> cases = {
      {1, 1, 2, 3, {"  " + x10, "  " + x10, "  " + x10}},
      {1, 1, 3, 2, {"   " + x10, "   " + x10, x10 + x10}},
      {1, 1, 3, 3, {"┌─┐" + x10, "│ │" + x10, "└─┘" + x10}},
      {2, 2, 5, 4, {x10, "x┌──┐" + x10, "x│  │" + x10}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.x2) +
                 "," + std::to_string(c.y2));
    ScriptedScreen bench;
    for (int row = 1; row <= 25; ++row) {
      screen::WriteAt(bench.s, bench.pc, 1, static_cast<int16_t>(row), std::string(20, 'x'));
    }
    const TextMemory before = bench.pc.console.video_memory;
    OpenWindow(bench.stacks, bench.s, bench.pc, c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(bench.stacks.text.depth, 1);
    const std::string dump = platform::TextDump(bench.pc);
    std::istringstream lines(dump);
    for (const std::string& row : c.top_rows) {
      std::string line;
      std::getline(lines, line);
      // Only the start of the line is compared. Lengths are in bytes, which works because both
      // sides hold the same UTF-8 text, with three bytes for each border character.
      EXPECT_EQ(line.substr(0, row.size()), row);
    }
    CloseWindow(bench.stacks, bench.s, bench.pc);
    EXPECT_EQ(bench.stacks.text.depth, 0);
    EXPECT_TRUE(bench.pc.console.video_memory == before);
  }
}

TEST(OpenWindow, GraphicsWindowCoversTheCellsInPixels) {
  ScriptedScreen bench;
  bench.StartGraphics(1);
  FillFrame(bench.pc);
  platform::Graphics& g = bench.pc.graphics;
  g.SetViewPort(5, 6, 300, 190, true);
  const FrameBytes before = CopyFrame(bench.pc);

  OpenWindow(bench.stacks, bench.s, bench.pc, 3, 2, 10, 5, 1);
  // Columns 3 to 10 become x (3 - 1) * 8 = 16 to 10 * 8 - 1 = 79, and rows 2 to 5 become y 8 to
  // 39.
  EXPECT_EQ(g.GetViewSettings(), (ViewPort{16, 8, 79, 39, true}));
  const std::string dump = platform::TextDump(bench.pc);
  std::istringstream lines(dump);
  std::string line;
  std::getline(lines, line);  // row 1, outside the window
  for (const std::string row : {"┌──────┐", "│      │", "│      │", "└──────┘"}) {
    std::getline(lines, line);
    // Columns 1 and 2 still show the picture; the window starts at column 3.
    EXPECT_EQ(line.substr(2, row.size()), row);
  }

  CloseWindow(bench.stacks, bench.s, bench.pc);
  EXPECT_TRUE(CopyFrame(bench.pc) == before);
  EXPECT_EQ(g.GetViewSettings(), (ViewPort{5, 6, 300, 190, true}));
}

// A text window is still open when graphics start. CloseWindow then looks at the graphics stack,
// finds it empty and shows the message, and the text entry stays where it was.
TEST(CloseWindow, TakesFromTheStackOfTheCurrentScreenKindOnly) {
  ScriptedScreen bench("wait:50 dump:message Enter");
  OpenWindow(bench.stacks, bench.s, bench.pc, 1, 1, 10, 5, 0);
  ASSERT_EQ(bench.stacks.text.depth, 1);
  bench.StartGraphics(4);

  CloseWindow(bench.stacks, bench.s, bench.pc);
  ASSERT_EQ(bench.outputs.captures.size(), 1u);
  EXPECT_NE(bench.outputs.captures[0].lines.at(24).find("No Window To Remove"), std::string::npos);
  EXPECT_EQ(bench.stacks.text.depth, 1);
  EXPECT_EQ(bench.stacks.graph.depth, 0);
}

TEST(WindowMemory, AnEntryTheHeapCannotHoldStopsTheRun) {
  ScriptedScreen bench;
  // One byte less than an entry needs, the nearest amount that must still fail. The depth has to
  // stay 0, so memory is claimed before the entry is counted.
  bench.pc.free_memory_bytes = platform::kTextMemoryBytes - 1;
  EXPECT_THROW(PushTextWin(bench.stacks, bench.s, bench.pc, 1, 10, 1, 5), platform::FatalError);
  EXPECT_EQ(bench.stacks.text.depth, 0);

  bench.StartGraphics(4);
  bench.pc.free_memory_bytes = bench.pc.graphics.ImageSize(0, 0, 99, 9) - 1u;
  EXPECT_THROW(PushGraphWin(bench.stacks, bench.s, bench.pc, 0, 0, 99, 9), platform::FatalError);
  EXPECT_EQ(bench.stacks.graph.depth, 0);
}

TEST(WindowMemory, ResetEmptiesBothStacksAndGivesTheMemoryBack) {
  ScriptedScreen bench;
  const size_t free_at_start = bench.pc.free_memory_bytes;
  PushTextWin(bench.stacks, bench.s, bench.pc, 1, 10, 1, 5);
  PushTextWin(bench.stacks, bench.s, bench.pc, 1, 10, 1, 5);
  // Both stacks hold entries of different cost, so the reset has to give back each entry's own
  // size.
  PushGraphWin(bench.stacks, bench.s, bench.pc, 0, 0, 99, 9);
  // Makes sure the pushes really took memory; otherwise the final comparison would hold without
  // any being returned.
  ASSERT_LT(bench.pc.free_memory_bytes, free_at_start);

  ResetWindowStacks(bench.stacks, bench.pc);
  EXPECT_EQ(bench.stacks.text.depth, 0);
  EXPECT_EQ(bench.stacks.graph.depth, 0);
  EXPECT_EQ(bench.pc.free_memory_bytes, free_at_start);
}

}  // namespace
}  // namespace lectern::screen
