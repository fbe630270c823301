// Any picture into the player's colours: a PNG or JPEG of any size is scaled to fit a screen mode
// (or a box), its pixels' shape kept, and mapped to the four (or two) colours of a palette, with
// error diffusion when asked. Colours are mixed in linear light, as the eye adds light up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "tools/pictures/picture_convert.h"

namespace lectern::tools {

struct BoxSize {
  uint16_t width_px = 0, height_px = 0;
};

struct FitOptions {
  bool dither = false;
  // The box the picture is fitted into, in the palette's pixels; nothing for its whole screen.
  std::optional<BoxSize> box;
};

struct FittedPicture {
  ImportedPicture imported;
  PicturePalette palette = PicturePalette::Cga1High;
  // The root mean square distance, in linear-light RGB from 0 to 1 a channel, between the scaled
  // picture and the palette colours its opaque pixels got.
  double rms_error = 0;
};

// Reads a PNG or JPEG (told apart by content) and fits it: see the header comment. Without a
// palette, the one whose plain mapping loses least is taken. A PNG's fully or mostly transparent
// areas become the mask, as in ReadPicturePng. Throws ToolError naming the file.
FittedPicture FitPicture(const std::filesystem::path& file, std::optional<PicturePalette> palette,
                         const FitOptions& options);

}  // namespace lectern::tools
