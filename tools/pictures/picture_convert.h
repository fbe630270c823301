// Pictures between PNG files and the player's bitmaps. A picture is a grid of pixel values (0 and
// 1 in the two-colour mode, 0 to 3 in the four-colour ones); a palette says which colour each
// value is on the screen, exactly as the player's renderer shows it, with black as the background.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render.h"
#include "tools/tool_error.h"

namespace lectern::tools {

// Mono is the 640-pixel mode (black and white, 1 bit per pixel); the others are the four-colour
// palettes of the 320-pixel modes, with the graphics mode that shows each one:
// Cga0High mode 0 (light green, light red, yellow), Cga1High mode 1 (light cyan, light magenta,
// white), Cga0Low mode 2 (green, red, brown), Cga1Low mode 3 (cyan, magenta, light grey).
enum class PicturePalette { Mono, Cga0Low, Cga0High, Cga1Low, Cga1High };

// A picture that cannot be taken as it is: a colour outside the palette, or larger than the
// screen. `lectern picture import --fit` can scale and map it.
class PictureNotExact : public ToolError {
 public:
  using ToolError::ToolError;
};

// The largest picture file, either way, that is read at all: --fit scales it down to a screen.
inline constexpr uint32_t kFitSourceMaxPx = 8192;

struct PictureImage {
  uint16_t width_px = 0, height_px = 0;
  int bits_per_pixel = 2;       // 1 or 2
  std::vector<uint8_t> pixels;  // width_px * height_px pixel values, row-major
  friend bool operator==(const PictureImage&, const PictureImage&) = default;
};

// A picture read from a PNG, and its mask when the PNG has transparent pixels: the mask's pixels
// are all ones where the picture covers the screen and 0 where the background shows through, and
// the picture's own pixels are 0 there, which is how the player lays a masked picture over the
// background.
struct ImportedPicture {
  PictureImage picture;
  std::optional<PictureImage> mask;
};

int BitsPerPixelOf(PicturePalette palette);
// The screen colour of each pixel value, in value order.
std::vector<platform::Rgb> PaletteColours(PicturePalette palette);
// Command-line names: mono, cga0-low, cga0-high, cga1-low, cga1-high, or the graphics mode number
// 0 to 4 that shows the palette. Nothing for any other word.
std::optional<PicturePalette> PaletteByName(std::string_view name);
std::string PaletteName(PicturePalette palette);
// An indexed PNG whose table begins with exactly a palette's colours (an exported picture, or one
// drawn with that table) says which palette it was made for; a masked export adds one entry for
// its transparent pixels.
std::optional<PicturePalette> PaletteOfTable(const std::vector<platform::Rgb>& table);

// Reads an indexed, grey or RGB PNG (any bit depth, with or without alpha) and maps every colour
// to its pixel value. A fully transparent pixel becomes a mask hole; partial transparency, and a
// colour that is not in the palette, throw ToolError naming the file, the pixel and the colour.
// Without a palette, the one palette that holds all the picture's colours is taken (an indexed
// PNG whose colour table is exactly a palette's colours names that palette); a picture that fits
// more than one (only black, or only black and white) throws unless it is wider than 320 pixels,
// which only the two-colour mode shows.
ImportedPicture ReadPicturePng(const std::filesystem::path& png,
                               std::optional<PicturePalette> palette);

// The bitmap that GetImage would give for the picture: the two size words, then the rows, the
// leftmost pixel in the highest bits, the bits after a row's last pixel 0.
std::vector<uint8_t> BitmapOf(const PictureImage& picture);
// The reverse, reading the rows at the given depth. Throws ToolError when the bitmap is shorter
// than its size words say, or is wider than a PictureImage holds.
PictureImage PictureOfBitmap(std::span<const uint8_t> bitmap, int bits_per_pixel);

// Writes an indexed PNG in the palette's colours, with the pixel shape of the palette's screen
// mode. The picture's depth must be the palette's. Throws ToolError when it cannot be written.
void WritePicturePng(const std::filesystem::path& png, const PictureImage& picture,
                     PicturePalette palette);
// The same with the mask as alpha: mask holes become fully transparent pixels. The mask must be
// one that ReadPicturePng would give back (see MaskFitsAlpha).
void WritePicturePng(const std::filesystem::path& png, const ImportedPicture& picture,
                     PicturePalette palette);

// Whether the mask can travel as the picture's alpha and come back unchanged: the same size and
// depth, every mask pixel 0 or all ones, and the picture 0 wherever the mask is 0.
bool MaskFitsAlpha(const PictureImage& picture, const PictureImage& mask);

}  // namespace lectern::tools
