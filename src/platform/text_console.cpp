#include "platform/text_console.h"

#include <cstring>

#include "platform/adapter_font.h"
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
void DrawGlyph(Graphics& graphics, int column, int row, uint8_t ch, uint8_t attribute) {
  const int colour = attribute & graphics.MaxColour();
  const bool xor_glyph = (attribute & 0x80) != 0;
  const auto glyph = AdapterGlyph(ch);
  const int left = column * kCellPx, top = row * kCellPx;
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
