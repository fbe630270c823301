#include "tools/pictures/indexed_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// libpng reports errors by longjmp. The functions that call it keep only plain values in their own
// frames; everything with a destructor lives in these structs, owned by the caller, so no C++
// object is skipped when an error unwinds.
struct ReadJob {
  std::FILE* file = nullptr;
  uint32_t max_width_px = 0, max_height_px = 0;
  RgbaPixels* out = nullptr;
  std::vector<png_bytep>* rows = nullptr;
  bool too_large = false;
  char message[200] = {};
};

struct WriteJob {
  std::FILE* file = nullptr;
  const IndexedImage* image = nullptr;
  std::vector<png_bytep>* rows = nullptr;
  std::vector<png_color>* colours = nullptr;
  std::vector<png_byte>* alphas = nullptr;
  char message[200] = {};
};

template <class Job>
void OnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<Job*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

bool ReadRows(ReadJob& job) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError<ReadJob>, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, job.file);
  png_read_info(png, info);
  const png_uint_32 width_px = png_get_image_width(png, info);
  const png_uint_32 height_px = png_get_image_height(png, info);
  job.out->width_px = width_px;
  job.out->height_px = height_px;
  // Refuse a picture the screen cannot hold before reserving memory for its pixels.
  if (width_px > job.max_width_px || height_px > job.max_height_px) {
    job.too_large = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_uint_32 per_unit_x = 0, per_unit_y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &per_unit_x, &per_unit_y, &unit) != 0) {
    job.out->pixel_aspect_x = per_unit_x;
    job.out->pixel_aspect_y = per_unit_y;
  }
  const int colour_type = png_get_color_type(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp table = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &table, &count) != 0) {
      job.out->colour_table.emplace();
      for (int i = 0; i < count; ++i) {
        job.out->colour_table->push_back({table[i].red, table[i].green, table[i].blue});
      }
    }
    png_set_palette_to_rgb(png);
  }
  if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if (bit_depth == 16) png_set_scale_16(png);
  if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // does nothing where alpha is already there
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t{width_px} * 4) png_error(png, "unexpected row layout");
  job.out->rgba.resize(size_t{width_px} * height_px * 4);
  job.rows->resize(height_px);
  for (png_uint_32 y = 0; y < height_px; ++y) {
    (*job.rows)[y] = job.out->rgba.data() + size_t{y} * width_px * 4;
  }
  png_read_image(png, job.rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

int BitDepthFor(size_t colour_count) {
  if (colour_count <= 2) return 1;
  if (colour_count <= 4) return 2;
  return 4;
}

bool WriteRows(WriteJob& job) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnError<WriteJob>, OnWarning);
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
  const IndexedImage& image = *job.image;
  png_init_io(png, job.file);
  png_set_IHDR(png, info, image.width_px, image.height_px, BitDepthFor(image.colours.size()),
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, job.colours->data(), static_cast<int>(job.colours->size()));
  if (!job.alphas->empty()) {
    png_set_tRNS(png, info, job.alphas->data(), static_cast<int>(job.alphas->size()), nullptr);
  }
  if (image.pixel_aspect_x != 0 && image.pixel_aspect_y != 0) {
    png_set_pHYs(png, info, image.pixel_aspect_x, image.pixel_aspect_y, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  png_set_packing(png);  // one index a byte in our rows; libpng packs them to the bit depth
  png_write_image(png, job.rows->data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

RgbaPixels ReadRgbaPng(const std::filesystem::path& png, uint32_t max_width_px,
                       uint32_t max_height_px) {
  RgbaPixels pixels;
  std::vector<png_bytep> rows;
  ReadJob job;
  job.max_width_px = max_width_px;
  job.max_height_px = max_height_px;
  job.out = &pixels;
  job.rows = &rows;
  job.file = std::fopen(png.c_str(), "rb");
  if (job.file == nullptr) throw ToolError(CannotOpen(png));
  png_byte signature[8] = {};
  const bool is_png = std::fread(signature, 1, sizeof signature, job.file) == sizeof signature &&
                      png_sig_cmp(signature, 0, sizeof signature) == 0;
  bool read = false;
  if (is_png) {
    std::rewind(job.file);
    read = ReadRows(job);
  }
  std::fclose(job.file);
  if (!is_png) throw ToolError(png.string() + ": not a PNG file");
  if (job.too_large) {
    const bool too_wide = pixels.width_px > max_width_px;
    throw ToolError(png.string() + ": " +
                    std::to_string(too_wide ? pixels.width_px : pixels.height_px) +
                    (too_wide ? " pixels wide, the screen has " : " pixels high, the screen has ") +
                    std::to_string(too_wide ? max_width_px : max_height_px));
  }
  if (!read) throw ToolError(png.string() + ": cannot be read as PNG (" + job.message + ")");
  return pixels;
}

void WriteIndexedPng(const std::filesystem::path& png, const IndexedImage& image) {
  std::vector<png_color> colours;
  for (const platform::Rgb& colour : image.colours)
    colours.push_back({colour.r, colour.g, colour.b});
  std::vector<png_byte> alphas;
  if (image.transparent_index) {
    alphas.assign(size_t{*image.transparent_index} + 1, 0xFF);
    alphas.back() = 0;
  }
  // libpng's row pointers are not const, but writing only reads through them.
  std::vector<png_bytep> rows(image.height_px);
  for (uint32_t y = 0; y < image.height_px; ++y) {
    rows[y] = const_cast<png_bytep>(image.indices.data() + size_t{y} * image.width_px);
  }
  WriteJob job;
  job.image = &image;
  job.rows = &rows;
  job.colours = &colours;
  job.alphas = &alphas;
  job.file = std::fopen(png.c_str(), "wb");
  if (job.file == nullptr) throw ToolError(png.string() + ": cannot be written");
  const bool written = WriteRows(job);
  const bool closed = std::fclose(job.file) == 0;
  if (!written || !closed) {
    throw ToolError(png.string() + ": cannot be written" +
                    (job.message[0] != '\0' ? std::string(" (") + job.message + ")" : ""));
  }
}

}  // namespace lectern::tools
