#include "pictures/img_file.h"

#include <algorithm>
#include <cstring>

#include "store/record_bytes.h"
#include "store/record_writer.h"

namespace lectern::pictures {

namespace {

// Packets are short (a literal holds at most 128 bytes, a run 129), and for copies that short a
// few fixed-size moves, the last of them overlapping the one before, beat both a call and the
// string instructions a compiler picks for a length it knows to be small. Each writes exactly
// `count` bytes, 1 to 129 of them.
inline void CopyPacket(uint8_t* dest, const uint8_t* src, size_t count) {
  if (count >= 32) {
    for (size_t i = 0; i + 32 < count; i += 32) std::memcpy(dest + i, src + i, 32);
    std::memcpy(dest + count - 32, src + count - 32, 32);
  } else if (count >= 16) {
    std::memcpy(dest, src, 16);
    std::memcpy(dest + count - 16, src + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(dest, src, 8);
    std::memcpy(dest + count - 8, src + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(dest, src, 4);
    std::memcpy(dest + count - 4, src + count - 4, 4);
  } else {
    dest[0] = src[0];
    dest[count / 2] = src[count / 2];
    dest[count - 1] = src[count - 1];
  }
}

inline void FillPacket(uint8_t* dest, uint8_t value, size_t count) {
  uint8_t pattern[32];
  std::memset(pattern, value, sizeof pattern);
  if (count >= 32) {
    for (size_t i = 0; i + 32 < count; i += 32) std::memcpy(dest + i, pattern, 32);
    std::memcpy(dest + count - 32, pattern, 32);
  } else {
    CopyPacket(dest, pattern, count);
  }
}

}  // namespace

size_t BitmapRowBytes(uint16_t width_px, int bits_per_pixel) {
  const size_t pixels_per_byte = static_cast<size_t>(8 / bits_per_pixel);
  return (width_px + pixels_per_byte - 1) / pixels_per_byte;
}

std::vector<uint8_t> PictureBitmap(uint16_t width_px, uint16_t height_px,
                                   std::span<const uint8_t> rows) {
  std::vector<uint8_t> bitmap(kBitmapHeaderBytes + rows.size());
  store::WriteUint16(bitmap, 0, static_cast<uint16_t>(width_px - 1));
  store::WriteUint16(bitmap, 2, static_cast<uint16_t>(height_px - 1));
  std::ranges::copy(rows, bitmap.begin() + static_cast<std::ptrdiff_t>(kBitmapHeaderBytes));
  return bitmap;
}

size_t UnpackImage(std::span<const uint8_t> packed, std::span<uint8_t> dest) {
  const std::span<const uint8_t> input = packed.first(std::min(packed.size(), kPictureBufferBytes));
  size_t in = 0;
  size_t out = 0;
  while (in < input.size() && out < dest.size()) {
    const uint8_t header = input[in++];
    if (header < 0x80) {
      const size_t wanted = size_t{header} + 1;
      if (wanted <= input.size() - in && wanted <= dest.size() - out) {
        CopyPacket(dest.data() + out, input.data() + in, wanted);
        in += wanted;
        out += wanted;
        continue;
      }
      const size_t count = std::min({wanted, input.size() - in, dest.size() - out});
      if (count > 0) CopyPacket(dest.data() + out, input.data() + in, count);
      in += wanted;  // past the end when the packet was cut; the loop then ends
      out += count;
      continue;
    }
    if (in == input.size()) break;  // a run header with its byte cut off
    const uint8_t value = input[in++];
    const size_t wanted = header == 0x80 ? 129 : 257 - size_t{header};
    const size_t count = std::min(wanted, dest.size() - out);  // at least 1, as out < dest.size()
    FillPacket(dest.data() + out, value, count);
    out += count;
  }
  return out;
}

std::vector<uint8_t> PackImage(std::span<const uint8_t> bitmap) {
  constexpr size_t kMaxLiteral = 128;
  constexpr size_t kMaxRun = 129;
  std::vector<uint8_t> packed;
  std::vector<uint8_t> literal;
  const auto flush_literal = [&] {
    if (literal.empty()) return;
    packed.push_back(static_cast<uint8_t>(literal.size() - 1));
    packed.insert(packed.end(), literal.begin(), literal.end());
    literal.clear();
  };
  size_t i = 0;
  while (i < bitmap.size()) {
    size_t run = 1;
    while (i + run < bitmap.size() && bitmap[i + run] == bitmap[i]) ++run;
    if (run < 3) {
      // Runs of one or two bytes cost no more inside a literal packet than as a run of their own.
      literal.push_back(bitmap[i++]);
      if (literal.size() == kMaxLiteral) flush_literal();
      continue;
    }
    flush_literal();
    // What a run packet leaves over (one or two bytes) goes round again, into a literal.
    while (run >= 3) {
      const size_t chunk = std::min(run, kMaxRun);
      // 0x80 repeats 129 times, 0x81 to 0xFF repeat 257 - b times.
      packed.push_back(chunk == kMaxRun ? uint8_t{0x80} : static_cast<uint8_t>(257 - chunk));
      packed.push_back(bitmap[i]);
      i += chunk;
      run -= chunk;
    }
  }
  flush_literal();
  return packed;
}

void WriteIMGFile(const std::filesystem::path& path, std::span<const uint8_t> bitmap) {
  store::WriteBytesFile(path, PackImage(bitmap));
}

}  // namespace lectern::pictures
