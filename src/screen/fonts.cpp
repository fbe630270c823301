#include "screen/fonts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"
#include "screen/text_output.h"
#include "store/record_bytes.h"

namespace lectern::screen {
namespace {

constexpr uint8_t kAdapterFont = 0;
constexpr uint16_t kAdapterLineHeight = 8;
constexpr int16_t kAdapterCharWidth = 8;

// The nine box characters whose line runs out to the right: ┌ └ ├ ┴ ┬ ┼ ╔ ╚ ╠. Drawn one column
// short, so that the line that follows them starts where theirs ends.
bool HasRightArm(uint8_t ch) {
  switch (ch) {
    case 0xDA:
    case 0xC0:
    case 0xC3:
    case 0xC1:
    case 0xC2:
    case 0xC5:
    case 0xC9:
    case 0xC8:
    case 0xCC:
      return true;
    default:
      return false;
  }
}

// The eleven line characters whose horizontal line joins the next character across the spacing:
// ─ and ═ and the nine with a right arm.
bool JoinsAcrossSpacing(uint8_t ch) {
  return ch == 0xC4 || ch == 0xCD || HasRightArm(ch);
}

// Column i of the glyph bitmap. A damaged font may point before or past the bitmap (starts above
// 1801, or a glyph of no columns whose last column would be the one before it); those columns
// read as blank, so drawing never leaves the font.
uint8_t BitmapColumn(std::span<const uint8_t> font, int i) {
  if (i < 0 || i >= static_cast<int>(store::kGlyphBitmapBytes)) return 0;
  return font[store::font_offset::kGlyphBitmap + static_cast<size_t>(i)];
}

std::span<const uint8_t> Slot(const FontTable& table, uint8_t font) {
  return table.slots[static_cast<size_t>(font - 1)];
}

uint8_t FontHeight(std::span<const uint8_t> font) {
  return font[store::font_offset::kHeight];
}

}  // namespace

void InitFontSlot(FontTable& table, int n) {
  std::array<uint8_t, store::kFontRecordBytes>& slot = table.slots[static_cast<size_t>(n - 1)];
  slot.fill(0);
  store::WriteString(slot, store::font_offset::kFontName, store::kFontNameMaxChars,
                     std::to_string(n));
  slot[store::font_offset::kHeight] = 8;
}

void ResetFontTable(FontTable& table, ScreenState& s) {
  s.FixedGlyphWidth = 0;
  for (int n = 1; n <= kFontSlots; ++n) InitFontSlot(table, n);
}

void LoadFonts(FontTable& table, const Display& display, const platform::FileSystem& files,
               const std::filesystem::path& path) {
  ResetFontTable(table, display.s);
  // There are four slots; fonts past the fourth have nowhere to go and are not read at all,
  // so that only a fault in what is read stops the lesson.
  const std::optional<platform::FileStart> start =
      platform::ReadStart(files, path, size_t{kFontSlots} * store::kFontRecordBytes);
  display.s.FontsPresent = start.has_value();
  uint8_t font = kAdapterFont;
  if (start) {
    const std::vector<uint8_t>& content = start->bytes;
    const std::string name = files.Find(path).value_or(path).string();
    // The file is read record by record until its end, and the end is tested only after a read:
    // an empty file fails its first read, as does a last record cut short.
    if (content.empty()) throw platform::FatalError(name, "read error: no font record");
    const size_t read_bytes = content.size();
    const size_t records = read_bytes / store::kFontRecordBytes;
    if (read_bytes % store::kFontRecordBytes != 0) {
      throw platform::FatalError(name,
                                 "file ends inside font record " + std::to_string(records + 1));
    }
    for (size_t n = 0; n < records; ++n) {
      std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(n * store::kFontRecordBytes),
                  store::kFontRecordBytes, table.slots[n].begin());
    }
    font = 1;
  }
  SelectFont(table, display, font, 1, 15, 0);
}

