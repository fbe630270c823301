#include "pictures/img_file.h"

#include <algorithm>

namespace lectern::pictures {

size_t UnpackImage(std::span<const uint8_t> packed, std::span<uint8_t> dest) {
  const std::span<const uint8_t> input = packed.first(std::min(packed.size(), kPictureBufferBytes));
  size_t in = 0;
  size_t out = 0;
  while (in < input.size() && out < dest.size()) {
    const uint8_t header = input[in++];
    if (header < 0x80) {
      const size_t wanted = size_t{header} + 1;
      const size_t count = std::min({wanted, input.size() - in, dest.size() - out});
      std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(in), count,
                  dest.begin() + static_cast<std::ptrdiff_t>(out));
      in += wanted;  // past the end when the packet was cut; the loop then ends
      out += count;
      continue;
    }
    if (in == input.size()) break;  // a run header with its byte cut off
    const uint8_t value = input[in++];
    const size_t wanted = header == 0x80 ? 129 : 257 - size_t{header};
    const size_t count = std::min(wanted, dest.size() - out);
    std::fill_n(dest.begin() + static_cast<std::ptrdiff_t>(out), count, value);
    out += count;
  }
  return out;
}

}  // namespace lectern::pictures
