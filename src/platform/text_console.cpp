#include "platform/text_console.h"

#include <cstring>
#include <span>

#include "platform/adapter_font.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace lectern::platform {

namespace {

constexpr int kCellBytes = 2;
constexpr int kTextRowBytes = kTextColumns * kCellBytes;
constexpr int kCellPx = 8;
constexpr uint8_t kBlank = ' ';

bool InGraphics(const Machine& pc) {
  return pc.console.output == ConsoleOutput::Bios;
}

// Text mode: one cell of the 80 x 25 grid. Cells outside the grid are never written, so a cursor
// set by hand to a wild value cannot reach the 96 bytes after the cells or beyond.
void PutTextCell(TextConsole& console, int column, int row, uint8_t ch, uint8_t attribute) {
  if (column < 0 || column >= kTextColumns || row < 0 || row >= kTextRows) return;
  const size_t at = static_cast<size_t>(row * kTextColumns + column) * kCellBytes;
  console.video_memory[at] = ch;
  console.video_memory[at + 1] = attribute;
}

// Graphics mode: draws a character as the BIOS does, in screen coordinates. The glyph's pixels
// take the attribute's colour and the rest of the cell becomes 0, or with the attribute's top bit
// set the glyph's pixels are XORed onto what is there and the rest is left alone.
// Four pixels of a glyph row (the high nibble's bits, leftmost first) as one byte of the
// four-colour frame buffer: `colour` where the glyph has ink, 0 elsewhere.
uint8_t FourColourByte(unsigned nibble, int colour) {
  unsigned byte = 0;
  for (int i = 0; i < 4; ++i) {
    byte = byte << 2 | (((nibble >> (3 - i)) & 1) != 0 ? static_cast<unsigned>(colour) : 0);
  }
  return static_cast<uint8_t>(byte);
}

// A cell wholly on the screen, a byte of the frame buffer at a time: cells start on a byte, a
// cell row is one byte in mode 4 and two in the four-colour modes. The same pixels as drawing
// them one by one, at a fraction of the cost (screens of text are drawn this way all the time).
void DrawGlyphBytes(Graphics& graphics, int column, int row, uint8_t ch, uint8_t attribute) {
  const int colour = attribute & graphics.MaxColour();
  const bool xor_glyph = (attribute & 0x80) != 0;
  const auto glyph = AdapterGlyph(ch);
  const std::span<uint8_t, kFrameBufferBytes> frame = graphics.frame();
  const int bytes_per_row = graphics.BitsPerPixel();  // 8 pixels of 1 or 2 bits
  for (int y = 0; y < kCellPx; ++y) {
    uint8_t* out = frame.data() + static_cast<size_t>(row * kCellPx + y) * kRowBytes +
                   static_cast<size_t>(column * bytes_per_row);
    const uint8_t bits = glyph[y];
    if (bytes_per_row == 1) {
      const uint8_t ink = colour != 0 ? bits : 0;
      out[0] = xor_glyph ? static_cast<uint8_t>(out[0] ^ ink) : ink;
    } else {
      const uint8_t high = FourColourByte(bits >> 4, colour);
      const uint8_t low = FourColourByte(bits & 0x0F, colour);
      out[0] = xor_glyph ? static_cast<uint8_t>(out[0] ^ high) : high;
      out[1] = xor_glyph ? static_cast<uint8_t>(out[1] ^ low) : low;
    }
  }
}

void DrawGlyph(Graphics& graphics, int column, int row, uint8_t ch, uint8_t attribute) {
  const int left = column * kCellPx, top = row * kCellPx;
  if (left >= 0 && top >= 0 && left + kCellPx - 1 <= graphics.GetMaxX() &&
      top + kCellPx - 1 <= graphics.GetMaxY()) {
    DrawGlyphBytes(graphics, column, row, ch, attribute);
    return;
  }
  // A cell partly off the screen keeps only its pixels on it.
  const int colour = attribute & graphics.MaxColour();
  const bool xor_glyph = (attribute & 0x80) != 0;
  const auto glyph = AdapterGlyph(ch);
  for (int y = 0; y < kCellPx; ++y) {
    for (int x = 0; x < kCellPx; ++x) {
      const bool ink = (glyph[y] & (0x80 >> x)) != 0;
      if (xor_glyph) {
        if (ink) {
          graphics.SetScreenPixel(left + x, top + y, graphics.GetPixel(left + x, top + y) ^ colour);
        }
      } else {
        graphics.SetScreenPixel(left + x, top + y, ink ? colour : 0);
      }
    }
  }
}

// Blanks cells first_column..last_column of a row: spaces in the current attribute in text mode,
// pixel 0 in graphics mode.
void BlankCells(Machine& pc, int row, int first_column, int last_column) {
  for (int column = first_column; column <= last_column; ++column) {
    if (InGraphics(pc)) {
      for (int y = 0; y < kCellPx; ++y) {
        for (int x = 0; x < kCellPx; ++x) {
          pc.graphics.SetScreenPixel(column * kCellPx + x, row * kCellPx + y, 0);
        }
      }
    } else {
      PutTextCell(pc.console, column, row, kBlank, pc.console.attribute);
    }
  }
}

void ScrollUpOneRow(Machine& pc) {
  if (InGraphics(pc)) {
    pc.graphics.ScrollUp(kCellPx);
    return;
  }
  // Only the 4000 bytes of cells move; the bytes after them stay as they are.
  uint8_t* cells = pc.console.video_memory.data();
  std::memmove(cells, cells + kTextRowBytes, static_cast<size_t>(kTextRows - 1) * kTextRowBytes);
  BlankCells(pc, kTextRows - 1, 0, kTextColumns - 1);
}

void LineFeed(Machine& pc) {
  if (pc.console.row >= kTextRows - 1) {
    pc.console.row = kTextRows - 1;
    ScrollUpOneRow(pc);
  } else {
    ++pc.console.row;
  }
}

}  // namespace

