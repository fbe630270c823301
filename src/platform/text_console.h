// The text screen: 4096 bytes of text video memory (80 x 25 cells of character and attribute,
// then 96 bytes) and a console with a cursor over it. Once graphics is initialised, the same
// console draws 8 x 8 adapter characters into the frame buffer instead, as the BIOS character
// service does, on a grid of (GetMaxX + 1) / 8 columns by 25 rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lectern::platform {

struct Machine;

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextMemoryBytes = 4096;

enum class ConsoleOutput : uint8_t {
  VideoMemory,  // text mode: characters go into the text video memory
  Bios,         // graphics mode: characters are drawn into the frame buffer
};

// The bits of a text attribute: the foreground colour, the background colour, and blink.
inline constexpr uint8_t kForegroundBits = 0x0F;
inline constexpr uint8_t kBackgroundBits = 0x70;
inline constexpr int kBackgroundShift = 4;
inline constexpr uint8_t kBlinkBit = 0x80;

constexpr uint8_t ForegroundOf(uint8_t attribute) {
  return attribute & kForegroundBits;
}
constexpr uint8_t BackgroundOf(uint8_t attribute) {
  return static_cast<uint8_t>((attribute & kBackgroundBits) >> kBackgroundShift);
}

struct TextConsole {
  std::array<uint8_t, kTextMemoryBytes> video_memory{};
  ConsoleOutput output = ConsoleOutput::VideoMemory;
  uint8_t attribute = 0x07;  // the text attribute: background << 4 | foreground, bit 7 blink
  int column = 0;            // cursor, counted from 0
  int row = 0;
  int bells = 0;  // characters 7 written so far (the host may also beep)
};

// Columns of the console grid: 80 in text mode, (GetMaxX + 1) / 8 in graphics mode.
int ConsoleColumns(const Machine& pc);

// Places the cursor on a cell counted from 1. A request outside the grid is ignored.
void ConsoleGotoXY(Machine& pc, int column, int row);
// Writes characters at the cursor in the current attribute, with wrap, scroll, and the controls
// 13 (column 1), 10 (next row, scrolling at the bottom), 8 (one column left, not past column 1)
// and 7 (bell).
void ConsoleWrite(Machine& pc, std::span<const uint8_t> text);
void ConsoleWriteChar(Machine& pc, uint8_t ch);
// Fills the grid with blanks in the current attribute and puts the cursor on (1, 1).
void ConsoleClearScreen(Machine& pc);
// Blanks from the cursor to the end of its row in the current attribute; the cursor stays.
void ConsoleClearToEndOfRow(Machine& pc);

}  // namespace lectern::platform
