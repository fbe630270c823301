// The picture library reader: entries parsed, each looked up by name and unpacked, and a library
// that parses is written back by the record writer byte for byte.
#include <vector>

#include "pictures/image_library.h"
#include "pictures/img_file.h"
#include "platform/errors.h"
#include "store/record_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  try {
    const auto library = pictures::ParseImageLibrary({data, size}, "FUZZ.ILB");
    std::vector<uint8_t> picture(pictures::kPictureBufferBytes);
    for (const auto& entry : library) {
      if (pictures::FindILBEntry(library, entry.Name) == nullptr) __builtin_trap();
      pictures::UnpackImage(entry.Packed, picture);
    }
    const std::vector<uint8_t> rebuilt = pictures::BuildLibrary(library);
    if (!std::equal(rebuilt.begin(), rebuilt.end(), data, data + size)) __builtin_trap();
  } catch (const platform::FatalError&) {
  }
  return 0;
}