void SelectFont(const FontTable& table, const Display& display, uint8_t font, uint8_t spacing,
                uint16_t ink, uint16_t paper) {
  ScreenState& s = display.s;
  if (s.FontsPresent) {
    // Only 0 to 4 name a font; anything else keeps the current one, as kKeepFont does.
    if (font <= kFontSlots) s.CurrentFont = font;
  } else {
    s.CurrentFont = kAdapterFont;
    if (font != kAdapterFont) ShowMessage(display, LearnerMessage::FontsNotPresent);
  }
  if (s.CurrentFont > kAdapterFont) {
    const std::span<const uint8_t> record = Slot(table, s.CurrentFont);
    std::copy(record.begin(), record.end(), s.current_font_record.begin());
    s.LineHeight = FontHeight(record);
    s.CharSpacing = spacing;
  } else {
    s.LineHeight = kAdapterLineHeight;
  }
  SetColours(s, display.pc, ink, paper);
  // A font whose space has no width could place no text; its height stays in force all the same.
  if (CharWidth(s, ' ') <= 0) s.CurrentFont = kAdapterFont;
  if (s.GraphicsActive) {
    const double columns = static_cast<double>(display.pc.graphics.GetMaxX()) / CharWidth(s, ' ');
    // A byte, as the screen's column count always is: a space one pixel wide wraps it round.
    s.ScreenColumns = static_cast<uint8_t>(std::lround(columns));
  }
}

int16_t CharWidth(const ScreenState& s, uint8_t ch) {
  if (!OwnFontActive(s)) return kAdapterCharWidth;
  const std::span<const uint8_t> font = s.current_font_record;
  return static_cast<int16_t>(store::GlyphStart(font, size_t{ch} + 1) -
                              store::GlyphStart(font, ch) + s.CharSpacing);
}

int16_t TextWidth(const ScreenState& s, std::string_view text) {
  text = text.substr(0, kMaxTextBytes);
  int16_t width = 0;
  for (const char c : text) {
    width = static_cast<int16_t>(width + CharWidth(s, static_cast<uint8_t>(c)));
  }
  return width;
}

void DrawText(const ScreenState& s, platform::Machine& pc, int16_t x, int16_t y,
              std::string_view text) {
  text = text.substr(0, kMaxTextBytes);
  pc.graphics.MoveTo(x, y);
  for (const char c : text) DrawChar(s, pc, static_cast<uint8_t>(c));
}

void DrawChar(const ScreenState& s, platform::Machine& pc, uint8_t ch) {
  platform::Graphics& g = pc.graphics;
  const std::span<const uint8_t> font = s.current_font_record;
  const int first = store::GlyphStart(font, ch);
  const int last = store::GlyphStart(font, size_t{ch} + 1) - 1;
  int end = 0;
  if (s.FixedGlyphWidth > 0) {
    end = first + s.FixedGlyphWidth;
  } else if (ch != 255) {
    end = last + s.CharSpacing;
  } else {
    end = last;  // character 255 has no spacing columns
  }
  if (HasRightArm(ch)) --end;

  int x = g.GetX();
  const int y = g.GetY();
  // A glyph's columns off the screen draw nothing, however many a damaged font gives it: a row
  // above or below the screen, or columns left of it, move the position on without being drawn
  // one by one.
  const platform::ViewPort view = g.GetViewSettings();
  const int screen_y = view.y1 + y;
  int i = first;
  if (screen_y > g.GetMaxY() || screen_y + 7 < 0) {
    g.MoveTo(x + std::max(end - first + 1, 0), y);
    return;
  }
  if (const int hidden = -(view.x1 + x); hidden > 0) {
    const int skipped = std::clamp(end - first + 1, 0, hidden);
    i += skipped;
    x += skipped;
  }
  const uint8_t spacing_column = JoinsAcrossSpacing(ch) ? BitmapColumn(font, last) : 0;
  for (; i <= end; ++i, ++x) {
    // Past the right edge of the screen nothing shows, however wide a damaged font says a glyph
    // is: the position moves on by the columns left without drawing them one by one.
    if (x > g.GetMaxX()) {
      x += end - i + 1;
      break;
    }
    const uint8_t column = i <= last ? BitmapColumn(font, i) : spacing_column;
    for (int j = 0; j < 8; ++j) {
      const bool set = (column >> j) & 1;
      if (set) {
        g.PutPixel(x, y + j, s.InkColour);
      } else if (s.OpaqueText) {
        g.PutPixel(x, y + j, s.PaperColour);
      }
    }
  }
  g.MoveTo(x, y);
}

}  // namespace lectern::screen
