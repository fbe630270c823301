#include "frontends/window/notice_page.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/text_console.h"

namespace lectern::frontends::window {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kMargin = 4;
constexpr int kLineWidth = kColumns - 2 * kMargin;
constexpr uint8_t kAttribute = 0x1F;  // bright white on blue

// Code page 437 bytes of a UTF-8 line.
std::vector<uint8_t> Cp437Line(const std::string& line) {
  std::vector<uint8_t> out;
  size_t pos = 0;
  while (pos < line.size()) {
    const std::optional<char32_t> ch = platform::NextUtf8(line, pos);
    const std::optional<uint8_t> code = ch ? platform::UnicodeToCp437(*ch) : std::nullopt;
    out.push_back(code.value_or('?'));
  }
  return out;
}

// Breaks a line at spaces so that no piece is wider than the page; a word wider than the page
// (a long path) is broken where the page ends.
std::vector<std::vector<uint8_t>> Wrapped(const std::vector<uint8_t>& line) {
  std::vector<std::vector<uint8_t>> pieces;
  size_t start = 0;
  while (line.size() - start > kLineWidth) {
    size_t cut = start + kLineWidth;
    size_t space = cut;
    while (space > start && line[space] != ' ') --space;
    if (space > start) cut = space;
    pieces.emplace_back(line.begin() + start, line.begin() + cut);
    start = cut;
    while (start < line.size() && line[start] == ' ') ++start;
  }
  pieces.emplace_back(line.begin() + start, line.end());
  return pieces;
}

}  // namespace

// Fills a text screen with the page and returns the rows its text takes.
std::pair<int, int> WritePage(platform::Machine& page, const std::vector<std::string>& lines) {
  for (size_t cell = 0; cell < kColumns * kRows; ++cell) {
    page.console.video_memory[cell * 2] = ' ';
    page.console.video_memory[cell * 2 + 1] = kAttribute;
  }
  std::vector<std::vector<uint8_t>> rows;
  for (const std::string& line : lines) {
    for (auto& piece : Wrapped(Cp437Line(line))) rows.push_back(std::move(piece));
  }
  const int shown = std::min<int>(static_cast<int>(rows.size()), kRows);
  const int first_row = (kRows - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const auto& row = rows[i];
    for (size_t column = 0; column < row.size(); ++column) {
      const size_t cell = static_cast<size_t>(first_row + i) * kColumns + kMargin + column;
      page.console.video_memory[cell * 2] = row[column];
    }
  }
  return {first_row, first_row + shown};
}

platform::RgbImage RenderNotice(const std::vector<std::string>& lines) {
  platform::Machine page;
  WritePage(page, lines);
  return platform::RenderScreen(page);
}

platform::RgbImage RenderOverlay(const platform::RgbImage& under,
                                 const std::vector<std::string>& lines) {
  platform::Machine page;
  const auto [first_row, end_row] = WritePage(page, lines);
  platform::RgbImage out = platform::RenderScreen(page);
  if (under.width_px <= 0 || under.height_px <= 0) return out;
  // The box: the text's rows and one row of margin around them, two columns in from the sides.
  constexpr int kCellPx = 8;
  const int top_px = std::max(0, first_row - 1) * kCellPx;
  const int bottom_px = std::min(kRows, end_row + 1) * kCellPx;
  const int left_px = (kMargin - 2) * kCellPx;
  const int right_px = (kColumns - kMargin + 2) * kCellPx;
  for (int y = 0; y < out.height_px; ++y) {
    for (int x = 0; x < out.width_px; ++x) {
      if (y >= top_px && y < bottom_px && x >= left_px && x < right_px) continue;
      // Outside the box, the lesson's screen at half brightness, at this picture's width.
      const int from_x = x * under.width_px / out.width_px;
      const int from_y = y * under.height_px / out.height_px;
      const size_t from = (static_cast<size_t>(from_y) * under.width_px + from_x) * 3;
      const size_t to = (static_cast<size_t>(y) * out.width_px + x) * 3;
      for (int c = 0; c < 3; ++c) out.rgb[to + c] = under.rgb[from + c] / 2;
    }
  }
  return out;
}

std::vector<std::string> HostKeyHelpLines() {
  return {
      "Host keys (they never reach the lesson)",
      "",
      "  Alt+Enter or F11   fullscreen on or off",
      "  F12, then S        save a screenshot (PNG) in your pictures folder",
      "  F12, then V        type the clipboard's text into the lesson",
      "  F12, then H        show this list",
      "  F12, then Q        quit",
      "",
      "Closing the window also quits. Press any key to return to the lesson.",
  };
}

}  // namespace lectern::frontends::window
