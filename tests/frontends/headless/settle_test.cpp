// `settle` in a key script, played end to end: a frame that takes its time (a picture blinked by
// XOR with pauses) before an input field, which throws away the keys typed ahead of it. A key or
// shot after `settle` waits until the player waits for a key, so the shot shows the finished
// frame and no key is lost; without it they land in the middle of the blink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson_builder.h"
#include "pictures/img_file.h"
#include "platform/png_file.h"
#include "scratch_folder.h"
#include "test_host.h"

namespace lectern::testing {
namespace {

class SettleLesson : public ::testing::Test {
 protected:
  SettleLesson() {
    lesson_.Defaults({.StartScreenMode = 1});
    lesson_.LibraryPicture("SQ", pictures::PictureBitmap(8, 8, std::vector<uint8_t>(16, 0xFF)));
    // START waits for Enter. BLINK blinks the square by XOR, five drawings 250 ms apart, then
    // asks one answer and waits for Esc.
    lesson_.AddFrame({.Name = "START",
                      .XkyIndex = lesson_.ExitKeys({{.Code = 0, .Char = 13, .TargetFrame = 1}})});
    store::PiwFields window{.Left = 0, .Top = 0, .Right = 319, .Bottom = 199};
    window.FirstPicture =
        lesson_.PictureEntries({{.Name = "SQ", .Mode = 1, .RepeatCount = 4, .Delay = 25}});
    // F10 ends the field (an end key of 0, 0 would be taken as already pressed).
    store::InpFields field{
        .Column = 1, .Row = 20, .FieldMode = 1, .ItemWidth = 10, .EditMode = 8, .EndKeyCode = 68};
    field.FirstData = lesson_.DataItems(10, {""});
    lesson_.AddFrame({.Name = "BLINK",
                      .PiwIndex = lesson_.Add(window),
                      .InpIndex = lesson_.InputFields({field}),
                      .XkyIndex = lesson_.ExitKeys({{.Code = 27, .Char = 27, .TargetFrame = -1}})});
    lesson_.Write();
  }

  // Plays the script and returns the state at its end.
  std::string Play(const std::string& keys) {
    TestHost run(lesson_.directory(), keys);
    EXPECT_EQ(run.Run(), 0) << keys;
    return run.State();
  }
  std::string Shot(const char* name) const { return (scratch_.path() / name).string(); }
  // Whether the field's cursor (an underline in the cell of column 1, row 20) shows in a shot:
  // it is drawn once the field waits for its first key.
  bool CursorShows(const char* name) const {
    const auto image = platform::ReadPng(scratch_.path() / name);
    EXPECT_TRUE(image.has_value()) << name;
    if (!image) return false;
    for (int y = 152; y < 160; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (image->rgb[(static_cast<size_t>(y) * image->width_px + x) * 3] > 0x80) return true;
      }
    }
    return false;
  }

  LessonBuilder lesson_;
  ScratchFolder scratch_{"settle"};
};

TEST_F(SettleLesson, ShowsTheFinishedFrameAndLosesNoKey) {
  const std::string state =
      Play("Enter settle shot:" + Shot("settled.png") + " \"Ada\" Enter settle Esc");
  EXPECT_TRUE(CursorShows("settled.png"));
  EXPECT_NE(state.find("\"Ada\\u0000"), std::string::npos) << state;
}

TEST_F(SettleLesson, WithoutItTheShotAndTheFirstKeyLandInTheBlink) {
  // The shot comes at the blink's first pause, before the field; the A cuts the pauses short and
  // is thrown away when the field starts.
  const std::string state = Play("Enter shot:" + Shot("early.png") + " \"Ada\" Enter Esc");
  EXPECT_FALSE(CursorShows("early.png"));
  EXPECT_NE(state.find("\"da\\u0000"), std::string::npos) << state;
}

}  // namespace
}  // namespace lectern::testing
