/*
 * Converts pictures between PNG files, grids of pixel values and packed bitmaps. On import,
 * ReadPicturePng checks the size, settles the palette (the caller's, or the one ChoosePalette
 * finds) and looks up each opaque pixel's colour in PaletteColours, where its position is the
 * pixel value; fully transparent pixels become holes in a mask. On export, IndexedOf takes the
 * same colours as the PNG's table, so that pixel values serve as indices unchanged. BitmapOf and
 * PictureOfBitmap pack and unpack values by depth alone, without a palette.
 */
#include "tools/pictures/picture_convert.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "pictures/img_file.h"
#include "platform/cga_palettes.h"
#include "store/record_bytes.h"
#include "tools/pictures/indexed_png.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

constexpr uint16_t kWideScreenPx = 640;
constexpr uint16_t kNarrowScreenPx = 320;
constexpr uint16_t kScreenHeightPx = 200;

// The mode number has two uses: it picks the row of the renderer's four-colour table, and
// PaletteByName accepts it as another name for the palette.
struct PaletteInfo {
  PicturePalette palette;
  const char* name;
  int graphics_mode;
};

// Mono has to stay first, because ChoosePalette looks at the front of its list of fitting palettes
// to learn whether Mono is among them.
constexpr std::array<PaletteInfo, 5> kPalettes = {{
    {PicturePalette::Mono, "mono", 4},
    {PicturePalette::Cga0Low, "cga0-low", 2},
    {PicturePalette::Cga0High, "cga0-high", 0},
    {PicturePalette::Cga1Low, "cga1-low", 3},
    {PicturePalette::Cga1High, "cga1-high", 1},
}};

// Pixel 0 is the background, black unless a lesson changes it; the rest are the colours the
// renderer gives the pixel values in the palette's mode.
uint8_t ColourNumber(const PaletteInfo& info, size_t value) {
  if (value == 0) return 0;
  if (info.palette == PicturePalette::Mono) return platform::kTwoColourInk;
  // The renderer's table leaves out the background, so values 1 to 3 read entries 0 to 2.
  return platform::kFourColourPalettes[static_cast<size_t>(info.graphics_mode)][value - 1];
}

// Relies on kPalettes having an entry for each PicturePalette value; the search result is used
// without a test for the end.
const PaletteInfo& InfoOf(PicturePalette palette) {
  return *std::ranges::find(kPalettes, palette, &PaletteInfo::palette);
}

