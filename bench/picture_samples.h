// Bitmaps to unpack, of any size, in the three shapes that make the unpacker's work differ:
// noise (nothing but literal packets), a drawing (runs of a colour between short stretches of
// detail, as line art and filled shapes pack) and a flat picture (one colour: the longest runs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lectern::bench {

enum class PictureShape : int64_t { Noise = 0, Drawing = 1, Flat = 2 };

class NoiseSource {
 public:
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // A byte other than `unlike`, so that neighbours never join into a longer run than was meant.
  uint8_t ByteUnlike(uint8_t unlike) {
    const auto b = static_cast<uint8_t>(Next() >> 8);
    return b == unlike ? static_cast<uint8_t>(b + 1) : b;
  }

 private:
  uint32_t state_ = 2463534242u;
};

// A drawing's runs are 3 to 128 bytes long, never more, so that its packed form has no run of
// 129 (the one header our format reads differently from the usual run-length code).
inline std::vector<uint8_t> SamplePicture(PictureShape shape, size_t size_bytes) {
  std::vector<uint8_t> bitmap;
  bitmap.reserve(size_bytes);
  NoiseSource noise;
  uint8_t last = 0;
  const auto push = [&](uint8_t b) {
    if (bitmap.size() < size_bytes) bitmap.push_back(b);
    last = b;
  };
  while (bitmap.size() < size_bytes) {
    switch (shape) {
      case PictureShape::Noise:
        push(static_cast<uint8_t>(noise.Next() >> 8));
        break;
      case PictureShape::Flat:
        push(0x55);
        break;
      case PictureShape::Drawing: {
        const uint8_t colour = noise.ByteUnlike(last);
        const size_t run = 3 + noise.Next() % 126;
        for (size_t i = 0; i < run; ++i) push(colour);
        const size_t detail = 1 + noise.Next() % 24;
        for (size_t i = 0; i < detail; ++i) push(noise.ByteUnlike(last));
        break;
      }
    }
  }
  return bitmap;
}

// Bytes that start `offset` bytes past a page boundary. How far apart the source and destination
// of the copies are, modulo a page, changes their speed by half (loads that seem to alias
// recent stores wait for them); placing both buffers the same way makes the figures repeatable
// and lets two decoders be compared on equal terms.
class PlacedBytes {
 public:
  static constexpr size_t kPageBytes = 4096;
  PlacedBytes(size_t size_bytes, size_t offset)
      : storage_(size_bytes + offset + kPageBytes),
        data_(storage_.data() +
              (kPageBytes - reinterpret_cast<uintptr_t>(storage_.data()) % kPageBytes) %
                  kPageBytes +
              offset % kPageBytes),
        size_(size_bytes) {}
  uint8_t* data() { return data_; }
  std::span<uint8_t> span() { return {data_, size_}; }

 private:
  std::vector<uint8_t> storage_;
  uint8_t* data_;
  size_t size_;
};

inline const char* ShapeLabel(PictureShape shape) {
  switch (shape) {
    case PictureShape::Noise:
      return "noise";
    case PictureShape::Drawing:
      return "drawing";
    case PictureShape::Flat:
      return "flat";
  }
  return "";
}

}  // namespace lectern::bench
