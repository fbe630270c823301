// Own fonts: up to four proportional bitmap fonts read from the lesson's FONTS file at start-up,
// drawn pixel by pixel in graphics mode. Font 0 is the adapter's own 8 x 8 character set, which
// the text console draws. Every text operation asks OwnFontActive and CharWidth how to place and
// draw its text.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "screen/messages.h"
#include "screen/screen_state.h"
#include "store/font_record.h"

namespace lectern::screen {

inline constexpr int kFontSlots = 4;
// What SelectFont takes for "keep the font that is current".
inline constexpr uint8_t kKeepFont = 255;

// Slots 1 to 4, each a FONTS record exactly as read (slot n at index n - 1). Filled once at
// start-up and read-only afterwards.
struct FontTable {
  std::array<std::array<uint8_t, store::kFontRecordBytes>, kFontSlots> slots{};
};

// Slot n (1 to 4): named by its digit, 8 pixels high, no glyphs.
void InitFontSlot(FontTable& table, int n);
// FixedGlyphWidth off and every slot as InitFontSlot leaves it.
void ResetFontTable(FontTable& table, ScreenState& s);

// Reads the fonts of `path` (the lesson folder's FONTS, found whatever its letter case) into the
// slots, one record each, and selects font 1 (font 0 without the file) with spacing 1, ink 15 and
// paper 0. Without the file FontsPresent is false and start-up goes on; an empty file or one that
// ends inside a record is fatal (platform::FatalError naming the file).
void LoadFonts(FontTable& table, const Display& display, const platform::FileSystem& files,
               const std::filesystem::path& path);

// Makes `font` (0 to 4, or kKeepFont) current with `spacing` pixels after each own-font
// character, and sets the colours. Without FONTS any font but 0 shows "FONTS not present" and
// falls back to font 0. A font whose space has no width is not used.
void SelectFont(const FontTable& table, const Display& display, uint8_t font, uint8_t spacing,
                uint16_t ink, uint16_t paper);

// Width in pixels of a character of the current font, spacing included; 8 for the adapter font.
int16_t CharWidth(const ScreenState& s, uint8_t ch);
// The sum of CharWidth over the first 127 characters of the text.
int16_t TextWidth(const ScreenState& s, std::string_view text);
// Own-font text at pixel (x, y) of the current viewport: the first 127 characters, each drawn
// by DrawChar. Only while OwnFontActive.
void DrawText(const ScreenState& s, platform::Machine& pc, int16_t x, int16_t y,
              std::string_view text);
// One character of the current font at the graphics position, which moves just past the last
// column drawn. Only while OwnFontActive.
void DrawChar(const ScreenState& s, platform::Machine& pc, uint8_t ch);

}  // namespace lectern::screen
