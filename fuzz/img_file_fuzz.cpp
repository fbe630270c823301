// The run-length reader of IMG files and library entries.
#include <vector>

#include "pictures/img_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> picture(lectern::pictures::kPictureBufferBytes);
  lectern::pictures::UnpackImage({data, size}, picture);
  return 0;
}
