// The terminal host's drawing: the emulated screen, what is drawn over it, and the cells' colours.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "frontends/terminal/graphics_text.h"
#include "frontends/terminal/terminal_host.h"
#include "frontends/terminal/text_cells.h"
#include "platform/render.h"
#include "platform/shown_screen.h"

// curses last: its macros (move, erase, timeout and more) would rename what follows.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace lectern::frontends::terminal {
namespace {

using platform::Machine;

std::vector<std::string> HelpLines() {
  return {"Keys of the terminal:",
          "  F12 then S   save a screenshot (PNG)",
          "  F12 then H   show or hide this list",
          "  F12 then Q   quit",
          "  Ctrl+C       asks, then ends the lesson",
          "Any key hides this list."};
}

}  // namespace

void TerminalHost::Draw(const Machine& pc, platform::BlinkPhase phase) {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  werase(stdscr);
  if (options_.screen_reader)
    drawn_lines_.assign(size_t(rows), std::u32string(size_t(columns), U' '));
  bool text_shown = false;
  if (columns < kLeastColumns || rows < kLeastRows) {
    const std::string line = "Make this terminal at least " + std::to_string(kLeastColumns) +
                             " x " + std::to_string(kLeastRows) + " to see the lesson (it is " +
                             std::to_string(columns) + " x " + std::to_string(rows) + ").";
    attrset(A_NORMAL);
    mvaddnstr(0, 0, line.c_str(), static_cast<int>(line.size()));
  } else if (platform::ScreenShowing(pc) == platform::ShownScreen::Graphics) {
    DrawGraphics(pc, phase, columns, rows);
  } else {
    DrawText(pc, phase);
    text_shown = true;
  }
  DrawOverlays(columns, rows);
  if (options_.screen_reader) {
    // A changed line is written whole, from its start, so that a screen reader reads it as a
    // line rather than as scattered letters.
    for (size_t row = 0; row < drawn_lines_.size(); ++row) {
      if (row >= reader_lines_.size() || reader_lines_[row] != drawn_lines_[row]) {
        wredrawln(stdscr, static_cast<int>(row), 1);
      }
    }
    reader_lines_ = drawn_lines_;
  }
  // The terminal's cursor is shown where the player's is when its shape is visible; a screen
  // reader's user follows it there even when it is hidden.
  const bool cursor_shown = text_shown && (pc.bios.cursor_shape & 0x2000) == 0;
  if (cursor_shown || (text_shown && options_.screen_reader)) {
    move(pc.console.row, pc.console.column);
  }
  curs_set(cursor_shown ? 1 : 0);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalHost::DrawText(const Machine& pc, platform::BlinkPhase phase) {
  for (int row = 0; row < platform::kTextRows; ++row) {
    for (int column = 0; column < platform::kTextColumns; ++column) {
      const size_t at = (size_t(row) * platform::kTextColumns + column) * 2;
      const uint8_t code = pc.console.video_memory[at];
      const TextCell cell =
          CellFor(code, pc.console.video_memory[at + 1], phase, options_.screen_reader);
      PutCell(row, column, cell.glyph, cell.foreground, cell.background);
    }
  }
}

void TerminalHost::DrawGraphics(const Machine& pc, platform::BlinkPhase phase, int columns,
                                int rows) {
  int picture_columns = 0;
  int picture_rows = 0;
  FitPicture(columns, rows, picture_columns, picture_rows);
  if (options_.largest_scale > 0 && picture_columns > options_.largest_scale * kGridColumns) {
    picture_columns = options_.largest_scale * kGridColumns;
    picture_rows = options_.largest_scale * kGridRows;
  }
  const platform::RgbImage image = platform::RenderScreen(pc, phase);
  if (options_.screen_reader) {
    // For a screen reader only the text counts: no picture to read out as noise, and each
    // character in one cell, so that the 40-column modes' words are not spelled out.
    const int grid_columns = (pc.graphics.GetMaxX() + 1) / 8;
    for (const GlyphPlace& place : GlyphPlaces(pc, image, grid_columns, kGridRows)) {
      if (!IsLineCharacter(place.code)) {
        PutCell(place.top, place.left, place.glyph, place.foreground, place.background);
      }
    }
    return;
  }
  const BlockPicture picture = DrawInBlocks(image, options_.blocks, picture_columns, picture_rows);
  // At the top left, where the text screen is too, so that a change of screen mode keeps the
  // lesson in its place.
  const int left = 0;
  const int top = 0;
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < picture.columns; ++column) {
      const BlockCell& cell = picture.cells[size_t(row) * picture.columns + column];
      PutCell(top + row, left + column, cell.glyph, cell.foreground, cell.background);
    }
  }
  // Text on the graphics screen is shown as text: eight pixels of a letter in a block or two
  // could not be read. Each cell of the console grid that holds an adapter character gets it in
  // the first terminal cell of its place, the rest of the place blank.
  for (const GlyphPlace& place : GlyphPlaces(pc, image, picture.columns, picture.rows)) {
    for (int row = place.top; row < place.bottom; ++row) {
      for (int column = place.left; column < place.right; ++column) {
        const bool first = row == place.top && column == place.left;
        PutCell(top + row, left + column, first || place.fills ? place.glyph : U' ',
                place.foreground, place.background);
      }
    }
  }
}

