// How fast text reaches the screen, and whether it allocates while it does: a whole graphics
// screen of text lines in a proportional own font and in the adapter font, and a frame's chain
// of ten text windows. Each case reports allocs_per_iter, the heap allocations of one iteration;
// drawing text is meant to make none per character.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "allocation_count.h"
#include "platform/machine.h"
#include "screen/fonts.h"
#include "screen/messages.h"
#include "screen/screen_modes.h"
#include "screen/screen_state.h"
#include "screen/text_output.h"
#include "screen/text_windows.h"
#include "screen/window_stack.h"
#include "store/font_record.h"
#include "store/record_layouts.h"
#include "store/record_store.h"

namespace lectern::screen {
namespace {

constexpr uint8_t kOwnFont = 1;
constexpr uint8_t kAdapterFont = 0;
constexpr uint8_t kSpacing = 1;
constexpr int kScreenRows = 25;
constexpr size_t kLineMaxChars = 100;

// Columns of a glyph in a typical proportional lesson font: narrow strokes and punctuation take
// three, wide letters six, capitals five, everything else four or so.
int GlyphWidth(uint8_t code) {
  constexpr std::string_view kNarrow = "il.,:;'!|`";
  constexpr std::string_view kWide = "mwMW@%";
  if (kNarrow.find(static_cast<char>(code)) != std::string_view::npos) return 3;
  if (kWide.find(static_cast<char>(code)) != std::string_view::npos) return 6;
  if (code == ' ') return 4;
  if (code >= 'A' && code <= 'Z') return 5;
  if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) return 4;
  return 3 + code % 4;
}

// Every printable character of the code page (32 to 254, not 127), eight rows high. The pixels
// are noise of about the density of real letters, in the rows a letter uses; a space is blank.
store::FontFields ProportionalFont() {
  std::vector<store::Glyph> glyphs;
  uint32_t noise = 2463534242u;
  for (int code = 32; code <= 254; ++code) {
    if (code == 127) continue;
    store::Glyph glyph{static_cast<uint8_t>(code)};
    for (int column = 0; column < GlyphWidth(static_cast<uint8_t>(code)); ++column) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      // Rows 1 to 6 hold the letter; row 0 is the gap above, row 7 the descenders.
      glyph.columns.push_back(code == ' ' ? 0 : static_cast<uint8_t>(noise & 0x7E));
    }
    glyphs.push_back(std::move(glyph));
  }
  return store::FontWithGlyphs("BENCH", 8, glyphs);
}

// The emulated PC in a graphics mode (or on the text screen) with the proportional font in slot
// 1 and `font` selected, as the player is after start-up and a font selection.
struct TextScreen {
  platform::Machine pc;
  ScreenState s;
  WindowStacks stacks;
  FontTable fonts;

  TextScreen(int graphics_mode, uint8_t font) {
    ResetWindowStacks(stacks, pc);
    SetupTextScreen(s, pc);
    pc.console.output = platform::ConsoleOutput::VideoMemory;
    if (graphics_mode >= 0) SetGraphicsMode(s, pc, ModeChange::StartUp, graphics_mode);
    ResetFontTable(fonts, s);
    const std::vector<uint8_t> record = store::BuildFontRecord(ProportionalFont());
    std::copy(record.begin(), record.end(), fonts.slots[0].begin());
    s.FontsPresent = true;
    SelectFont(fonts, display(), font, kSpacing, 15, 0);
  }

  Display display() { return {stacks, s, pc}; }
};

// Words and figures of the kind lessons show, to cut the screen's lines from.
constexpr std::string_view kProse =
    "Press F1 for help, Esc to leave the lesson. The quick brown fox jumps over the lazy dog; "
    "PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS! Question 12 of 40: what is 3/4 + 1/8 (in eighths)? "
    "Answers: [a] 7/8 [b] 5/8 [c] 1 - type a, b or c and press Enter. Score: 97% {well done} "
    "#2 \"quoted\" text, e-mail & phone <0123> ~ ^ _ = * $ ";

// Up to 100 characters of the prose from `offset` on, as many as fit on the screen in the current
// font: a character past the right edge costs nothing, and with the adapter font the console
// would wrap it onto the next row.
std::string ScreenLine(const TextScreen& screen, size_t offset) {
  std::string line;
  const int max_width_px = screen.pc.graphics.GetMaxX();
  while (line.size() < kLineMaxChars) {
    line += kProse[(offset + line.size()) % kProse.size()];
    if (TextWidth(screen.s, line) > max_width_px) {
      line.pop_back();
      break;
    }
  }
  return line;
}

// Adds up the allocations of the measured work only, whatever else the loop does.
class AllocationTally {
 public:
  void Start() { before_ = bench::AllocationCount(); }
  void Stop() { total_ += bench::AllocationCount() - before_; }
  benchmark::Counter PerIteration() const {
    return {static_cast<double>(total_), benchmark::Counter::kAvgIterations};
  }

 private:
  size_t before_ = 0;
  size_t total_ = 0;
};

