#include "screen/text_windows.h"

#include <array>
#include <span>
#include <string_view>

#include "platform/machine.h"
#include "screen/screen_modes.h"
#include "screen/text_output.h"
#include "screen/window_stack.h"
#include "store/chain_walk.h"
#include "store/record_layouts.h"

namespace lectern::screen {
namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

std::span<const uint8_t> Window(const store::RecordStore& store) {
  return store.Current(store::FileKind::TXW);
}

// One line of a window's text, built up across the records of its chain: at most 127
// characters, the rest of a longer line dropped. A fixed buffer, so that showing text allocates
// nothing.
class LineBuffer {
 public:
  void Add(uint8_t ch) {
    if (length_ < chars_.size()) chars_[length_++] = static_cast<char>(ch);
  }
  std::string_view Text() const { return {chars_.data(), length_}; }
  bool Empty() const { return length_ == 0; }
  void Clear() { length_ = 0; }

 private:
  std::array<char, kMaxTextBytes> chars_{};
  size_t length_ = 0;
};

// The window's text from its first TXT record on, line by line from its top row down. Lines are
// neither wrapped nor cut at the window's edges; a record boundary is no line break.
void ShowWindowText(store::RecordStore& store, const Display& display, int16_t first_text) {
  const int16_t left = store::txw::Left(Window(store));
  // The row counts as a byte, as the window's top row is taken.
  auto row = static_cast<uint8_t>(store::txw::Top(Window(store)));
  LineBuffer line;
  store::ChainCursor chain(store, store::FileKind::TXT);
  chain.Start(first_text);
  do {
    const std::span<const uint8_t> record = store.Current(store::FileKind::TXT);
    for (const uint8_t ch : store::txt::Text(record)) {
      if (ch == kLineFeed) {
        WriteAt(display.s, display.pc, left, row, line.Text());
        line.Clear();
        ++row;
      } else if (ch != kCarriageReturn) {
        line.Add(ch);
      }
    }
  } while (chain.Advance());
  if (!line.Empty()) WriteAt(display.s, display.pc, left, row, line.Text());
}

}  // namespace

FontChoice UnpackFontByte(uint8_t b) {
  if (b == store::txw_font::kAdapterFontByte) return {0, 0};
  const uint8_t font = store::txw_font::Font(b);
  return {font <= kFontSlots ? font : kKeepFont, store::txw_font::Spacing(b)};
}

void ApplyTextStyle(const store::RecordStore& store, const FontTable& fonts,
                    const Display& display) {
  const std::span<const uint8_t> window = Window(store);
  const FontChoice choice = UnpackFontByte(store::txw::FontByte(window));
  SelectFont(fonts, display, choice.font, choice.spacing, store::txw::Ink(window),
             store::txw::Paper(window));
  ScreenState& s = display.s;
  platform::Graphics& g = display.pc.graphics;
  if (!s.GraphicsActive || g.GetGraphMode() > 4) return;
  // The fill style is the paper colour's (or the background for paper 0), as SetColours left it.
  g.Bar(ColumnX(s, store::txw::Left(window)), RowY(s, store::txw::Top(window)),
        ColumnX(s, static_cast<int16_t>(store::txw::Right(window) + 1)) - 1,
        RowY(s, store::txw::Bottom(window)) + static_cast<int>(s.LineHeight) - 1);
}

bool ShowTextWindows(store::RecordStore& store, const FontTable& fonts, const Display& display,
                     int16_t first) {
  bool temporary = false;
  store::ChainCursor chain(store, store::FileKind::TXW);
  chain.Start(first);
  do {
    const std::span<const uint8_t> window = Window(store);
    const auto kind = static_cast<WindowKind>(store::txw::WindowKind(window));
    // Each window of the chain overwrites the flag: the last one's kind decides.
    temporary = kind == WindowKind::OpenForFrame;
    if (kind == WindowKind::CloseLast) CloseWindow(display.stacks, display.s, display.pc);
    if (kind == WindowKind::Open || kind == WindowKind::OpenForFrame) {
      OpenWindow(display.stacks, display.s, display.pc, store::txw::Left(window),
                 store::txw::Top(window), store::txw::Right(window), store::txw::Bottom(window), 0);
    }
    // In graphics mode the window was made the viewport; its text is placed on the whole screen.
    ResetTextArea(display.s, display.pc);
    ApplyTextStyle(store, fonts, display);
    if (const int16_t first_text = store::txw::FirstText(Window(store)); first_text >= 0) {
      ShowWindowText(store, display, first_text);
    }
  } while (chain.Advance());
  return temporary;
}

}  // namespace lectern::screen
