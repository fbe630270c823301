// PNG files: the one writer of the program (rendered screens, font sheets, pictures exported with
// their colour table) and a reader for comparisons. Screens are 8-bit RGB with a pHYs chunk giving
// the pixel aspect of a 4:3 display (6:5 at 320 pixels wide, 12:5 at 640), so that viewers show
// the screen unsquashed. Colour values pass through exactly: no gamma or colour-space chunk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/render.h"

namespace lectern::platform {

// The pixels of a PNG to write, rows top first: three bytes (R, G, B) a pixel without a colour
// table, one table index a pixel with one.
struct PngPixels {
  uint32_t width_px = 0, height_px = 0;
  std::span<const uint8_t> pixels{};
  // At most 256 colours, written at the smallest bit depth that holds them.
  std::span<const Rgb> colour_table{};
  // With a colour table: the entry that is transparent.
  std::optional<uint8_t> transparent_index{};
  // Pixels per unit in x and y (the shape of a pixel, not a size); 0 writes no shape.
  uint32_t pixel_aspect_x = 0, pixel_aspect_y = 0;
};

// Writes the file, replacing it. Returns nothing when it was written; otherwise why not: pixels
// that do not fill the size or libpng's own complaint, or empty when the file could not be opened
// or closed (the system says nothing more).
std::optional<std::string> WritePngFile(const std::filesystem::path& path, const PngPixels& png);

// A rendered screen with the pixel aspect of a 4:3 display. Returns false when the file cannot be
// written or the image is empty or short of bytes.
bool WritePng(const std::filesystem::path& path, const RgbImage& image);
// Reads any PNG as 8-bit RGB (for comparisons with reference images); nothing on failure.
std::optional<RgbImage> ReadPng(const std::filesystem::path& path);

}  // namespace lectern::platform
