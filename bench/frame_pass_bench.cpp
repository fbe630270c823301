// What one pass of the frame cycle costs, and whether it allocates, as a lesson grows: a chain of
// frames each leading to the next (the last back to the first), played headless in-process from
// a lesson folder written by the test kit's builder. Each case names what its frames show and
// takes the chain's length as its argument; the longest chain, 32,767 frames, also has a TXT file
// of as many records, the largest a lesson can have. A pass is meant to cost the same whatever
// the lesson's size and to allocate nothing once the lesson is loaded: allocs_per_pass shows the
// second, the times across the arguments the first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "frontends/headless/headless_host.h"
#include "lesson_builder.h"
#include "pictures/img_file.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "screen/text_windows.h"
#include "shell/main_loop.h"
#include "shell/player.h"
#include "store/font_record.h"
#include "store/record_layouts.h"

namespace lectern::shell {
namespace {

using testing::LessonBuilder;

constexpr int kLargestLesson = 32767;
constexpr uint8_t kTextScreen = 6;
constexpr uint8_t kFourColours = 1;
constexpr uint8_t kTwoColours = 4;

enum class Elements {
  None,
  TextWindows,
  OwnFontText,
  Counters,
  PictureWindow,
  ExitsByCounter,
  InputFields
};

// The counter operations add to counter 1; the display shows it in the top right corner.
std::vector<store::CtrFields> AddAndShow() {
  return {{.Operand = 1, .CounterIndex = 1, .Operator = '+'},
          {.Operand = 1 + 80 * 256, .CounterIndex = 1, .Operator = 'D'}};
}

// Two text windows over two TXT records, the second window lasting for its frame only, so that
// each pass opens and closes a window.
int16_t TwoTextWindows(LessonBuilder& lesson, uint8_t font_byte) {
  const int16_t text = lesson.Texts({"Question 3 of 12: what is 7 times 8?\r\nType your answ",
                                     "er and press Enter.\r\nScore so far: 17 of 20"});
  return lesson.TextWindows({{.Left = 2,
                              .Top = 2,
                              .Right = 39,
                              .Bottom = 6,
                              .WindowKind = static_cast<uint8_t>(screen::WindowKind::Draw),
                              .FontByte = font_byte,
                              .FirstText = text},
                             {.Left = 10,
                              .Top = 12,
                              .Right = 60,
                              .Bottom = 18,
                              .WindowKind = static_cast<uint8_t>(screen::WindowKind::OpenForFrame),
                              .Ink = 0,
                              .Paper = 7,
                              .FontByte = font_byte,
                              .FirstText = text}});
}

// Every printable character four columns wide, in the rows a letter uses.
store::FontFields BlockFont() {
  std::vector<store::Glyph> glyphs;
  for (int code = 32; code <= 254; ++code) {
    glyphs.push_back({static_cast<uint8_t>(code), {0x3C, 0x42, 0x42, 0x3C}});
  }
  return store::FontWithGlyphs("BENCH", 8, glyphs);
}

// The frames' shared element records, and the screen mode the lesson starts in.
store::MomFields SharedElements(LessonBuilder& lesson, Elements elements, uint8_t& screen_mode) {
  store::MomFields frame;
  screen_mode = kTextScreen;
  switch (elements) {
    case Elements::None:
      break;
    case Elements::TextWindows:
      frame.TxwIndex = TwoTextWindows(lesson, 0);
      break;
    case Elements::OwnFontText:
      screen_mode = kTwoColours;
      lesson.Font(BlockFont());
      frame.TxwIndex = TwoTextWindows(lesson, 1 | (1 << 3));
      break;
    case Elements::Counters:
      frame.CtrIndex = lesson.CounterOps(AddAndShow());
      break;
    case Elements::PictureWindow: {
      screen_mode = kFourColours;
      lesson.LibraryPicture("SQ", pictures::PictureBitmap(16, 16, std::vector<uint8_t>(64, 0xE4)));
      const int16_t pictures = lesson.PictureEntries(
          {{.Name = "SQ", .X = 40, .Y = 30},
           {.Name = "SQ", .X = 60, .Y = 30, .Mode = 1, .RepeatCount = 3, .StepX = 20}});
      frame.PiwIndex = lesson.Add(store::PiwFields{
          .Left = 20, .Top = 20, .Right = 200, .Bottom = 120, .Kind = 3, .FirstPicture = pictures});
      break;
    }
    case Elements::ExitsByCounter: {
      std::vector<store::CtrFields> ops = AddAndShow();
      ops.push_back({.Operand = 1, .CounterIndex = 1, .Operator = 'E'});
      frame.CtrIndex = lesson.CounterOps(ops);
      break;
    }
    case Elements::InputFields: {
      // Answers typed on an earlier pass, shown again: three items of twenty characters.
      const int16_t answers = lesson.DataItems(
          20, {"twelve and a half..", "fifty-six, I think.", "no idea at all, sir"});
      frame.InpIndex = lesson.InputFields({{.Column = 5,
                                            .Row = 20,
                                            .ColumnHeight = 3,
                                            .FirstItem = 1,
                                            .LastItem = 3,
                                            .ShowNumbers = 1,
                                            .ItemWidth = 20,
                                            .EndKeyChar = 13,
                                            .FirstData = answers}});
      break;
    }
  }
  return frame;
}

// A chain of `frames` frames with the elements; every frame leads to the next at once, by an exit
// key that needs no key or, for the exits by counter value, by an exit that always holds.
void WriteChain(LessonBuilder& lesson, Elements elements, int frames) {
  uint8_t screen_mode = kTextScreen;
  store::MomFields frame = SharedElements(lesson, elements, screen_mode);
  lesson.Defaults({.StartFrame = 0, .StartScreenMode = screen_mode});
  for (int i = 0; i < frames; ++i) {
    const auto next = static_cast<int16_t>((i + 1) % frames);
    frame.Name = "FRAME" + std::to_string(i);
    if (elements == Elements::ExitsByCounter) {
      frame.XitIndex = lesson.Exits({{.Low = -1e30, .High = 1e30, .TargetFrame = next}});
    } else {
      frame.XkyIndex = lesson.ExitKeys({{.Char = store::kNoKeyDefault, .TargetFrame = next}});
    }
    lesson.AddFrame(frame);
  }
  if (frames == kLargestLesson) {
    const int16_t used = lesson.NextNumber(store::FileKind::TXT);
    for (int i = used; i < kLargestLesson; ++i) lesson.Add(store::TxtFields{.Text = "filler"});
  }
  lesson.Write();
}

// A player on the lesson after start-up, driven by the headless front-end with no keys and no
// idle limit: every pass tests the keyboard once, and the virtual clock would otherwise end the
// run after ten seconds of it.
struct HeadlessRun {
  platform::Machine pc;
  frontends::headless::HeadlessHost host{{}, std::numeric_limits<uint64_t>::max()};
  Player player{pc, RunOptions{.seed = 1}};