int ConsoleColumns(const Machine& pc) {
  return InGraphics(pc) ? (pc.graphics.GetMaxX() + 1) / kCellPx : kTextColumns;
}

void ConsoleGotoXY(Machine& pc, int column, int row) {
  if (column < 1 || column > ConsoleColumns(pc) || row < 1 || row > kTextRows) return;
  pc.console.column = column - 1;
  pc.console.row = row - 1;
}

void ConsoleWriteChar(Machine& pc, uint8_t ch) {
  TextConsole& console = pc.console;
  switch (ch) {
    case 7:
      ++console.bells;
      if (pc.host != nullptr) pc.host->Bell(pc);
      return;
    case 8:
      if (console.column > 0) --console.column;
      return;
    case 10:
      LineFeed(pc);
      return;
    case 13:
      console.column = 0;
      return;
    default:
      break;
  }
  const int columns = ConsoleColumns(pc);
  // The grid narrows from 80 to 40 columns when a four-colour mode follows the two-colour one; a
  // cursor left beyond the new last column continues on the next row rather than off screen.
  if (console.column >= columns) {
    console.column = 0;
    LineFeed(pc);
  }
  if (InGraphics(pc)) {
    DrawGlyph(pc.graphics, console.column, console.row, ch, console.attribute);
  } else {
    PutTextCell(console, console.column, console.row, ch, console.attribute);
  }
  // The cursor wraps as soon as the last column is written, so a character in the bottom right
  // cell scrolls the screen at once.
  if (++console.column >= columns) {
    console.column = 0;
    LineFeed(pc);
  }
}

void ConsoleWrite(Machine& pc, std::span<const uint8_t> text) {
  for (const uint8_t ch : text) ConsoleWriteChar(pc, ch);
}

void ConsoleClearScreen(Machine& pc) {
  for (int row = 0; row < kTextRows; ++row) BlankCells(pc, row, 0, ConsoleColumns(pc) - 1);
  pc.console.column = 0;
  pc.console.row = 0;
}

void ConsoleClearToEndOfRow(Machine& pc) {
  BlankCells(pc, pc.console.row, pc.console.column, ConsoleColumns(pc) - 1);
}

}  // namespace lectern::platform
