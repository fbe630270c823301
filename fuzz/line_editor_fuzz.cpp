// The line editor with any keys, character-set mode, field width, place and first text, in the
// adapter font on the text or graphics screen or in an own font (a sound one or any bytes as a
// font record): nothing is read or written outside a buffer, the editing ends once the keys do,
// and the result is never longer than the text can be, nor in the adapter font longer than the
// field or the first text.
//
// Input: byte 0 the mode, byte 1 the width, byte 2 flags (bit 0 insert mode, bit 1 graphics,
// bit 2 an own font, bit 3 the font record taken from the input, bits 4 to 6 the graphics mode,
// bit 7 a character above 127 typed just before), byte 3 the spacing, then column and row as
// 16-bit little-endian values, a length byte and that many bytes of first text, the font record
// when bit 3 asks for it (2329 bytes, or what is left), and then the keys, each a character and
// a scan code (character 0: an extended key).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/text_console.h"
#include "screen/fonts.h"
#include "screen/line_editor.h"
#include "screen/screen_modes.h"
#include "screen/text_output.h"
#include "screen/window_stack.h"
#include "store/font_record.h"

namespace {

using namespace lectern;

constexpr size_t kControlBytes = 9;

// Hands over one key at each idle moment, and ends the run when there are none left.
class KeyFeed : public platform::Host {
 public:
  explicit KeyFeed(std::vector<platform::Key> keys) : keys_(std::move(keys)) {}
  void Idle(platform::Machine& pc, platform::IdleKind) override {
    if (next_ == keys_.size()) throw platform::RunEnded{platform::ExitStatus::InputExhausted};
    platform::PushKey(pc.keyboard, keys_[next_++]);
  }

 private:
  std::vector<platform::Key> keys_;
  size_t next_ = 0;
};

// Every character three columns wide with a line in row 3, character 255 one column.
store::FontFields SoundFont() {
  std::vector<store::Glyph> glyphs;
  for (int code = 0; code < 256; ++code) {
    glyphs.push_back({static_cast<uint8_t>(code),
                      code == 255 ? std::vector<uint8_t>{0x08} : std::vector<uint8_t>(3, 0x08)});
  }
  return store::FontWithGlyphs("SOUND", 9, glyphs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kControlBytes) return 0;
  const uint8_t mode = data[0];
  const uint8_t width = data[1];
  const uint8_t flags = data[2];
  const uint8_t spacing = data[3];
  const auto col = static_cast<int16_t>(data[4] | (data[5] << 8));
  const auto row = static_cast<int16_t>(data[6] | (data[7] << 8));
  size_t at = kControlBytes;
  const size_t text_length = std::min<size_t>(data[8], size - at);
  const std::string initial(reinterpret_cast<const char*>(data + at), text_length);
  at += text_length;

  std::vector<uint8_t> font_record = store::BuildFontRecord(SoundFont());
  if ((flags & 0x08) != 0) {
    const size_t taken = std::min(font_record.size(), size - at);
    std::fill(font_record.begin(), font_record.end(), 0);
    std::copy_n(data + at, taken, font_record.begin());
    at += taken;
  }
  std::vector<platform::Key> keys;
  for (; at + 1 < size; at += 2) keys.push_back({data[at], data[at + 1]});

  platform::Machine pc;
  KeyFeed feed(std::move(keys));
  pc.host = &feed;
  auto files = std::make_shared<platform::MemoryFiles>();
  files->Add("FONTS", font_record);
  pc.files = files;
  screen::ScreenState s;
  screen::WindowStacks stacks;
  const screen::Display display{stacks, s, pc};
  screen::FontTable table;
  screen::SetupTextScreen(s, pc);
  const bool graphics = (flags & 0x02) != 0;
  if (graphics) {
    screen::SetGraphicsMode(s, pc, screen::ModeChange::StartUp, ((flags >> 4) & 7) % 5);
  }
  screen::LoadFonts(table, display, *files, "FONTS");
  const bool own_font = graphics && (flags & 0x04) != 0;
  screen::SelectFont(table, display, own_font ? 1 : 0, spacing, 1, 0);

  screen::KeyState key_state;
  key_state.InsertMode = (flags & 0x01) != 0;
  key_state.PrevKeyChar = (flags & 0x80) != 0 ? 0xE1 : 0;
  std::string result;
  try {
    result = screen::EditLine(s, key_state, pc, col, row, width, mode, initial);
  } catch (const platform::RunEnded&) {
    return 0;  // the keys ran out before the editing ended
  }
  if (result.size() > screen::kMaxTextBytes) __builtin_trap();
  // In the adapter font typing stops at the field's width; a longer first text stays as long,
  // and a character typed over the start is an answer of one even in a field of no width.
  const size_t first = std::min(initial.size(), screen::kMaxTextBytes);
  if (!screen::OwnFontActive(s) && result.size() > std::max<size_t>({width, first, 1})) {
    __builtin_trap();
  }
  if (s.OpaqueText || s.FixedGlyphWidth != 0) __builtin_trap();
  return 0;
}
