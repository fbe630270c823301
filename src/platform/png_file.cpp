#include "platform/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <numeric>
#include <utility>
#include <vector>

namespace lectern::platform {
namespace {

// The pixel aspect that makes the whole image fill a 4:3 display, as pixels per unit in x and y:
// pixel width 4 / width and height 3 / height, so x : y = 3 * width : 4 * height (6 : 5 for the
// 320-pixel modes, 12 : 5 for 640 pixels).
std::pair<png_uint_32, png_uint_32> DisplayAspect(const RgbImage& image) {
  const png_uint_32 x = 3 * static_cast<png_uint_32>(image.width_px);
  const png_uint_32 y = 4 * static_cast<png_uint_32>(image.height_px);
  const png_uint_32 divisor = std::gcd(x, y);
  return {x / divisor, y / divisor};
}

// Everything libpng may longjmp over lives in the caller, so no C++ object with a destructor is
// skipped when an error unwinds this frame.
bool WriteRows(std::FILE* file, const RgbImage& image, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width_px),
               static_cast<png_uint_32>(image.height_px), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto [x_per_unit, y_per_unit] = DisplayAspect(image);
  // Unit "unknown": the numbers give only the shape of a pixel, not a physical size.
  png_set_pHYs(png, info, x_per_unit, y_per_unit, PNG_RESOLUTION_UNKNOWN);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const RgbImage& image) {
  if (image.width_px <= 0 || image.height_px <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width_px) * image.height_px * 3) {
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.height_px));
  for (size_t y = 0; y < rows.size(); ++y) {
    // libpng's row pointers are not const, but writing only reads through them.
    rows[y] = const_cast<png_bytep>(image.rgb.data() + y * image.width_px * 3);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = WriteRows(file, image, rows.data());
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

std::optional<RgbImage> ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  RgbImage image;
  image.width_px = static_cast<int>(png.width);
  image.height_px = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  // Transparent pixels are shown over black, as the screen behind a picture would be.
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&png, &black, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

}  // namespace lectern::platform