std::string ColourText(platform::Rgb colour) {
  // Room for the hash sign, six hex digits and the closing zero, as in #FF5555.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

std::string ColoursText(const std::vector<platform::Rgb>& colours) {
  std::string text;
  for (const platform::Rgb& colour : colours)
    text += (text.empty() ? "" : " ") + ColourText(colour);
  return text;
}

// Every palette's colours, as a picture that fits none of them has to be redrawn in one.
std::string AllPalettesText() {
  std::string text;
  for (const PaletteInfo& info : kPalettes) {
    text += (text.empty() ? "" : "; ") + std::string(info.name) + " " +
            ColoursText(PaletteColours(info.palette));
  }
  return text;
}

// The position of a colour in the list, which is its pixel value when the list comes from
// PaletteColours. ChoosePalette also uses it as a plain membership test on the colours seen so
// far.
std::optional<uint8_t> ValueOf(const std::vector<platform::Rgb>& colours, platform::Rgb colour) {
  const auto found = std::ranges::find(colours, colour);
  if (found == colours.end()) return std::nullopt;
  return static_cast<uint8_t>(found - colours.begin());
}

// Leaves the alpha out, so callers test it first and skip transparent pixels, whose colour means
// nothing.
platform::Rgb PixelColour(const RgbaPixels& pixels, size_t index) {
  return {pixels.rgba[index * 4], pixels.rgba[index * 4 + 1], pixels.rgba[index * 4 + 2]};
}

// Turns a row-major index back into a place: index 645 in a picture 320 pixels wide is x 5, y 2.
std::string PositionText(const RgbaPixels& pixels, size_t index) {
  return "x " + std::to_string(index % pixels.width_px) + ", y " +
         std::to_string(index / pixels.width_px);
}

// True for an empty list, so a picture with no visible pixel fits all the palettes.
bool HoldsAll(PicturePalette palette, const std::vector<platform::Rgb>& used) {
  const std::vector<platform::Rgb> colours = PaletteColours(palette);
  return std::ranges::all_of(used,
                             [&](platform::Rgb c) { return ValueOf(colours, c).has_value(); });
}

// Gathers the distinct visible colours, then looks for the palettes that hold them all. A colour
// found in no palette is refused at its first pixel, which lets the message name a position and
// keeps the list of colours short.
PicturePalette ChoosePalette(const std::filesystem::path& png, const RgbaPixels& pixels) {
  std::vector<platform::Rgb> used;
  for (size_t i = 0; i < size_t{pixels.width_px} * pixels.height_px; ++i) {
    if (pixels.rgba[i * 4 + 3] == 0) continue;
    const platform::Rgb colour = PixelColour(pixels, i);
    if (ValueOf(used, colour)) continue;
    used.push_back(colour);
    const bool in_some_palette = std::ranges::any_of(
        kPalettes, [&](const PaletteInfo& info) { return HoldsAll(info.palette, {colour}); });
    if (!in_some_palette) {
      throw PictureNotExact(png.string() + ": pixel at " + PositionText(pixels, i) +
                            " has colour " + ColourText(colour) + ", which no palette has (" +
                            AllPalettesText() + ")");
    }
  }
  // The table can settle what the pixels leave open: a black and white picture whose table is that
  // of cga1-high is taken as cga1-high, not refused as ambiguous. The used colours are still
  // checked against the named palette.
  if (pixels.colour_table) {
    const auto named = PaletteOfTable(*pixels.colour_table);
    if (named && HoldsAll(*named, used)) return *named;
  }
  std::vector<PicturePalette> fitting;
  for (const PaletteInfo& info : kPalettes) {
    if (HoldsAll(info.palette, used)) fitting.push_back(info.palette);
  }
  // Each colour is in some palette by now, but no single palette has them all, as with green and
  // cyan together.
  if (fitting.empty()) {
    throw PictureNotExact(png.string() + ": its colours " + ColoursText(used) +
                          " are not all in one palette (" + AllPalettesText() + ")");
  }
  if (fitting.size() == 1) return fitting.front();
  // Only black, or only black and white: both screen kinds could show it, and the pixels differ
  // in depth between them, so guessing would make a picture the lesson shows wrongly.
  if (pixels.width_px > kNarrowScreenPx && fitting.front() == PicturePalette::Mono) {
    // Too wide for the four-colour screen, which leaves Mono as the one palette that can show it.
    return PicturePalette::Mono;
  }
  std::string names;
  for (PicturePalette palette : fitting)
    names += (names.empty() ? "" : ", ") + PaletteName(palette);
  // A plain ToolError, not PictureNotExact: the picture can be taken exactly once the palette is
  // named, so scaling and mapping it is not the answer.
  throw ToolError(png.string() + ": its colours fit more than one palette (" + names +
                  "); name the palette");
}

// Both packing directions take their row length from here, so that they agree on where a row
// starts.
size_t RowBytes(uint16_t width_px, int bits_per_pixel) {
  return pictures::BitmapRowBytes(width_px, bits_per_pixel);
}

}  // namespace

std::optional<PicturePalette> PaletteOfTable(const std::vector<platform::Rgb>& table) {
  for (const PaletteInfo& info : kPalettes) {
    const std::vector<platform::Rgb> colours = PaletteColours(info.palette);
    // The sizes are compared first, which keeps std::equal within the table. Two or three entries
    // can match only Mono, four or five only a four-colour palette; what the extra entry holds is
    // not looked at.
    if (table.size() >= colours.size() && table.size() <= colours.size() + 1 &&
        std::equal(colours.begin(), colours.end(), table.begin())) {
      return info.palette;
    }
  }
  return std::nullopt;
}

int BitsPerPixelOf(PicturePalette palette) {
  return palette == PicturePalette::Mono ? 1 : 2;
}

