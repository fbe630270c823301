// Counter displays played end to end: lessons whose first frame sets counters and passes on, and
// whose next frame shows them, looked at through the text dump.
#include "logic/counter_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lesson_builder.h"
#include "program_run.h"
#include "test_host.h"

namespace lectern::testing {
namespace {

using store::CtrFields;

constexpr uint8_t kEsc = 27;

CtrFields Set(uint8_t counter, double value) {
  return {.Operand = value, .CounterIndex = counter, .Operator = '='};
}
CtrFields Show(uint8_t counter, uint8_t op, int column, int row) {
  return {.Operand = 256.0 * column + row, .CounterIndex = counter, .Operator = op};
}

// Frame 0 runs `setup` and passes on at once (its only exit key is the no-key default); frame 1
// has the chain `shown` and goes back to itself on Enter, ending on Esc.
class CounterLesson {
 public:
  CounterLesson(std::vector<CtrFields> setup, std::vector<CtrFields> shown) {
    lesson.Defaults({.StartScreenMode = 6});
    lesson.AddFrame({.Name = "SETUP",
                     .CtrIndex = lesson.CounterOps(std::move(setup)),
                     .XkyIndex = lesson.ExitKeys({{.Code = 0, .Char = 128, .TargetFrame = 1}})});
    lesson.AddFrame(
        {.Name = "SHOW",
         .CtrIndex = lesson.CounterOps(std::move(shown)),
         .XkyIndex = lesson.ExitKeys({{.Code = 0, .Char = 13, .TargetFrame = 1},
                                      {.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})});
    lesson.Write();
  }

  // The screen the run ends on, waiting in frame 1 after the keys given.
  std::vector<std::string> Play(const std::string& keys = "") {
    run = std::make_unique<TestHost>(lesson.directory(), keys);
    EXPECT_EQ(run->Run(), 3) << run->fatal().value_or("");
    return DumpLines(run->TextDump());
  }

  LessonBuilder lesson;
  std::unique_ptr<TestHost> run;
};

TEST(CounterDisplay, ShowsEachCounterRightAlignedWithItsDecimals) {
  CounterLesson t(
      {Set(1, 3.14159), Set(2, 1.0 / 3), Set(3, 2.45), Set(4, 2.35), Set(5, -0.001),
       Set(6, 12345.6789012345), Set(7, 2.5), Set(8, 7), Set(9, 0.1), Set(10, 1e25)},
      {Show(1, '2', 40, 5), Show(2, 'D', 40, 6), Show(3, '0', 40, 7), Show(4, '0', 40, 8),
       Show(5, '2', 40, 9), Show(6, 'D', 40, 10), Show(7, 'D', 40, 11), Show(8, 'D', 40, 12),
       Show(9, 'D', 40, 13), Show(10, '0', 40, 14), Show(11, '3', 40, 15)});
  const std::vector<std::string> screen = t.Play();
  const auto ends_at_40 = [&](int row) { return screen[static_cast<size_t>(row - 1)]; };
  EXPECT_EQ(ends_at_40(5), std::string(36, ' ') + "3.14");
  EXPECT_EQ(ends_at_40(6), std::string(28, ' ') + "0.3333333333");
  EXPECT_EQ(ends_at_40(7), std::string(39, ' ') + "3");  // 2.45 rounds up from 0.4
  EXPECT_EQ(ends_at_40(8), std::string(39, ' ') + "2");
  // Rounded before it is written: -0.001 becomes 0, which has no sign.
  EXPECT_EQ(ends_at_40(9), std::string(36, ' ') + "0.00");
  EXPECT_EQ(ends_at_40(10), std::string(28, ' ') + "12345.678901");
  EXPECT_EQ(ends_at_40(11), std::string(37, ' ') + "2.5");
  EXPECT_EQ(ends_at_40(12), std::string(39, ' ') + "7");
  EXPECT_EQ(ends_at_40(13), std::string(37, ' ') + "0.1");
  EXPECT_EQ(ends_at_40(14), std::string(20, ' ') + "10000000000000000000");
  EXPECT_EQ(ends_at_40(15), std::string(35, ' ') + "0.000");  // a counter never set
}

TEST(CounterDisplay, ShowsTheValueAsTheFrameBeganOverWhatStoodThere) {
  // Frame 1 shows counter 1 and then subtracts 95 from it: 100 first, then 5 over the 100's
  // last digit, leaving the 1 and 0 before it.
  CounterLesson t({Set(1, 100)},
                  {Show(1, '0', 50, 12), {.Operand = 95, .CounterIndex = 1, .Operator = '-'}});
  const auto first = t.lesson.directory() / "first.txt";
  const std::vector<std::string> screen = t.Play("dump:" + first.string() + " Enter");
  EXPECT_EQ(DumpLines(FileText(first))[11], std::string(47, ' ') + "100");
  EXPECT_EQ(screen[11], std::string(47, ' ') + "105");
}

TEST(CounterDisplay, OnTheBottomRowTheLastCellStaysFree) {
  CounterLesson t({Set(1, 12), Set(2, 34)}, {Show(1, '0', 80, 25), Show(2, '0', 80, 24)});
  const std::vector<std::string> screen = t.Play();
  EXPECT_EQ(screen[24], std::string(77, ' ') + "12");  // ends in column 79
  EXPECT_EQ(screen[23], std::string(78, ' ') + "34");
}

TEST(CounterDisplay, PlacesOffTheScreenAndBit7FormsShowNothing) {
  CounterLesson t({Set(1, 12345)},
                  {Show(1, '0', 0, 5), Show(1, '0', 10, 0), Show(1, '0', 10, 26),
                   Show(1, '0', 81, 5), Show(1, '0', 4, 5),  // would start in column 0
                   Show(1, 'D' | 0x80, 40, 6), Show(1, '2' | 0x80, 40, 7),
                   Show(1, '0', 5, 8)});  // the one that fits, just
  const std::vector<std::string> screen = t.Play();
  for (size_t row = 0; row < screen.size(); ++row) {
    EXPECT_EQ(screen[row], row == 7 ? "12345" : "") << row + 1;
  }
}

TEST(CounterDisplay, APlaceIsTheOperandsLowWordRounded) {
  struct Case {
    double operand;
    int16_t row;
    int16_t end_column;
  };
  const Case cases[] = {
      {10245, 5, 40},         {10244.5, 5, 40}, {10245.4, 5, 40},
      {65536 + 10245, 5, 40}, {-1, 255, 255},   {1e30, 0, 0},
  };
  for (const Case& c : cases) {
    const logic::DisplayPlace place = logic::DisplayPlaceOf(c.operand);
    EXPECT_EQ(place.row, c.row) << c.operand;
    EXPECT_EQ(place.end_column, c.end_column) << c.operand;
  }
}

}  // namespace
}  // namespace lectern::testing
