// Text placed by cell: column and row counted from 1. Adapter-font text goes through the
// console; own-font text is drawn by pixel at the cell's position.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/screen_state.h"

namespace lectern::screen {

// Texts are code page 437 bytes; every operation takes at most the first 127 of them.
inline constexpr size_t kMaxTextBytes = 127;

void SetColours(ScreenState& s, platform::Machine& pc, uint16_t ink, uint16_t paper);
int16_t ColumnX(const ScreenState& s, int16_t col);
int16_t RowY(const ScreenState& s, int16_t row);
void WriteAt(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row,
             std::string_view text);
void WriteOpaque(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row,
                 std::string_view text);
void WriteRight(ScreenState& s, platform::Machine& pc, int16_t row, int16_t right_col,
                std::string_view text);
void WriteRightEdge(ScreenState& s, platform::Machine& pc, int16_t row, std::string_view text);
void ClearPixels(platform::Machine& pc, int16_t x, int16_t y, int16_t w, int16_t h);
void ClearCells(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row, int16_t n);
void ClearToEnd(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row);

}  // namespace lectern::screen