std::vector<platform::Rgb> PaletteColours(PicturePalette palette) {
  const PaletteInfo& info = InfoOf(palette);
  // One colour for each value the depth can hold: 2 at one bit, 4 at two bits.
  const size_t count = size_t{1} << BitsPerPixelOf(palette);
  std::vector<platform::Rgb> colours;
  for (size_t value = 0; value < count; ++value) {
    colours.push_back(platform::CgaColours()[ColourNumber(info, value)]);
  }
  return colours;
}

std::optional<PicturePalette> PaletteByName(std::string_view name) {
  for (const PaletteInfo& info : kPalettes) {
    // The number must match as text, so "4" gives Mono and "04" gives nothing.
    if (name == info.name || name == std::to_string(info.graphics_mode)) return info.palette;
  }
  return std::nullopt;
}

std::string PaletteName(PicturePalette palette) {
  return InfoOf(palette).name;
}

ImportedPicture ReadPicturePng(const std::filesystem::path& png,
                               std::optional<PicturePalette> palette) {
  // With no palette given, the wider limit applies for now, as the choice may still turn out to be
  // Mono.
  const uint32_t max_width_px =
      palette && BitsPerPixelOf(*palette) == 2 ? kNarrowScreenPx : kWideScreenPx;
  // Read up to the size that --fit takes, so that a larger picture is told it can be fitted.
  const RgbaPixels pixels = ReadRgbaPng(png, kFitSourceMaxPx, kFitSourceMaxPx);
  const auto refuse_size = [&](uint32_t size_px, const char* what, uint32_t screen_px) {
    throw PictureNotExact(png.string() + ": " + std::to_string(size_px) + what +
                          std::to_string(screen_px));
  };
  if (pixels.width_px > max_width_px) {
    refuse_size(pixels.width_px, " pixels wide, the screen has ", max_width_px);
  }
  if (pixels.height_px > kScreenHeightPx) {
    refuse_size(pixels.height_px, " pixels high, the screen has ", kScreenHeightPx);
  }
  const PicturePalette chosen = palette ? *palette : ChoosePalette(png, pixels);
  // Catches what the first width check let through: a picture 400 pixels wide with green in it
  // passes at 640, then turns out to need a four-colour palette.
  if (BitsPerPixelOf(chosen) == 2 && pixels.width_px > kNarrowScreenPx) {
    refuse_size(pixels.width_px, " pixels wide, the four-colour screen has ", kNarrowScreenPx);
  }
  const std::vector<platform::Rgb> colours = PaletteColours(chosen);
  const size_t count = size_t{pixels.width_px} * pixels.height_px;

  ImportedPicture imported;
  PictureImage& picture = imported.picture;
  // The size checks above keep both numbers well within 16 bits.
  picture.width_px = static_cast<uint16_t>(pixels.width_px);
  picture.height_px = static_cast<uint16_t>(pixels.height_px);
  picture.bits_per_pixel = BitsPerPixelOf(chosen);
  picture.pixels.resize(count);
  // Copied while the pixels are still all 0, so the mask has the picture's size and depth and
  // begins as nothing but holes; the loop fills in the covered pixels.
  PictureImage mask = picture;
  // All ones at the picture's depth: 1 at one bit, 3 at two bits.
  const uint8_t covered = static_cast<uint8_t>((1 << picture.bits_per_pixel) - 1);
  bool any_hole = false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t alpha = pixels.rgba[i * 4 + 3];
    if (alpha == 0) {
      // A hole: the picture's pixel stays 0 so that the background shows through unchanged.
      any_hole = true;
      // Skipping leaves 0 in both picture and mask, the pairing that MaskFitsAlpha asks for on the
      // way out.
      continue;
    }
    // A pixel is shown or not; there is no blending on the screen, so half-transparent pixels have
    // no meaning there and are refused rather than rounded.
    if (alpha != 0xFF) {
      throw ToolError(png.string() + ": pixel at " + PositionText(pixels, i) +
                      " is partly transparent (alpha " + std::to_string(alpha) +
                      "); a pixel is either opaque or fully transparent");
    }
    const platform::Rgb colour = PixelColour(pixels, i);
    const auto value = ValueOf(colours, colour);
    if (!value) {
      throw PictureNotExact(png.string() + ": pixel at " + PositionText(pixels, i) +
                            " has colour " + ColourText(colour) + ", which palette " +
                            PaletteName(chosen) + " does not have (" + ColoursText(colours) + ")");
    }
    picture.pixels[i] = *value;
    mask.pixels[i] = covered;
  }
  // A fully opaque picture gets no mask at all, rather than one that covers everything.
  if (any_hole) imported.mask = std::move(mask);
  return imported;
}

