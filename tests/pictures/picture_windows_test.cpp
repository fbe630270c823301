// Picture windows: the values and names of PIC entries, and windows played end to end through
// the headless front-end, looked at pixel by pixel and as reviewed pictures.
#include "pictures/picture_windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lesson_builder.h"
#include "pictures/img_file.h"
#include "platform/png_file.h"
#include "platform/real48.h"
#include "scratch_folder.h"
#include "test_host.h"

namespace lectern::pictures {
namespace {

using testing::LessonBuilder;
using testing::TestHost;

numbers::Counters CountersWith(std::initializer_list<std::pair<int, double>> values) {
  numbers::Counters counters;
  for (const auto& [index, value] : values) {
    counters.values[static_cast<size_t>(index)] = platform::DoubleToReal48(value);
  }
  return counters;
}

TEST(PicValue, TakesPlainValuesAsTheyAreAndCountersFromTenThousandOn) {
  const numbers::Counters counters =
      CountersWith({{0, 7}, {5, 2.5}, {6, -2.5}, {7, 70000}, {8, -1e30}, {255, 12}});
  struct Case {
    int16_t v;
    int16_t value;
  };
  for (const Case c : {Case{0, 0}, Case{-5, -5}, Case{9999, 9999}, Case{10000, 7},
                       Case{10005, 3},              // halves away from zero
                       Case{10006, -3},             //
                       Case{10007, 70000 - 65536},  // the low 16 bits, signed
                       Case{10008, 0},              // -1e30 is a multiple of 65536 in doubles
                       Case{10255, 12}, Case{10256, 10256},  // no such counter: the number itself
                       Case{32767, 32767}}) {
    EXPECT_EQ(PicValue(counters, c.v), c.value) << c.v;
  }
}

TEST(PicFileName, PutsTheNumberOrCounterOfTheReferenceIntoTheName) {
  const numbers::Counters counters =
      CountersWith({{13, 2.5}, {1, 123}, {0, -0.3}, {3, -4.5}, {255, 9}, {2, 1e15}});
  struct Case {
    const char* name;
    const char* resolved;
  };
  for (const Case c : {Case{"CAR", "CAR"}, Case{"CAR(B3)", "CAR(3)"}, Case{"CAR(7)", "CAR(7)"},
                       Case{"CAR(B3", "CAR(3)"},      // no closing parenthesis
                       Case{"PICT(A1)", "PICT(123"},  // cut to 8 characters
                       Case{"X(A0)", "X(0)"},         // rounds to 0: no sign
                       Case{"X(A3)", "X(-5)"},        // halves away from zero
                       Case{"X(Z5)", "X(9)"},         // counter 255
                       Case{"X(Z9)", "X(-5)"},        // wraps to counter 3
                       Case{"X(B3xyz)", "X(3)"},      // only two characters count
                       Case{"X(-2.5)", "X(-3)"},      // a number, rounded
                       Case{"X(1e2)", "X(100)"},      //
                       Case{"X(A2)", "X(100000"},     // 1e15, cut
                       Case{"X()", "X()"},            // names nothing: as it stands
                       Case{"X(A)", "X(A)"},          //
                       Case{"X(", "X("}}) {
    EXPECT_EQ(PicFileName(counters, c.name), c.resolved) << c.name;
  }
}

// An 8 x 8 square of colour 3 in a four-colour mode (two bytes a row, every pixel set).
std::vector<uint8_t> Square() {
  return PictureBitmap(8, 8, std::vector<uint8_t>(16, 0xFF));
}

// A lesson in mode 1 whose first frame shows one picture window of the given entries and then
// waits for Enter, which leads to a second frame that keeps the screen and waits for Esc.
class PictureLesson {
 public:
  PictureLesson() {
    lesson.Defaults({.StartScreenMode = 1});
    lesson.LibraryPicture("SQ", Square());
  }

  void Frame(store::PiwFields window, std::vector<store::PicFields> pictures,
             std::vector<store::CtrFields> ops = {}) {
    window.FirstPicture = lesson.PictureEntries(std::move(pictures));
    lesson.AddFrame({.Name = "PICTURES",
                     .CtrIndex = lesson.CounterOps(std::move(ops)),
                     .PiwIndex = lesson.Add(window),
                     .XkyIndex = lesson.ExitKeys({{.Code = 0, .Char = 13, .TargetFrame = 1}})});
    lesson.AddFrame({.Name = "AFTER",
                     .XkyIndex = lesson.ExitKeys({{.Code = 27, .Char = 27, .TargetFrame = -1}})});
  }

  // Plays with the keys, which may write shots into the scratch folder as NAME.png.
  void Play(const std::string& keys) {
    lesson.Write();
    run = std::make_unique<TestHost>(lesson.directory(), keys);
    run->Run();
  }
  std::string Shot(const std::string& name) const { return (scratch.path() / name).string(); }
  int PixelIn(const std::string& shot, int x, int y) const {
    const auto image = platform::ReadPng(scratch.path() / (shot + ".png"));
    EXPECT_TRUE(image) << shot;
    if (!image) return -1;
    // The renderer's colours of palette 1 in mode 1: 0 black, 3 white; enough to tell them apart.
    return image->rgb[(static_cast<size_t>(y) * image->width_px + x) * 3] > 0x80 ? 3 : 0;
  }
  int Pixel(int x, int y) const { return run->pc().graphics.GetPixel(x, y); }

