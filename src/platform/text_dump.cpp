#include "platform/text_dump.h"

#include <unordered_map>

#include "platform/adapter_font.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/shown_screen.h"

namespace lectern::platform {
namespace {

constexpr int kCellPx = 8;

// The eight rows of an 8 x 8 cell packed into one number, top row in the highest byte.
using CellBits = uint64_t;

CellBits GlyphBits(uint8_t code) {
  CellBits bits = 0;
  for (const uint8_t row : AdapterGlyph(code)) bits = bits << 8 | row;
  return bits;
}

// Glyph bits to the character shown for them. Several codes share a glyph (0, 32 and 255 are all
// empty; a font may draw others alike), so the choice is fixed here: the printable characters 32
// to 126 win over the others, and among equals the lowest code. The empty glyph is not in the
// table at all: an empty cell is a blank whatever wrote it.
const std::unordered_map<CellBits, uint8_t>& CodeOfGlyph() {
  static const std::unordered_map<CellBits, uint8_t> table = [] {
    std::unordered_map<CellBits, uint8_t> codes;
    const auto add = [&](int code) {
      const CellBits bits = GlyphBits(static_cast<uint8_t>(code));
      if (bits != 0) codes.emplace(bits, static_cast<uint8_t>(code));  // the first one stays
    };
    for (int code = 32; code <= 126; ++code) add(code);
    for (int code = 0; code < 32; ++code) add(code);
    for (int code = 127; code < 256; ++code) add(code);
    return codes;
  }();
  return table;
}

void AppendCode(std::string& line, uint8_t code) {
  if (code == 0 || code == ' ') {
    line += ' ';
  } else {
    AppendUtf8(line, Cp437ToUnicode(code));
  }
}

void EndLine(std::string& out, std::string& line) {
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
  line.clear();
}

}  // namespace

std::optional<GraphicsCell> ReadGraphicsCell(const Graphics& graphics, int column, int row) {
  const auto frame = graphics.frame();
  const int bits_per_pixel = graphics.BitsPerPixel();
  const int bytes_per_cell = bits_per_pixel;  // 8 pixels of 1 or 2 bits
  const int pixel_mask = (1 << bits_per_pixel) - 1;
  CellBits bits = 0;
  int colour = 0;
  for (int dy = 0; dy < kCellPx; ++dy) {
    const int y = row * kCellPx + dy;
    unsigned pixels = 0;  // the 8 pixels of the row, leftmost in the highest bits
    for (int i = 0; i < bytes_per_cell; ++i) {
      pixels = pixels << 8 | frame[y * kRowBytes + column * bytes_per_cell + i];
    }
    uint8_t lit = 0;
    for (int dx = 0; dx < kCellPx; ++dx) {
      const int pixel = (pixels >> ((7 - dx) * bits_per_pixel)) & pixel_mask;
      if (pixel == 0) continue;
      if (colour != 0 && pixel != colour) return std::nullopt;
      colour = pixel;
      lit |= static_cast<uint8_t>(0x80 >> dx);
    }
    bits = bits << 8 | lit;
  }
  if (bits == 0) return GraphicsCell{' ', 0};
  const auto& table = CodeOfGlyph();
  const auto found = table.find(bits);
  if (found == table.end()) return std::nullopt;
  return GraphicsCell{found->second, static_cast<uint8_t>(colour)};
}

namespace {

// A graphics cell's character, '?' for a picture.
char32_t ReadCell(const Graphics& graphics, int column, int row) {
  const std::optional<GraphicsCell> cell = ReadGraphicsCell(graphics, column, row);
  if (!cell) return U'?';
  return cell->code == ' ' ? U' ' : Cp437ToUnicode(cell->code);
}

std::string DumpGraphics(const Graphics& graphics) {
  const int columns = (graphics.GetMaxX() + 1) / kCellPx;
  std::string out;
  std::string line;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < columns; ++column) {
      AppendUtf8(line, ReadCell(graphics, column, row));
    }
    EndLine(out, line);
  }
  return out;
}

std::string DumpText(const TextConsole& console) {
  std::string out;
  std::string line;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      AppendCode(line, console.video_memory[(row * kTextColumns + column) * 2]);
    }
    EndLine(out, line);
  }
  return out;
}

}  // namespace

std::string TextDump(const Machine& pc) {
  if (ScreenShowing(pc) == ShownScreen::Graphics) return DumpGraphics(pc.graphics);
  return DumpText(pc.console);
}

}  // namespace lectern::platform
