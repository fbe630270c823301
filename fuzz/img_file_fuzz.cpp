// The run-length reader of IMG files and library entries: any bytes unpack without reaching past
// the picture buffer, and any bitmap that fits the buffer comes back whole from the writer's
// packer through the reader.
#include <algorithm>
#include <vector>

#include "pictures/img_file.h"
#include "store/record_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  std::vector<uint8_t> picture(pictures::kPictureBufferBytes);
  pictures::UnpackImage({data, size}, picture);

  const std::span<const uint8_t> bitmap(data, std::min(size, pictures::kPictureBufferBytes));
  const std::vector<uint8_t> packed = pictures::PackImage(bitmap);
  if (packed.size() > pictures::kPictureBufferBytes) return 0;
  std::vector<uint8_t> unpacked(pictures::kPictureBufferBytes);
  const size_t written = pictures::UnpackImage(packed, unpacked);
  if (written != bitmap.size() || !std::equal(bitmap.begin(), bitmap.end(), unpacked.begin())) {
    __builtin_trap();
  }
  return 0;
}
