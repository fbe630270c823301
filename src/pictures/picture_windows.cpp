#include "pictures/picture_windows.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <span>

#include "numbers/number_format.h"
#include "pictures/background_screen.h"
#include "pictures/picture_drawing.h"
#include "pictures/picture_reader.h"
#include "platform/machine.h"
#include "screen/keyboard.h"
#include "screen/window_stack.h"
#include "store/chain_walk.h"
#include "store/coded_fields.h"
#include "store/record_layouts.h"

namespace lectern::pictures {
namespace {

constexpr auto kXorMode = static_cast<uint8_t>(store::PictureMode::Xor);
constexpr auto kTransparentMode = static_cast<uint8_t>(store::PictureMode::Transparent);
constexpr std::string_view kNewBackground = "NEWBACK";

using store::WindowKind;

// The low 16 bits of a whole number as a signed value. fmod is exact at every magnitude, so a
// counter far beyond the 32-bit range still gives a definite position instead of an undefined
// conversion.
int16_t Low16Bits(double whole) {
  double low = std::fmod(whole, 65536.0);
  if (low < 0) low += 65536.0;
  return static_cast<int16_t>(static_cast<uint16_t>(low));
}

// Whether the text is a plain number: an optional sign, digits, optionally a point and digits,
// optionally an exponent. Anything else (a counter name, an empty reference) is not.
std::optional<double> PlainNumber(std::string_view text) {
  size_t i = 0;
  const auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (!digits()) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return std::nullopt;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // from_chars takes no leading '+'.
  const std::string_view number = text.front() == '+' ? text.substr(1) : text;
  double value = 0;
  const std::from_chars_result read =
      std::from_chars(number.data(), number.data() + number.size(), value);
  if (read.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Pauses `steps` wait steps of 10 ms, each skipped while a key is waiting (the key stays).
void Pause(platform::Machine& pc, uint8_t steps) {
  screen::WaitOrKey(pc, steps);
}

// Draws the entry in the PIC current-record buffer as often as it asks.
void DrawEntry(PictureState& state, store::RecordStore& store, const numbers::Counters& counters,
               const screen::Display& display) {
  const std::span<uint8_t> entry = store.Current(store::FileKind::PIC);
  const std::string name = PicFileName(counters, store::pic::Name(entry));
  if (ReadIMGFile(display, state.library, name, ImgOrigin::Library, state.ImgBuf)) {
    // A transparent picture without its mask is drawn with XOR; the buffer says so for the rest
    // of this entry, the record in memory keeps mode 5 for the next time.
    if (store::pic::Mode(entry) == kTransparentMode &&
        !ReadIMGFile(display, state.library, name + "&", ImgOrigin::Library, state.MaskBuf)) {
      store::pic::SetMode(entry, kXorMode);
    }
    const uint8_t mode = store::pic::Mode(entry);
    const int16_t x0 = PicValue(counters, store::pic::X(entry));
    const int16_t y0 = PicValue(counters, store::pic::Y(entry));
    const int16_t n = PicValue(counters, store::pic::RepeatCount(entry));
    const int16_t step_x = store::pic::StepX(entry);
    const int16_t step_y = store::pic::StepY(entry);
    const uint8_t delay = store::pic::Delay(entry);
    for (int i = 0; i <= n; ++i) {
      // Positions in 16 bits, wrapping, as the player kept them.
      state.LastImgX = static_cast<int16_t>(i * step_x + x0);
      state.LastImgY = static_cast<int16_t>(i * step_y + y0);
      ShowImg(display.pc.graphics, state, state.draw_buffers, state.LastImgX, state.LastImgY,
              state.ImgBuf, mode);
      Pause(display.pc, delay);
      if (mode == kXorMode) {
        // An XOR picture is taken off again before the next drawing, so that it moves, or, in
        // place, blinks; the last drawing stays.
        if (i < n) {
          ShowImg(display.pc.graphics, state, state.draw_buffers, state.LastImgX, state.LastImgY,
                  state.ImgBuf, kXorMode);
        }
        if (step_x == 0 && step_y == 0 && n > 0) Pause(display.pc, delay);
      }
    }
    return;
  }
  const std::string_view stored = store::pic::Name(entry);
  if (stored == kNewBackground) {
    UpdateBackScr(display, state, PicValue(counters, store::pic::X(entry)),
                  PicValue(counters, store::pic::Y(entry)), store::pic::StepX(entry),
                  store::pic::StepY(entry));
    return;
  }
  screen::ShowMessage(display, screen::LearnerMessage::PictureNotFound, {stored});
}

}  // namespace

int16_t PicValue(const numbers::Counters& counters, int16_t v) {
  const std::optional<int> named = store::counter_ref::CounterOfPictureValue(v);
  if (!named) return v;
  const int counter = *named;
  // Values above 10255 name no counter; like an exit bound that names none, such a value is
  // taken as the plain number, which lies far outside any window.
  if (counter >= numbers::kCounterCount) return v;
  return Low16Bits(std::round(numbers::CounterValue(counters, counter)));
}

std::string PicFileName(const numbers::Counters& counters, std::string_view name) {
  const size_t open = name.find('(');
  if (open == std::string_view::npos) return std::string(name);
  std::string_view reference = name.substr(open + 1);
  reference = reference.substr(0, reference.find(')'));
  double value = 0;
  if (const std::optional<double> number = PlainNumber(reference)) {
    value = *number;
  } else {
    // A counter name is a letter and a digit; only the first two characters count. A reference
    // too short to hold them names nothing, and the name is looked up as it stands.
    if (reference.size() < 2) return std::string(name);
    const int index = ((static_cast<uint8_t>(reference[0]) - 65) * 10 +
                       (static_cast<uint8_t>(reference[1]) - 48)) %
                      256;
    value = numbers::CounterValue(counters, index < 0 ? index + 256 : index);
  }
  // Rounded first, so that a value that rounds to 0 is written without a sign.
  const numbers::NumberText number = numbers::NumToStr(std::round(value) + 0.0, 0);
  std::string resolved(name.substr(0, open));
  resolved += '(';
  resolved += number.view();
  resolved += ')';
  if (resolved.size() > store::kPictureNameMaxChars) resolved.resize(store::kPictureNameMaxChars);
  return resolved;
}

bool ShowPicWindow(PictureState& state, store::RecordStore& store,
                   const numbers::Counters& counters, const screen::Display& display, int16_t piw) {
  // A picture window needs the graphics screen; on the text screen there is nothing it could
  // save, clear or draw, so the element leaves the screen alone.
  if (!display.s.GraphicsActive) return false;
  store::FetchRecord(store, piw, "PIW");
  const std::span<const uint8_t> window = store.Current(store::FileKind::PIW);
  const auto kind = static_cast<WindowKind>(store::piw::Kind(window));
  const int16_t left = store::piw::Left(window);
  const int16_t top = store::piw::Top(window);
  const int16_t right = store::piw::Right(window);
  const int16_t bottom = store::piw::Bottom(window);
  if (kind == WindowKind::CloseLast) screen::PopGraphWin(display.stacks, display.s, display.pc);
  if (kind == WindowKind::Open || kind == WindowKind::OpenForFrame) {
    screen::PushGraphWin(display.stacks, display.s, display.pc, left, top, right, bottom);
  }
  SetImgView(display.pc.graphics, state.view, left, top, right, bottom, /*clip=*/false);

  const int16_t first = store::piw::FirstPicture(window);
  if (first >= 0) {
    // A chain that links back to an entry already drawn, or to one the file does not have, ends
    // there: every entry is drawn at most once a frame.
    store::ChainCursor chain(store, store::FileKind::PIC);
    chain.Start(first);
    do {
      DrawEntry(state, store, counters, display);
    } while (chain.Advance());
  }
  return kind == WindowKind::OpenForFrame;
}

}  // namespace lectern::pictures
