// Writes a contact sheet: one PNG that shows many screenshots side by side, each as the window's
// 4:3 picture at 320 x 240 with its file name under it in the adapter font, so that a whole walk
// through a lesson can be seen at a glance. Usage: lectern_contact_sheet OUT.png SHOT.png...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/adapter_font.h"
#include "platform/picture_scaling.h"
#include "platform/png_file.h"

namespace {

namespace fs = std::filesystem;
using lectern::platform::RgbImage;

constexpr int kTileWidthPx = 320;
constexpr int kTileHeightPx = 240;
constexpr int kColumns = 4;
constexpr int kGapPx = 8;
constexpr int kLabelHeightPx = 8 + 2 * 4;
constexpr uint8_t kPaper = 0x30;  // a dark grey between the tiles
constexpr uint8_t kInk = 0xE0;

void Put(RgbImage& sheet, int x, int y, uint8_t level) {
  if (x < 0 || y < 0 || x >= sheet.width_px || y >= sheet.height_px) return;
  uint8_t* pixel = &sheet.rgb[(static_cast<size_t>(y) * sheet.width_px + x) * 3];
  pixel[0] = pixel[1] = pixel[2] = level;
}

void Paste(RgbImage& sheet, const RgbImage& tile, int left, int top) {
  for (int y = 0; y < tile.height_px; ++y) {
    std::copy_n(&tile.rgb[static_cast<size_t>(y) * tile.width_px * 3], tile.width_px * 3,
                &sheet.rgb[(static_cast<size_t>(top + y) * sheet.width_px + left) * 3]);
  }
}

// A shot several times the tile's size is first shrunk by averaging blocks of pixels, so that its
// thin lines are kept as grey rather than dropped by the filter, which mixes only neighbours.
RgbImage Shrunk(const RgbImage& shot) {
  const int k = shot.width_px / kTileWidthPx;
  if (k < 2 || shot.width_px % k != 0 || shot.height_px % k != 0) return shot;
  RgbImage out;
  out.width_px = shot.width_px / k;
  out.height_px = shot.height_px / k;
  out.rgb.resize(static_cast<size_t>(out.width_px) * out.height_px * 3);
  for (int y = 0; y < out.height_px; ++y) {
    for (int x = 0; x < out.width_px; ++x) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < k; ++dy) {
          for (int dx = 0; dx < k; ++dx) {
            sum += shot.rgb[(static_cast<size_t>(y * k + dy) * shot.width_px + x * k + dx) * 3 + c];
          }
        }
        out.rgb[(static_cast<size_t>(y) * out.width_px + x) * 3 + c] =
            static_cast<uint8_t>((sum + k * k / 2) / (k * k));
      }
    }
  }
  return out;
}

// The label in the adapter font, centred under its tile; a name too long for the tile is cut.
void Label(RgbImage& sheet, const std::string& text, int left, int top) {
  const int most = kTileWidthPx / 8;
  const std::string shown = text.substr(0, static_cast<size_t>(most));
  const int x0 = left + (kTileWidthPx - static_cast<int>(shown.size()) * 8) / 2;
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto glyph = lectern::platform::AdapterGlyph(static_cast<uint8_t>(shown[i]));
    for (int row = 0; row < 8; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        if ((glyph[static_cast<size_t>(row)] & (0x80 >> bit)) != 0) {
          Put(sheet, x0 + static_cast<int>(i) * 8 + bit, top + row, kInk);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lectern_contact_sheet OUT.png SHOT.png...\n");
    return 64;
  }
  std::vector<fs::path> shots(argv + 2, argv + argc);
  const int count = static_cast<int>(shots.size());
  const int columns = std::min(count, kColumns);
  const int rows = (count + columns - 1) / columns;
  RgbImage sheet;
  sheet.width_px = kGapPx + columns * (kTileWidthPx + kGapPx);
  sheet.height_px = kGapPx + rows * (kTileHeightPx + kLabelHeightPx + kGapPx);
  sheet.rgb.assign(static_cast<size_t>(sheet.width_px) * sheet.height_px * 3, kPaper);
  for (int i = 0; i < count; ++i) {
    const auto read = lectern::platform::ReadPng(shots[static_cast<size_t>(i)]);
    if (!read) {
      std::fprintf(stderr, "lectern_contact_sheet: %s: cannot read this picture\n",
                   shots[static_cast<size_t>(i)].c_str());
      return 1;
    }
    const RgbImage small = Shrunk(*read);
    const RgbImage* shot = &small;
    // Every shot as the window would show it in a 320 x 240 area, whatever its size and shape.
    const RgbImage tile = lectern::platform::PlacedPicture(
        *shot, lectern::platform::PlacePicture(lectern::platform::Aspect::FourThree,
                                               {shot->width_px, shot->height_px},
                                               {kTileWidthPx, kTileHeightPx}));
    const int left = kGapPx + (i % columns) * (kTileWidthPx + kGapPx);
    const int top = kGapPx + (i / columns) * (kTileHeightPx + kLabelHeightPx + kGapPx);
    Paste(sheet, tile, left, top);
    Label(sheet, shots[static_cast<size_t>(i)].stem().string(), left, top + kTileHeightPx + 4);
  }
  if (!lectern::platform::WritePng(argv[1], sheet)) {
    std::fprintf(stderr, "lectern_contact_sheet: %s: cannot write this file\n", argv[1]);
    return 1;
  }
  return 0;
}