std::vector<uint8_t> BitmapOf(const PictureImage& picture) {
  // An empty picture has no bitmap form, since the size words hold the width and height less one.
  // The pixel count is checked because the loop below indexes by width and height.
  if (picture.width_px == 0 || picture.height_px == 0 ||
      picture.pixels.size() != size_t{picture.width_px} * picture.height_px ||
      (picture.bits_per_pixel != 1 && picture.bits_per_pixel != 2)) {
    throw ToolError("a picture of " + std::to_string(picture.width_px) + " x " +
                    std::to_string(picture.height_px) + " pixels at " +
                    std::to_string(picture.bits_per_pixel) + " bits a pixel cannot be a bitmap");
  }
  const int bits = picture.bits_per_pixel;
  const int pixels_per_byte = 8 / bits;
  const size_t row_bytes = RowBytes(picture.width_px, bits);
  // Starts as zeros, which the loop relies on when it ORs values in, and which leaves the unused
  // bits at a row's end 0.
  std::vector<uint8_t> rows(row_bytes * picture.height_px);
  for (size_t y = 0; y < picture.height_px; ++y) {
    for (size_t x = 0; x < picture.width_px; ++x) {
      // Cut to the depth so that a value too large cannot spill into its neighbour's bits.
      const uint8_t value = picture.pixels[y * picture.width_px + x] & ((1 << bits) - 1);
      // Puts the leftmost pixel highest: at two bits, x 0 to 3 shift by 6, 4, 2 and 0; at one bit,
      // x 0 shifts by 7 and x 7 by 0.
      const int shift = 8 - bits * (static_cast<int>(x % pixels_per_byte) + 1);
      rows[y * row_bytes + x / pixels_per_byte] |= static_cast<uint8_t>(value << shift);
    }
  }
  return pictures::PictureBitmap(picture.width_px, picture.height_px, rows);
}

// The bitmap does not record its depth, so the caller has to know it; the wrong depth gives wrong
// pixels or a complaint about the length.
PictureImage PictureOfBitmap(std::span<const uint8_t> bitmap, int bits_per_pixel) {
  if (bits_per_pixel != 1 && bits_per_pixel != 2) {
    throw ToolError("a bitmap has 1 or 2 bits a pixel, not " + std::to_string(bits_per_pixel));
  }
  if (bitmap.size() < pictures::kBitmapHeaderBytes) {
    throw ToolError("the bitmap has " + std::to_string(bitmap.size()) +
                    " bytes, fewer than its two size words");
  }
  // The size words hold one less than the size. Adding in 32 bits makes a word of 0xFFFF come out
  // as 65536, which is then refused, where 16 bits would wrap it to 0.
  const uint32_t width_px = uint32_t{store::ReadUint16(bitmap, 0)} + 1;
  const uint32_t height_px = uint32_t{store::ReadUint16(bitmap, 2)} + 1;
  if (width_px > 0xFFFF || height_px > 0xFFFF) {
    throw ToolError("the bitmap's size words say " + std::to_string(width_px) + " x " +
                    std::to_string(height_px) + " pixels, more than a picture can be");
  }
  PictureImage picture;
  picture.width_px = static_cast<uint16_t>(width_px);
  picture.height_px = static_cast<uint16_t>(height_px);
  picture.bits_per_pixel = bits_per_pixel;
  const size_t row_bytes = RowBytes(picture.width_px, bits_per_pixel);
  const size_t needed_bytes = pictures::kBitmapHeaderBytes + row_bytes * height_px;
  // Checked before any pixel is read. Bytes beyond the needed ones are accepted and ignored.
  if (bitmap.size() < needed_bytes) {
    throw ToolError("the bitmap of " + std::to_string(width_px) + " x " +
                    std::to_string(height_px) + " pixels at " + std::to_string(bits_per_pixel) +
                    " bits a pixel needs " + std::to_string(needed_bytes) + " bytes, it has " +
                    std::to_string(bitmap.size()));
  }
  const int pixels_per_byte = 8 / bits_per_pixel;
  const int value_mask = (1 << bits_per_pixel) - 1;
  picture.pixels.resize(size_t{width_px} * height_px);
  for (size_t y = 0; y < height_px; ++y) {
    for (size_t x = 0; x < width_px; ++x) {
      const uint8_t byte =
          bitmap[pictures::kBitmapHeaderBytes + y * row_bytes + x / pixels_per_byte];
      const int shift = 8 - bits_per_pixel * (static_cast<int>(x % pixels_per_byte) + 1);
      // Undoes the packing in BitmapOf: at two bits, the byte 0x1B gives the values 0, 1, 2 and 3
      // from left to right.
      picture.pixels[y * width_px + x] = static_cast<uint8_t>((byte >> shift) & value_mask);
    }
  }
  return picture;
}