  LessonBuilder lesson;
  testing::ScratchFolder scratch{"pictures"};
  std::unique_ptr<TestHost> run;
};

constexpr store::PiwFields kWindow{.Left = 100, .Top = 50, .Right = 199, .Bottom = 149};

TEST(PictureWindows, AnXorPictureInPlaceBlinksAndStaysShown) {
  PictureLesson t;
  // Shown 100 ms, gone 100 ms, twice, then shown: draw, pause, erase, pause, ... draw, pause,
  // pause.
  t.Frame(kWindow, {{.Name = "SQ", .X = 10, .Y = 10, .Mode = 1, .RepeatCount = 2, .Delay = 10}});
  std::string keys;
  for (const int at : {50, 150, 250, 350, 450, 550}) {
    keys += "wait:" + std::to_string(at == 50 ? 50 : 100) + " shot:" + t.Shot(std::to_string(at)) +
            ".png ";
  }
  t.Play(keys);
  std::vector<int> seen;
  for (const int at : {50, 150, 250, 350, 450, 550})
    seen.push_back(t.PixelIn(std::to_string(at), 113, 63));
  EXPECT_EQ(seen, (std::vector<int>{3, 0, 3, 0, 3, 3}));
  EXPECT_EQ(t.Pixel(113, 63), 3);
}

TEST(PictureWindows, AMovingXorPictureStaysOnlyAtItsLastPlace) {
  PictureLesson t;
  t.Frame(kWindow,
          {{.Name = "SQ", .X = 0, .Y = 0, .Mode = 1, .RepeatCount = 3, .StepX = 20, .StepY = 5}});
  t.Play("");
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(t.Pixel(100 + 20 * i + 1, 50 + 5 * i + 1), i == 3 ? 3 : 0) << i;
  }
}

TEST(PictureWindows, CountersChooseNameAndPlaceAndTheLastPlaceIsKept) {
  PictureLesson t;
  t.lesson.LibraryPicture("D(2)", Square());
  LessonBuilder& l = t.lesson;
  // A first frame sets counter 20 (C0), which names the picture, and counter 5, its x; it passes
  // on by itself.
  l.AddFrame({.Name = "SET",
              .CtrIndex = l.CounterOps({{.Operand = 2, .CounterIndex = 20, .Operator = '='},
                                        {.Operand = 30, .CounterIndex = 5, .Operator = '='}}),
              .XkyIndex = l.ExitKeys({{.Code = 0, .Char = 128, .TargetFrame = 1}})});
  // The picture frame: after Enter, X and Y read where the picture went, in the window.
  store::PiwFields window = kWindow;
  window.FirstPicture = l.PictureEntries({{.Name = "D(C0)", .X = 10005, .Y = 7}});
  l.AddFrame({.Name = "PICTURE",
              .CtrIndex = l.CounterOps(
                  {{.CounterIndex = 40, .Operator = 'X'}, {.CounterIndex = 41, .Operator = 'Y'}}),
              .PiwIndex = l.Add(window),
              .XkyIndex = l.ExitKeys({{.Code = 0, .Char = 13, .TargetFrame = 2}})});
  l.AddFrame(
      {.Name = "AFTER", .XkyIndex = l.ExitKeys({{.Code = 27, .Char = 27, .TargetFrame = -1}})});
  t.Play("Enter");
  EXPECT_EQ(t.Pixel(131, 58), 3);
  EXPECT_EQ(t.Pixel(129, 58), 0);
  const std::string state = t.run->State();
  EXPECT_NE(state.find("\"40\": 30"), std::string::npos) << state;
  EXPECT_NE(state.find("\"41\": 7"), std::string::npos) << state;
}

TEST(PictureWindows, APictureThatIsNotInTheLibraryIsReportedByItsStoredName) {
  PictureLesson t;
  t.Frame(kWindow, {{.Name = "NOPE(A1)", .X = 0, .Y = 0}, {.Name = "SQ", .X = 0, .Y = 0}});
  t.Play("wait:100 dump:" + t.Shot("box.txt") + " Space");
  const auto dump = platform::ReadWholeFile(t.scratch.path() / "box.txt");
  ASSERT_TRUE(dump);
  const std::string text(dump->begin(), dump->end());
  EXPECT_NE(text.find("NOPE(A1) NOT FOUND"), std::string::npos) << text;
  // The chain goes on after the message.
  EXPECT_EQ(t.Pixel(101, 51), 3);
}

TEST(PictureWindows, AWindowForTheFrameIsPutBackWhenTheFrameEnds) {
  for (const uint8_t kind : {uint8_t{1}, uint8_t{3}}) {
    PictureLesson t;
    t.Frame({.Left = 0, .Top = 0, .Right = 99, .Bottom = 99, .Kind = kind},
            {{.Name = "SQ", .X = 4, .Y = 4}});
    t.Play("shot:" + t.Shot("during.png") + " Enter");
    EXPECT_EQ(t.PixelIn("during", 5, 5), 3) << int{kind};
    EXPECT_EQ(t.Pixel(5, 5), kind == 3 ? 0 : 3) << int{kind};
  }
}

// A picture window needs the graphics screen: on the text screen the element leaves everything
// alone, and nothing is put back at the frame's end either (no "No Window To Remove").
TEST(PictureWindows, OnTheTextScreenAPictureWindowDoesNothing) {
  PictureLesson t;
  t.lesson.Defaults({.StartScreenMode = 6});
  t.Frame({.Left = 0, .Top = 0, .Right = 99, .Bottom = 99, .Kind = 3},
          {{.Name = "SQ"}, {.Name = "MISSING"}});
  t.Play("Enter");
  EXPECT_EQ(t.run->player().CurrentFrame, 1);
  EXPECT_EQ(t.run->TextDump().find_first_not_of("\n"), std::string::npos) << t.run->TextDump();
}

}  // namespace
}  // namespace lectern::pictures
