// JPEG photographs as pixels, through libjpeg: the --fit import takes them beside PNG files.
#pragma once

#include <cstdint>
#include <filesystem>

#include "tools/pictures/indexed_png.h"

namespace lectern::tools {

// Whether the file begins as a JPEG does (false for a file that cannot be opened).
bool LooksLikeJpeg(const std::filesystem::path& file);

// Reads a JPEG (grey or colour) as opaque 8-bit RGBA. Throws ToolError "PATH: ..." when it
// cannot be read or is not a JPEG, and when it is larger than the limits, before its pixels are
// decoded.
RgbaPixels ReadRgbaJpeg(const std::filesystem::path& jpeg, uint32_t max_width_px,
                        uint32_t max_height_px);

}  // namespace lectern::tools
