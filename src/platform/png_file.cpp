#include "platform/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/png_errors.h"

namespace lectern::platform {
namespace {

// The pixel aspect that makes the whole image fill a 4:3 display, as pixels per unit in x and y:
// pixel width 4 / width and height 3 / height, so x : y = 3 * width : 4 * height (6 : 5 for the
// 320-pixel modes, 12 : 5 for 640 pixels).
std::pair<uint32_t, uint32_t> DisplayAspect(const RgbImage& image) {
  const uint32_t x = 3 * static_cast<uint32_t>(image.width_px);
  const uint32_t y = 4 * static_cast<uint32_t>(image.height_px);
  const uint32_t divisor = std::gcd(x, y);
  return {x / divisor, y / divisor};
}

// libpng reports errors by longjmp. WriteRows keeps only plain values in its own frame;
// everything with a destructor lives in this struct, owned by the caller, so no C++ object is
// skipped when an error unwinds.
struct WriteJob {
  std::FILE* file = nullptr;
  const PngPixels* png = nullptr;
  std::vector<png_bytep> rows;
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  PngErrorMessage message;
};

int BitDepthFor(size_t colour_count) {
  if (colour_count <= 2) return 1;
  if (colour_count <= 4) return 2;
  if (colour_count <= 16) return 4;
  return 8;
}

bool WriteRows(WriteJob& job) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.message, KeepPngError, IgnorePngWarning);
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
  const PngPixels& pixels = *job.png;
  const bool indexed = !job.colours.empty();
  png_init_io(png, job.file);
  png_set_IHDR(png, info, pixels.width_px, pixels.height_px,
               indexed ? BitDepthFor(job.colours.size()) : 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_set_PLTE(png, info, job.colours.data(), static_cast<int>(job.colours.size()));
  }
  if (!job.alphas.empty()) {
    png_set_tRNS(png, info, job.alphas.data(), static_cast<int>(job.alphas.size()), nullptr);
  }
  if (pixels.pixel_aspect_x != 0 && pixels.pixel_aspect_y != 0) {
    // Unit "unknown": the numbers give only the shape of a pixel, not a physical size.
    png_set_pHYs(png, info, pixels.pixel_aspect_x, pixels.pixel_aspect_y, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  // One index a byte in our rows; libpng packs them to the bit depth.
  if (indexed) png_set_packing(png);
  png_write_image(png, job.rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void KeepPngError(png_structp png, png_const_charp message) {
  auto* kept = static_cast<PngErrorMessage*>(png_get_error_ptr(png));
  std::snprintf(kept->text, sizeof kept->text, "%s", message);
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

std::optional<std::string> WritePngFile(const std::filesystem::path& path, const PngPixels& png) {
  const size_t bytes_per_pixel = png.colour_table.empty() ? 3 : 1;
  const size_t row_bytes = size_t{png.width_px} * bytes_per_pixel;
  if (png.width_px == 0 || png.height_px == 0 || png.pixels.size() != row_bytes * png.height_px) {
    return "the pixels do not fill a picture of " + std::to_string(png.width_px) + " x " +
           std::to_string(png.height_px);
  }
  if (png.colour_table.size() > 256) return "more than 256 colours in the colour table";
  WriteJob job;
  job.png = &png;
  for (const Rgb& colour : png.colour_table) job.colours.push_back({colour.r, colour.g, colour.b});
  if (png.transparent_index && !png.colour_table.empty()) {
    job.alphas.assign(size_t{*png.transparent_index} + 1, 0xFF);
    job.alphas.back() = 0;
  }
  job.rows.resize(png.height_px);
  for (size_t y = 0; y < job.rows.size(); ++y) {
    // libpng's row pointers are not const, but writing only reads through them.
    job.rows[y] = const_cast<png_bytep>(png.pixels.data() + y * row_bytes);
  }
  job.file = std::fopen(path.c_str(), "wb");
  if (job.file == nullptr) return std::string();
  const bool written = WriteRows(job);
  const bool closed = std::fclose(job.file) == 0;
  if (!written || !closed) return std::string(job.message.text);
  return std::nullopt;
}

bool WritePng(const std::filesystem::path& path, const RgbImage& image) {
  if (image.width_px <= 0 || image.height_px <= 0) return false;
  const auto [x_per_unit, y_per_unit] = DisplayAspect(image);
  return !WritePngFile(path, {.width_px = static_cast<uint32_t>(image.width_px),
                              .height_px = static_cast<uint32_t>(image.height_px),
                              .pixels = image.rgb,
                              .pixel_aspect_x = x_per_unit,
                              .pixel_aspect_y = y_per_unit})
              .has_value();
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
