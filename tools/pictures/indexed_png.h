// The PNG side of the picture converter: any PNG read as 8-bit RGBA straight over libpng, so that
// colour values pass through exactly (no gamma or colour-space correction), and indexed PNGs
// written with a colour table and an optional transparent entry through the program's one PNG
// writer (platform/png_file.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/render.h"

namespace lectern::tools {

struct RgbaPixels {
  uint32_t width_px = 0, height_px = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, rows top first
  // The colour table of an indexed PNG, in index order; nothing for other colour types.
  std::optional<std::vector<platform::Rgb>> colour_table;
  // The shape of a pixel as pixels per unit in x and y, from the file's pHYs or a JPEG's density;
  // 0 when the file does not say, and the pixels are taken to be square.
  uint32_t pixel_aspect_x = 0, pixel_aspect_y = 0;
};

// Throws ToolError "PATH: ..." when the file cannot be read or is not a PNG, and when it is larger
// than the limits, before its pixels are read.
RgbaPixels ReadRgbaPng(const std::filesystem::path& png, uint32_t max_width_px,
                       uint32_t max_height_px);

struct IndexedImage {
  uint32_t width_px = 0, height_px = 0;
  std::vector<uint8_t> indices;        // one colour-table index a pixel, rows top first
  std::vector<platform::Rgb> colours;  // at most 16 entries
  std::optional<uint8_t> transparent_index;
  // Pixels per unit in x and y (the shape of a pixel, not a size); 0 writes no shape.
  uint32_t pixel_aspect_x = 0, pixel_aspect_y = 0;
};

// Written at the smallest bit depth that holds the colour table. Throws ToolError "PATH: cannot be
// written" on failure.
void WriteIndexedPng(const std::filesystem::path& png, const IndexedImage& image);

}  // namespace lectern::tools
