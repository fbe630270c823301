/*
 * Plays message boxes and blinking text against a scripted screen and checks them twice, during
 * the blinking and after it. The script has to be given to ScriptedScreen before the call, because
 * the functions under test blink until a key is waiting: its steps let time pass, capture the
 * screen and press Enter. The captures show what was visible in between, while the video memory,
 * graphics frame, stacks and keyboard queue show what the call left behind.
 */
#include "screen/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/scripted_screen.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace lectern::screen {
namespace {

using testing::RowText;
using testing::ScriptedScreen;

// Looks at the screen once while the message blinks, then presses Enter.
constexpr std::string_view kLookThenEnter = "wait:100 dump:message Enter";

// Takes a string and not a char because a line character such as ─ is three bytes in UTF-8, which
// std::string(n, c) cannot repeat.
std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The alphabet repeats in order, so Letters(78) is the start of Letters(79) and Letters(200), and
// a match shows that a long text loses its end.
std::string Letters(size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

struct BoxCase {
  std::string text;
  std::string shown;  // what blinks inside the box
  int width;          // the box spans columns 1 to width
};

TEST(ShowMessage, BoxFitsTheTextOnEightyColumnsAndLeavesTheScreenAsItWas) {
  // The frame takes 2 of the 80 columns and leaves 78. With 76 characters there is room for a
  // blank on each side (76 + 2 + 2 = 80); 77 would need 81, so both blanks go and the box is 79
  // wide; 79 or 200 are cut to 78.
  const std::vector<BoxCase> cases = {
      {"CTR record beyond end of file", " CTR record beyond end of file ", 33},
      {Letters(79), Letters(78), 80},  // cut to fit between the frame cells
      {Letters(77), Letters(77), 79},  // too long for blanks, short enough to keep whole
      {Letters(76), ' ' + Letters(76) + ' ', 80},
      {Letters(200), Letters(78), 80},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " characters");
    ScriptedScreen bench(kLookThenEnter);
    // Each of the 80 x 25 cells is a character byte followed by an attribute byte. Setting both to
    // known values lets the comparison after the call catch a cell restored with the wrong colour
    // as well as a wrong character.
    for (size_t i = 0; i < 4000; i += 2) {
      bench.pc.console.video_memory[i] = '.';
      bench.pc.console.video_memory[i + 1] = 0x1E;
    }
    const auto before = bench.pc.console.video_memory;

    ShowMessage({bench.stacks, bench.s, bench.pc}, c.text);

    ASSERT_EQ(bench.outputs.captures.size(), 1u);
    const auto& seen = bench.outputs.captures[0].video;
    const int width = c.width;
    const auto inner = static_cast<size_t>(width - 2);
    EXPECT_EQ(RowText(seen, 1, 1, width), "\xDA" + std::string(inner, '\xC4') + "\xBF");
    EXPECT_EQ(RowText(seen, 2, 1, width), "\xB3" + c.shown + "\xB3");
    EXPECT_EQ(RowText(seen, 3, 1, width), "\xC0" + std::string(inner, '\xC4') + "\xD9");
    // Right of the box and below it the screen shows through.
    for (int row = 1; row <= 3 && width < 80; ++row) {
      EXPECT_EQ(RowText(seen, row, width + 1, 80),
                std::string(static_cast<size_t>(80 - width), '.'));
    }
    EXPECT_EQ(RowText(seen, 4, 1, 80), std::string(80, '.'));
    EXPECT_TRUE(bench.pc.console.video_memory == before);
    EXPECT_EQ(bench.stacks.text.depth, 0);
    // The key ends the message but stays in the queue, so the caller still has to read it.
    EXPECT_EQ(platform::KeysWaiting(bench.pc.keyboard), 1);
  }
}

TEST(ShowMessage, BoxOnTheFortyColumnScreenRestoresPictureAndViewport) {
  const std::vector<BoxCase> cases = {
      {"CTR record beyond end of file", " CTR record beyond end of file ", 33},
      {Letters(39), Letters(38), 40},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " characters");
    ScriptedScreen bench(kLookThenEnter);
    bench.StartGraphics(1);
    platform::Graphics& g = bench.pc.graphics;
    g.SetFillStyle(1, 2);
    g.Bar(0, 0, 319, 199);
    screen::SetColours(bench.s, bench.pc, 15, 0);
    // Set after the bar, which would otherwise be placed relative to this viewport and clipped to
    // it. The box is still expected in the screen's top left corner, outside the viewport.
    g.SetViewPort(20, 30, 200, 150, true);
    const std::vector<uint8_t> before(g.frame().begin(), g.frame().end());

    ShowMessage({bench.stacks, bench.s, bench.pc}, c.text);

    ASSERT_EQ(bench.outputs.captures.size(), 1u);
    const auto& lines = bench.outputs.captures[0].lines;
    const auto inner = static_cast<size_t>(c.width - 2);
    // These lines are UTF-8, so lengths are in bytes: at width 40, inner is 38, the top edge takes
    // 40 * 3 = 120 bytes, and the text row takes 38 + 6 = 44, its two sides being three bytes
    // each.
    EXPECT_EQ(lines.at(0).substr(0, (inner + 2) * 3), "┌" + Repeat("─", inner) + "┐");
    EXPECT_EQ(lines.at(1).substr(0, inner + 6), "│" + c.shown + "│");
    EXPECT_EQ(lines.at(2).substr(0, (inner + 2) * 3), "└" + Repeat("─", inner) + "┘");
    EXPECT_TRUE(std::vector<uint8_t>(g.frame().begin(), g.frame().end()) == before);
    EXPECT_EQ(g.GetViewSettings(), (platform::ViewPort{20, 30, 200, 150, true}));
    EXPECT_EQ(platform::KeysWaiting(bench.pc.keyboard), 1);
  }
}

