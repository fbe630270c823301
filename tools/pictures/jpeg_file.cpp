/*
 * Recognises a JPEG by its first bytes and decodes it through libjpeg into rows of RGBA.
 * ReadRgbaJpeg opens and closes the file, owns the pixels and turns failures into ToolError;
 * Decode makes the libjpeg calls in the order the library needs and reports success as a bool. The
 * two share a DecodeJob, which carries the file and limits in and the size, pixels, error text and
 * too-large flag out.
 */
#include "tools/pictures/jpeg_file.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <vector>

#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// libjpeg reports errors through a callback that must not return; it jumps back to Decode. As
// with the PNG reader, everything with a destructor lives in this struct, owned by the caller.
struct DecodeJob {
  // Must stay the first member: OnError gets a pointer to this and casts it to the whole job.
  jpeg_error_mgr errors{};
  std::jmp_buf back{};
  std::FILE* file = nullptr;
  uint32_t max_width_px = 0, max_height_px = 0;
  RgbaPixels* out = nullptr;
  bool too_large = false;
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* job = reinterpret_cast<DecodeJob*>(info->err);
  (*info->err->format_message)(info, job->message);
  std::longjmp(job->back, 1);
}

// Warnings and trace messages are dropped, so decoding ends early only on an error that reaches
// OnError.
void OnMessage(j_common_ptr, int) {}

bool Decode(DecodeJob& job) {
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&job.errors);
  // Set after jpeg_std_error, which fills the whole struct with its default handlers.
  job.errors.error_exit = OnError;
  job.errors.emit_message = OnMessage;
  // Armed before the first call that can fail, since OnError needs a place to jump to.
  if (setjmp(job.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, job.file);
  jpeg_read_header(&info, TRUE);
  // Stored before the limit check, so that the caller can quote the size in its message.
  job.out->width_px = info.image_width;
  job.out->height_px = info.image_height;
  if (info.image_width > job.max_width_px || info.image_height > job.max_height_px) {
    job.too_large = true;
    jpeg_destroy_decompress(&info);
    return false;
  }
  // A density in either unit, or none (0), gives the pixel's shape; only the ratio matters.
  if (info.X_density != 0 && info.Y_density != 0) {
    job.out->pixel_aspect_x = info.X_density;
    job.out->pixel_aspect_y = info.Y_density;
  }
  // Set between reading the header, which picks a default, and starting, which fixes the
  // conversion; the alpha byte comes out as 0xFF.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t width_px = info.output_width;
  job.out->rgba.resize(width_px * info.output_height * 4);
  while (info.output_scanline < info.output_height) {
    // jpeg_read_scanlines advances output_scanline, which moves the row on: in a picture 100
    // pixels wide, row 2 starts at byte 800.
    JSAMPROW row = job.out->rgba.data() + size_t{info.output_scanline} * width_px * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool LooksLikeJpeg(const std::filesystem::path& file) {
  std::FILE* opened = std::fopen(file.c_str(), "rb");
  if (opened == nullptr) return false;
  unsigned char start[3] = {};
  const bool jpeg = std::fread(start, 1, sizeof start, opened) == sizeof start &&
                    start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
  std::fclose(opened);
  return jpeg;
}

RgbaPixels ReadRgbaJpeg(const std::filesystem::path& jpeg, uint32_t max_width_px,
                        uint32_t max_height_px) {
  if (!LooksLikeJpeg(jpeg)) {
    // Opened again just to tell a file that cannot be opened from one that is not a JPEG.
    std::FILE* opened = std::fopen(jpeg.c_str(), "rb");
    if (opened == nullptr) throw ToolError(CannotOpen(jpeg));
    std::fclose(opened);
    throw ToolError(jpeg.string() + ": not a JPEG file");
  }
  RgbaPixels pixels;
  DecodeJob job;
  job.max_width_px = max_width_px;
  job.max_height_px = max_height_px;
  job.out = &pixels;
  job.file = std::fopen(jpeg.c_str(), "rb");
  if (job.file == nullptr) throw ToolError(CannotOpen(jpeg));
  const bool read = Decode(job);
  std::fclose(job.file);
  // Tested before the general failure, because Decode returns false for both and an oversized
  // picture has no libjpeg message.
  if (job.too_large) {
    throw ToolError(jpeg.string() + ": " + std::to_string(pixels.width_px) + " x " +
                    std::to_string(pixels.height_px) + " pixels, more than the " +
                    std::to_string(max_width_px) + " x " + std::to_string(max_height_px) +
                    " taken");
  }
  if (!read) throw ToolError(jpeg.string() + ": cannot be read as JPEG (" + job.message + ")");
  return pixels;
}

}  // namespace lectern::tools
