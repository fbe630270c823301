/*
 * Reads a PNG of whatever colour type into 8-bit RGBA rows, and writes indexed images through the
 * platform's PNG writer. ReadRgbaPng opens the file, checks its signature and owns the buffers;
 * ReadRows does the libpng work on them through a ReadJob and reports success as a bool. Failures
 * become ToolErrors only after ReadRows has returned and the file is closed, so no exception is
 * thrown while libpng's structures are open for a reported error.
 */
#include "tools/pictures/indexed_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/png_errors.h"
#include "platform/png_file.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// libpng reports errors by longjmp. ReadRows keeps only plain values in its own frame; everything
// with a destructor lives in this struct, owned by the caller, so no C++ object is skipped when an
// error unwinds.
struct ReadJob {
  // Opened and closed by ReadRgbaPng; ReadRows only reads from it.
  std::FILE* file = nullptr;
  uint32_t max_width_px = 0, max_height_px = 0;
  RgbaPixels* out = nullptr;
  std::vector<png_bytep>* rows = nullptr;
  bool too_large = false;
  platform::PngErrorMessage message;
};

bool ReadRows(ReadJob& job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.message,
                                           platform::KeepPngError, platform::IgnorePngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // An error in a later libpng call comes back here with a nonzero value. png and info are set
  // before this point and not changed after it, so they still hold their values and can be
  // released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, job.file);
  png_read_info(png, info);
  const png_uint_32 width_px = png_get_image_width(png, info);
  const png_uint_32 height_px = png_get_image_height(png, info);
  // Stored before the size check, because the caller's message for a picture that is too large
  // quotes these numbers.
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
  // The palette is copied out before the pixels are turned into RGB, so the caller gets both.
  // colour_table stays unset for other colour types.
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
  // From here every layout is brought to four 8-bit channels. A 4-bit grey of 15 is widened to
  // 255, repeated for red, green and blue, and given alpha 255. The choices use the colour type
  // and depth of the file, read before png_read_update_info changes them.
  if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if (bit_depth == 16) png_set_scale_16(png);
  if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // does nothing where alpha is already there
  // Like the conversions above, this has to come before png_read_update_info, which settles the
  // row layout.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // A picture 320 pixels wide must give rows of 1280 bytes. The row pointers below are spaced by
  // that amount, so longer rows would run over into the next and past the end of the buffer.
  if (png_get_rowbytes(png, info) != size_t{width_px} * 4) png_error(png, "unexpected row layout");
  // The buffer gets its full size before the row pointers are taken; resizing it afterwards could
  // move it and leave them dangling.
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
  // A file shorter than the signature also counts as no PNG.
  const bool is_png = std::fread(signature, 1, sizeof signature, job.file) == sizeof signature &&
                      png_sig_cmp(signature, 0, sizeof signature) == 0;
  bool read = false;
  if (is_png) {
    // libpng reads the signature itself, as ReadRows does not tell it that any bytes were
    // consumed, so reading starts again at the beginning.
    std::rewind(job.file);
    read = ReadRows(job);
  }
  // Closed before any of the throws below, so each of them leaves no open file behind.
  std::fclose(job.file);
  if (!is_png) throw ToolError(png.string() + ": not a PNG file");
  if (job.too_large) {
    // Width is reported first when both are too large: 800 by 600 against a limit of 640 by 350
    // gives "800 pixels wide, the screen has 640".
    const bool too_wide = pixels.width_px > max_width_px;
    throw ToolError(png.string() + ": " +
                    std::to_string(too_wide ? pixels.width_px : pixels.height_px) +
                    (too_wide ? " pixels wide, the screen has " : " pixels high, the screen has ") +
                    std::to_string(too_wide ? max_width_px : max_height_px));
  }
  if (!read) throw ToolError(png.string() + ": cannot be read as PNG (" + job.message.text + ")");
  return pixels;
}

void WriteIndexedPng(const std::filesystem::path& png, const IndexedImage& image) {
  const std::optional<std::string> error =
      platform::WritePngFile(png, {.width_px = image.width_px,
                                   .height_px = image.height_px,
                                   .pixels = image.indices,
                                   .colour_table = image.colours,
                                   .transparent_index = image.transparent_index,
                                   .pixel_aspect_x = image.pixel_aspect_x,
                                   .pixel_aspect_y = image.pixel_aspect_y});
  // An empty message still means failure, just without a reason to quote; only an unset optional
  // means the file was written.
  if (error) {
    throw ToolError(png.string() + ": cannot be written" +
                    (error->empty() ? std::string() : " (" + *error + ")"));
  }
}

}  // namespace lectern::tools
