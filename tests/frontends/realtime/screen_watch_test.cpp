// When a real-time front-end shows the screen again: on a change of what the picture is made
// from, at most once per refresh, and at the blink's own pace.
#include "frontends/realtime/screen_watch.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace lectern::frontends::realtime {
namespace {

using platform::BlinkPhase;
using platform::Machine;

constexpr uint64_t kRefreshMs = 16;

void PutCell(Machine& pc, int cell, uint8_t code, uint8_t attribute) {
  pc.console.video_memory[cell * 2] = code;
  pc.console.video_memory[cell * 2 + 1] = attribute;
}

void ShowGraphics(Machine& pc, int mode) {
  pc.console.output = platform::ConsoleOutput::Bios;
  pc.graphics.InitGraph(mode);
}

class ScreenWatchTest : public ::testing::Test {
 protected:
  ScreenWatchTest() { watch_.SetRefreshMs(kRefreshMs); }

  bool Shows(uint64_t now_ms, ScreenWatch::Overlay overlay = 0) {
    return watch_.Check(pc_, overlay, now_ms).show;
  }

  Machine pc_;
  ScreenWatch watch_;
};

TEST_F(ScreenWatchTest, ShowsAScreenOnlyWhenWhatItIsMadeFromChanged) {
  EXPECT_TRUE(Shows(1000)) << "the first screen is always shown";
  EXPECT_FALSE(Shows(1100));

  PutCell(pc_, 100, 'A', 0x07);
  EXPECT_TRUE(Shows(1200)) << "a character";
  EXPECT_FALSE(Shows(1300));
  PutCell(pc_, 100, 'A', 0x1F);
  EXPECT_TRUE(Shows(1400)) << "an attribute";
  // The 96 spare bytes after the 80 x 25 cells are not on the screen.
  pc_.console.video_memory[80 * 25 * 2 + 5] = 0x55;
  EXPECT_FALSE(Shows(1500)) << "a spare byte";

  EXPECT_TRUE(Shows(1600, 1)) << "what the front-end draws over the screen";
  EXPECT_FALSE(Shows(1700, 1));
  EXPECT_TRUE(Shows(1800, 0));

  watch_.WantRedraw();
  EXPECT_TRUE(watch_.RedrawWanted());
  EXPECT_TRUE(Shows(1900)) << "a redraw asked for";
  EXPECT_FALSE(watch_.RedrawWanted());

  watch_.ForgetShown();
  EXPECT_TRUE(Shows(2000)) << "after the front-end showed something else";
}

TEST_F(ScreenWatchTest, FollowsTheScreenThatIsShowing) {
  ASSERT_TRUE(Shows(1000));
  ShowGraphics(pc_, 1);
  EXPECT_TRUE(Shows(1100)) << "graphics came up";
  // The text memory is not what shows now; the frame buffer, the mode and the background are.
  PutCell(pc_, 0, 'Z', 0x0F);
  EXPECT_FALSE(Shows(1200)) << "text memory under graphics";
  pc_.graphics.frame()[10] = 0xAA;
  EXPECT_TRUE(Shows(1300)) << "a pixel";
  pc_.graphics.SetBkColor(4);
  EXPECT_TRUE(Shows(1400)) << "the background colour";
  pc_.graphics.SetGraphMode(2);
  pc_.graphics.frame()[10] = 0xAA;  // the same bytes, read with another palette
  EXPECT_TRUE(Shows(1500)) << "the mode";
  pc_.graphics.CloseGraph();
  EXPECT_TRUE(Shows(1600)) << "back to text";
}

TEST_F(ScreenWatchTest, ShowsAtMostOncePerRefreshAndSaysWhenToComeBack) {
  ASSERT_TRUE(Shows(1000));
  PutCell(pc_, 0, 'A', 0x07);
  const ScreenWatch::Look held = watch_.Check(pc_, 0, 1005);
  EXPECT_FALSE(held.show);
  EXPECT_EQ(held.wake_ms, 1000 + kRefreshMs);
  EXPECT_FALSE(Shows(1015));
  EXPECT_TRUE(Shows(1016));

  // An unchanged screen needs no wake-up at all.
  EXPECT_EQ(watch_.Check(pc_, 0, 1100).wake_ms, std::nullopt);

  // A new lesson's first screen is not held back by the last one's.
  watch_.Restart();
  EXPECT_TRUE(Shows(1101));
}

TEST_F(ScreenWatchTest, DrawsTheBlinkAttributeInItsPhaseAndWakesForTheNextOne) {
  PutCell(pc_, 0, 'B', 0x87);
  ASSERT_TRUE(AnyBlinkingCell(pc_));
  const uint64_t half = kBlinkHalfPeriodMs;

  const ScreenWatch::Look first = watch_.Check(pc_, 0, 10 * half + 1);
  EXPECT_TRUE(first.show);
  EXPECT_EQ(first.phase, BlinkPhase::Visible);
  EXPECT_EQ(first.wake_ms, 11 * half);

  // Within the same half period nothing changed.
  EXPECT_FALSE(watch_.Check(pc_, 0, 11 * half - 1).show);
  const ScreenWatch::Look hidden = watch_.Check(pc_, 0, 11 * half);
  EXPECT_TRUE(hidden.show);
  EXPECT_EQ(hidden.phase, BlinkPhase::Hidden);
  EXPECT_EQ(hidden.wake_ms, 12 * half);
  const ScreenWatch::Look visible = watch_.Check(pc_, 0, 12 * half);
  EXPECT_TRUE(visible.show);
  EXPECT_EQ(visible.phase, BlinkPhase::Visible);

  // Without a blinking cell there is no phase to wait for.
  PutCell(pc_, 0, 'B', 0x07);
  EXPECT_FALSE(AnyBlinkingCell(pc_));
  const ScreenWatch::Look steady = watch_.Check(pc_, 0, 13 * half + 1);
  EXPECT_EQ(steady.phase, BlinkPhase::Visible);
  EXPECT_EQ(steady.wake_ms, std::nullopt);

  // Under graphics the attribute byte in text memory blinks nothing.
  PutCell(pc_, 0, 'B', 0x87);
  ShowGraphics(pc_, 0);
  EXPECT_FALSE(AnyBlinkingCell(pc_));
}

}  // namespace
}  // namespace lectern::frontends::realtime