void TerminalHost::DrawOverlays(int columns, int rows) {
  if (help_shown_) {
    const std::vector<std::string> lines = HelpLines();
    size_t width = 0;
    for (const std::string& line : lines) width = std::max(width, line.size());
    attrset(A_REVERSE);
    for (size_t i = 0; i < lines.size() && int(i) + 1 < rows; ++i) {
      std::string line = " " + lines[i];
      line.resize(std::min<size_t>(width + 2, size_t(columns)), ' ');
      mvaddnstr(int(i) + 1, 2, line.c_str(), columns - 2);
    }
  }
  std::string bottom;
  if (asking_to_end_) {
    bottom = "End the lesson? Y ends it, any other key goes on.";
  } else if (note_until_ms_) {
    bottom = note_;
  } else if (prefix_pending_) {
    bottom = "F12: S screenshot, H keys, Q quit";
  }
  if (!bottom.empty()) {
    attrset(A_REVERSE);
    bottom = " " + bottom + " ";
    bottom.resize(std::min<size_t>(bottom.size(), size_t(std::max(columns, 0))));
    mvaddnstr(rows - 1, 0, bottom.c_str(), static_cast<int>(bottom.size()));
  }
  attrset(A_NORMAL);
}

const TerminalHost::CellLook& TerminalHost::LookFor(uint8_t foreground, uint8_t background) {
  CellLook& look = looks_[size_t(foreground & 15) * 16 + (background & 15)];
  if (look.pair >= 0) return look;
  look.attributes = A_NORMAL;
  look.pair = 0;
  if (depth_ == ColourDepth::None) {
    // No colours at all: a light background shows reversed, a bright foreground bold.
    if ((background & 7) != 0) look.attributes |= A_REVERSE;
    if ((foreground & 8) != 0) look.attributes |= A_BOLD;
    return look;
  }
  const TerminalColours colours = ColoursFor(foreground, background, depth_);
  look.pair = std::max(alloc_pair(colours.foreground, colours.background), 0);
  if (colours.bold) look.attributes |= A_BOLD;
  return look;
}

void TerminalHost::PutCell(int row, int column, char32_t glyph, uint8_t foreground,
                           uint8_t background) {
  if (options_.screen_reader && row >= 0 && size_t(row) < drawn_lines_.size() && column >= 0 &&
      size_t(column) < drawn_lines_[row].size()) {
    drawn_lines_[row][column] = glyph;
  }
  const CellLook& look = LookFor(foreground, background);
  const std::array<wchar_t, 2> text = {static_cast<wchar_t>(glyph), L'\0'};
  cchar_t cell{};
  int pair = look.pair;
  setcchar(&cell, text.data(), static_cast<attr_t>(look.attributes), static_cast<short>(0), &pair);
  mvadd_wch(row, column, &cell);
}

}  // namespace lectern::frontends::terminal
