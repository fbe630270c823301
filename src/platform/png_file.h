// PNG files of rendered screens: 8-bit RGB with a pHYs chunk giving the pixel aspect of a 4:3
// display (6:5 at 320 pixels wide, 12:5 at 640), so that viewers show the screen unsquashed.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/render.h"

namespace lectern::platform {

// Returns false when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const RgbImage& image);
// Reads any PNG as 8-bit RGB (for comparisons with reference images); nothing on failure.
std::optional<RgbImage> ReadPng(const std::filesystem::path& path);

}  // namespace lectern::platform