  explicit HeadlessRun(const LessonBuilder& lesson) {
    pc.directory = lesson.directory();
    pc.host = &host;
    StartUp(player);
    player.CurrentFrame = player.settings.StartFrame();
  }
};

void FramePass(benchmark::State& state, Elements elements) {
  const auto frames = static_cast<int>(state.range(0));
  LessonBuilder lesson;
  WriteChain(lesson, elements, frames);
  HeadlessRun run(lesson);
  // Twice round the chain first, so that every buffer a pass uses has reached its size.
  for (int i = 0; i < 2 * frames; ++i) RunPass(run.player);

  const size_t before = bench::AllocationCount();
  for (auto _ : state) RunPass(run.player);
  const size_t allocations = bench::AllocationCount() - before;

  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_pass"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void ChainLengths(benchmark::internal::Benchmark* b) {
  b->ArgName("frames")->Arg(10)->Arg(10000)->Arg(kLargestLesson);
}

void BM_FramePassNoElements(benchmark::State& state) {
  FramePass(state, Elements::None);
}
BENCHMARK(BM_FramePassNoElements)->Apply(ChainLengths);

void BM_FramePassTextWindows(benchmark::State& state) {
  FramePass(state, Elements::TextWindows);
}
BENCHMARK(BM_FramePassTextWindows)->Apply(ChainLengths);

void BM_FramePassOwnFontText(benchmark::State& state) {
  FramePass(state, Elements::OwnFontText);
}
BENCHMARK(BM_FramePassOwnFontText)->Apply(ChainLengths);

void BM_FramePassCounters(benchmark::State& state) {
  FramePass(state, Elements::Counters);
}
BENCHMARK(BM_FramePassCounters)->Apply(ChainLengths);

void BM_FramePassPictureWindow(benchmark::State& state) {
  FramePass(state, Elements::PictureWindow);
}
BENCHMARK(BM_FramePassPictureWindow)->Apply(ChainLengths);

void BM_FramePassExitsByCounter(benchmark::State& state) {
  FramePass(state, Elements::ExitsByCounter);
}
BENCHMARK(BM_FramePassExitsByCounter)->Apply(ChainLengths);

void BM_FramePassInputFields(benchmark::State& state) {
  FramePass(state, Elements::InputFields);
}
BENCHMARK(BM_FramePassInputFields)->Apply(ChainLengths);

}  // namespace
}  // namespace lectern::shell