TEST(BlinkText, ShowsForThreeHundredMillisecondsAndHidesForAsLong) {
  // Captures on both sides of the first change, at the end of the dark half, and early in the
  // second bright half; then a key.
  ScriptedScreen bench("wait:290 dump:on wait:10 dump:off wait:290 dump:off wait:20 dump:on Enter");
  // Column comes before row here, while RowText takes the row first and then the first and last
  // column.
  BlinkText(bench.s, bench.pc, 10, 5, "Blink");

  const auto& captures = bench.outputs.captures;
  ASSERT_EQ(captures.size(), 4u);
  const std::vector<std::string> expected = {"Blink", "     ", "     ", "Blink"};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(RowText(captures[i].video, 5, 10, 14), expected[i]) << "at " << captures[i].at_ms;
  }
  EXPECT_EQ(captures[0].at_ms, 300u);
  EXPECT_EQ(captures[1].at_ms, 310u);
  EXPECT_EQ(captures[2].at_ms, 600u);
  // The key came with the last capture and ended the blinking in that same step, with the text
  // blanked.
  EXPECT_EQ(bench.pc.clock_ms, captures[3].at_ms);
  EXPECT_EQ(RowText(bench.pc.console.video_memory, 5, 10, 14), "     ");
  ASSERT_EQ(platform::KeysWaiting(bench.pc.keyboard), 1);
  EXPECT_EQ(platform::ReadKey(bench.pc), 13);
}

TEST(BlinkText, AKeyAlreadyWaitingShowsTheTextOnceWithoutWaiting) {
  ScriptedScreen bench;
  platform::PushKey(bench.pc.keyboard, {'y', 0x15});
  BlinkText(bench.s, bench.pc, 1, 1, "Press");
  // An unmoved clock shows that the keyboard is looked at before any time is spent waiting.
  EXPECT_EQ(bench.pc.clock_ms, 0u);
  EXPECT_EQ(RowText(bench.pc.console.video_memory, 1, 1, 5), "     ");
  EXPECT_EQ(platform::ReadKey(bench.pc), 'y');
}

struct CentredCase {
  int16_t graphics_mode;  // -1 for the text screen
  std::string text;
  int column;
};

TEST(BlinkCentred, StartsHalfTheSpareColumnsIn) {
  // The column is the spare width halved and rounded down, without adding 1: 21 characters on 80
  // columns leave 59, giving 29, and on 40 columns leave 19, giving 9.
  const std::vector<CentredCase> cases = {
      {-1, "Too Many Open Windows", 29},
      {-1, "No Window To Remove", 30},
      {4, "Too Many Open Windows", 29},
      {1, "Too Many Open Windows", 9},
  };
  for (const CentredCase& c : cases) {
    SCOPED_TRACE(c.text + " in mode " + std::to_string(c.graphics_mode));
    ScriptedScreen bench(kLookThenEnter);
    if (c.graphics_mode >= 0) bench.StartGraphics(c.graphics_mode);
    BlinkCentred(bench.s, bench.pc, c.text, 25);

    ASSERT_EQ(bench.outputs.captures.size(), 1u);
    // Index 24 is row 25. The dump drops trailing blanks, so the whole line can be compared.
    const std::string& line = bench.outputs.captures[0].lines.at(24);
    EXPECT_EQ(line, std::string(static_cast<size_t>(c.column - 1), ' ') + c.text);
    EXPECT_EQ(platform::KeysWaiting(bench.pc.keyboard), 1);
  }
}

}  // namespace
}  // namespace lectern::screen
