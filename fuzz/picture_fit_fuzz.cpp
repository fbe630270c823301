// Fitting any picture to a CGA screen: the scaler, the palette choice and the ditherer, on pictures
// of every size, shape, colour and transparency. The image decoders are libraries; the input is
// therefore made into a sound PNG first, of which it chooses everything:
//   byte 0: bit 0 dither, bit 1 a colour table (with bit 2, its entry 0 transparent), bits 3 to 5
//           the palette (0 to 4; 5 to 7: the one that loses least)
//   bytes 1, 2: width and height, 1 to 256 pixels
//   bytes 3, 4: the box to fit into (0: the whole screen), in the palette's pixels
//   bytes 5, 6: the pixel shape written into the PNG (0: none)
//   the rest: the pixels (RGB, or table indices), repeated to fill the picture.
// The fitted picture must fit its box and the screen, and hold only the palette's values.
#include <vector>

#include "fuzz_files.h"
#include "platform/png_file.h"
#include "tools/pictures/picture_fit.h"
#include "tools/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  if (size < 8) return 0;
  const uint8_t flags = data[0];
  const uint32_t width_px = data[1] + 1u;
  const uint32_t height_px = data[2] + 1u;
  const std::span<const uint8_t> fill(data + 7, size - 7);
  const bool indexed = (flags & 2) != 0;
  std::vector<platform::Rgb> table;
  std::vector<uint8_t> pixels(static_cast<size_t>(width_px) * height_px * (indexed ? 1 : 3));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = fill[i % fill.size()];
  if (indexed) {
    for (int c = 0; c < 16; ++c) {
      table.push_back({fill[(3 * c) % fill.size()], fill[(3 * c + 1) % fill.size()],
                       fill[(3 * c + 2) % fill.size()]});
    }
    for (uint8_t& index : pixels) index &= 15;
  }
  platform::PngPixels png{.width_px = width_px, .height_px = height_px, .pixels = pixels};
  if (indexed) {
    png.colour_table = table;
    if ((flags & 4) != 0) png.transparent_index = 0;
  }
  png.pixel_aspect_x = data[5];
  png.pixel_aspect_y = data[6];
  const std::filesystem::path path = fuzz::FreshScratch("fit") / "picture.png";
  if (platform::WritePngFile(path, png)) return 0;  // a shape libpng will not write

  const int palette_choice = (flags >> 3) & 7;
  std::optional<tools::PicturePalette> palette;
  if (palette_choice <= 4) palette = static_cast<tools::PicturePalette>(palette_choice);
  tools::FitOptions options;
  options.dither = (flags & 1) != 0;
  if (data[3] != 0 && data[4] != 0) options.box = tools::BoxSize{data[3], data[4]};
  try {
    const tools::FittedPicture fitted = tools::FitPicture(path, palette, options);
    const tools::PictureImage& picture = fitted.imported.picture;
    const uint32_t screen_width_px = fitted.palette == tools::PicturePalette::Mono ? 640 : 320;
    if (picture.width_px > screen_width_px || picture.height_px > 200) __builtin_trap();
    if (options.box &&
        (picture.width_px > options.box->width_px || picture.height_px > options.box->height_px)) {
      __builtin_trap();
    }
    const int values = 1 << tools::BitsPerPixelOf(fitted.palette);
    for (const uint8_t value : picture.pixels) {
      if (value >= values) __builtin_trap();
    }
  } catch (const tools::ToolError&) {
  }
  return 0;
}