// PNG transparency can say only shown or hidden for a pixel, and a hidden pixel's own value is not
// kept. A mask value between 0 and all ones, such as 1 at two bits, or a hole over a picture value
// other than 0, would therefore be lost, and makes this false.
bool MaskFitsAlpha(const PictureImage& picture, const PictureImage& mask) {
  if (mask.width_px != picture.width_px || mask.height_px != picture.height_px ||
      mask.bits_per_pixel != picture.bits_per_pixel ||
      mask.pixels.size() != picture.pixels.size()) {
    return false;
  }
  const uint8_t covered = static_cast<uint8_t>((1 << picture.bits_per_pixel) - 1);
  for (size_t i = 0; i < mask.pixels.size(); ++i) {
    if (mask.pixels[i] == covered) continue;
    if (mask.pixels[i] != 0 || picture.pixels[i] != 0) return false;
  }
  return true;
}

namespace {

IndexedImage IndexedOf(const PictureImage& picture, PicturePalette palette) {
  // The pixel values become table indices as they are, so the depth must match the number of
  // colours.
  if (picture.bits_per_pixel != BitsPerPixelOf(palette)) {
    throw ToolError("a picture of " + std::to_string(picture.bits_per_pixel) +
                    " bits a pixel cannot be shown in palette " + PaletteName(palette));
  }
  IndexedImage image;
  image.width_px = picture.width_px;
  image.height_px = picture.height_px;
  image.indices = picture.pixels;
  image.colours = PaletteColours(palette);
  // The shape of one pixel on a 4:3 display: 640 x 200 pixels are 5 : 12 (wide : tall), 320 x 200
  // are 5 : 6. The numbers are pixels per unit, so the taller pixel has the smaller count.
  image.pixel_aspect_x = palette == PicturePalette::Mono ? 12 : 6;
  image.pixel_aspect_y = 5;
  return image;
}

}  // namespace

void WritePicturePng(const std::filesystem::path& png, const PictureImage& picture,
                     PicturePalette palette) {
  WriteIndexedPng(png, IndexedOf(picture, palette));
}

void WritePicturePng(const std::filesystem::path& png, const ImportedPicture& picture,
                     PicturePalette palette) {
  IndexedImage image = IndexedOf(picture.picture, palette);
  if (picture.mask) {
    // Also ensures that the mask has as many pixels as the picture, which the loop below needs to
    // index both together.
    if (!MaskFitsAlpha(picture.picture, *picture.mask)) {
      throw ToolError(png.string() + ": the mask does not fit the picture as transparency");
    }
    // One more table entry, black and fully transparent, for the holes.
    const auto hole = static_cast<uint8_t>(image.colours.size());
    image.colours.push_back({0, 0, 0});
    image.transparent_index = hole;
    for (size_t i = 0; i < image.indices.size(); ++i) {
      // Nothing is lost by replacing the index, because the picture's value under a hole is 0 and
      // ReadPicturePng gives 0 for a transparent pixel.
      if (picture.mask->pixels[i] == 0) image.indices[i] = hole;
    }
  }
  WriteIndexedPng(png, image);
}

}  // namespace lectern::tools