// Rows of text across the screen, each written at its row's first column; the third argument is
// how many rows, up to the whole screen's 25.
void BM_TextFullScreen(benchmark::State& state) {
  TextScreen screen(static_cast<int>(state.range(0)), static_cast<uint8_t>(state.range(1)));
  const auto rows = static_cast<int>(state.range(2));
  std::vector<std::string> lines;
  int64_t chars_per_screen = 0;
  for (int row = 0; row < rows; ++row) {
    lines.push_back(ScreenLine(screen, static_cast<size_t>(row) * 37));
    chars_per_screen += static_cast<int64_t>(lines.back().size());
  }
  AllocationTally allocations;
  for (auto _ : state) {
    allocations.Start();
    for (int row = 0; row < rows; ++row) {
      WriteAt(screen.s, screen.pc, 1, static_cast<int16_t>(row + 1),
              lines[static_cast<size_t>(row)]);
    }
    allocations.Stop();
    benchmark::DoNotOptimize(screen.pc.graphics.frame().data());
  }
  state.SetItemsProcessed(state.iterations() * chars_per_screen);
  state.counters["chars_per_screen"] = static_cast<double>(chars_per_screen);
  state.counters["allocs_per_iter"] = allocations.PerIteration();
}
BENCHMARK(BM_TextFullScreen)
    ->ArgNames({"mode", "font", "rows"})
    ->ArgsProduct({{4, 1}, {kOwnFont, kAdapterFont}, {1, 5, kScreenRows}});

constexpr int kWindows = 10;
constexpr int kTextsPerWindow = 2;

// Ten windows in two columns of five across 80 columns, chained in order. (A four-colour mode has
// fewer columns than that, and the windows off its right edge would clear the whole screen
// instead, which is why the frame runs in mode 4 only.) Every other one opens for the frame
// (kind 3) and the rest draw over the screen (kind 0); the colours alternate. Each window's text
// is four lines in a chain of two TXT records, the third line running across the boundary.
store::RecordStore TenWindowFrame(uint8_t font) {
  store::RecordStore store;
  std::vector<uint8_t>& windows = store.kinds[store::KindIndex(store::FileKind::TXW)].records;
  std::vector<uint8_t>& texts = store.kinds[store::KindIndex(store::FileKind::TXT)].records;
  const uint8_t font_byte = static_cast<uint8_t>(font | (kSpacing << 3));
  for (int i = 0; i < kWindows; ++i) {
    store::TxwFields window;
    window.Left = static_cast<int16_t>(i % 2 == 0 ? 1 : 41);
    window.Top = static_cast<int16_t>(1 + (i / 2) * 5);
    window.Right = static_cast<int16_t>(window.Left + 37);
    window.Bottom = static_cast<int16_t>(window.Top + 4);
    window.WindowKind =
        static_cast<uint8_t>(i % 2 == 0 ? WindowKind::Draw : WindowKind::OpenForFrame);
    window.Ink = i % 4 < 2 ? 15 : 0;
    window.Paper = i % 4 < 2 ? 0 : 7;
    window.FontByte = font_byte;
    window.FirstText = static_cast<int16_t>(i * kTextsPerWindow);
    window.NextWindow = static_cast<int16_t>(i + 1 < kWindows ? i + 1 : -1);
    const std::vector<uint8_t> window_record = store::BuildRecord(window);
    windows.insert(windows.end(), window_record.begin(), window_record.end());

    const std::string n = std::to_string(i + 1);
    store::TxtFields first;
    first.Text = "Window " + n + ": the answer is 42.\r\nPress Enter to go on, Esc\r\nto lea";
    first.NextText = static_cast<int16_t>(i * kTextsPerWindow + 1);
    store::TxtFields second;
    second.Text = "ve; F1 shows the help page.\r\nScore so far: 17 of 20 (85%)";
    for (const store::TxtFields& text : {first, second}) {
      const std::vector<uint8_t> text_record = store::BuildRecord(text);
      texts.insert(texts.end(), text_record.begin(), text_record.end());
    }
  }
  return store;
}

constexpr int kFrameWindows = kWindows / 2;  // the kind 3 ones

// One frame's text windows; the windows opened for the frame are closed again outside the
// timing, as the frame's end would, so that every iteration starts from the same stack.
void ShowFrameWindows(benchmark::State& state, TextScreen& screen, uint8_t font) {
  store::RecordStore store = TenWindowFrame(font);
  AllocationTally allocations;
  for (auto _ : state) {
    allocations.Start();
    const bool temporary = ShowTextWindows(store, screen.fonts, screen.display(), 0);
    allocations.Stop();
    benchmark::DoNotOptimize(temporary);
    state.PauseTiming();
    for (int i = 0; i < kFrameWindows; ++i) CloseWindow(screen.stacks, screen.s, screen.pc);
    state.ResumeTiming();
  }
  state.counters["allocs_per_iter"] = allocations.PerIteration();
}

void BM_TextWindowsFrame(benchmark::State& state) {
  const auto font = static_cast<uint8_t>(state.range(1));
  TextScreen screen(static_cast<int>(state.range(0)), font);
  ShowFrameWindows(state, screen, font);
}
BENCHMARK(BM_TextWindowsFrame)
    ->ArgNames({"mode", "font"})
    ->Args({4, kOwnFont})
    ->Args({4, kAdapterFont});

// The same frame on the text screen, where windows save and restore text video memory.
void BM_TextWindowsFrameTextScreen(benchmark::State& state) {
  TextScreen screen(-1, kAdapterFont);
  ShowFrameWindows(state, screen, kAdapterFont);
}
BENCHMARK(BM_TextWindowsFrameTextScreen);

}  // namespace
}  // namespace lectern::screen
