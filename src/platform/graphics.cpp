#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/errors.h"

namespace lectern::platform {

namespace {

// Coordinates are widened before any arithmetic so that sums of a viewport origin and an extreme
// argument can neither overflow nor wrap back onto the screen.
using Wide = int64_t;

// An inclusive rectangle in screen pixels; empty when x1 > x2 or y1 > y2.
struct Rect {
  Wide x1, y1, x2, y2;
  bool empty() const { return x1 > x2 || y1 > y2; }
};

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// Floor division and its remainder for bit positions that may lie left of the row start.
Wide FloorDiv8(Wide v) {
  return v >= 0 ? v / 8 : -((-v + 7) / 8);
}
int FloorMod8(Wide v) {
  return static_cast<int>(v - FloorDiv8(v) * 8);
}

// Byte `index` of a row, or 0 for a position outside it.
uint8_t ByteAt(const uint8_t* row, Wide row_bytes, Wide index) {
  return index >= 0 && index < row_bytes ? row[index] : 0;
}

// The 8 bits of a row that start at bit position `bit` (bit 0 being the top bit of byte 0);
// bits outside the row read as 0.
uint8_t BitsAt(const uint8_t* row, Wide row_bytes, Wide bit) {
  const Wide s = FloorDiv8(bit);
  const int r = FloorMod8(bit);
  if (r == 0) return ByteAt(row, row_bytes, s);
  return static_cast<uint8_t>((ByteAt(row, row_bytes, s) << r) |
                              (ByteAt(row, row_bytes, s + 1) >> (8 - r)));
}

// The bits of one frame-buffer byte that belong to bit positions first_bit..last_bit of the row.
uint8_t BitMask(Wide byte_index, Wide first_bit, Wide last_bit) {
  const Wide lo = std::max<Wide>(first_bit - byte_index * 8, 0);
  const Wide hi = std::min<Wide>(last_bit - byte_index * 8, 7);
  if (lo > hi) return 0;
  const int count = static_cast<int>(hi - lo + 1);
  return static_cast<uint8_t>(((0xFF00 >> count) & 0xFF) >> lo);
}

uint16_t ReadWord(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

uint8_t Combine(PutOp op, uint8_t screen, uint8_t source) {
  switch (op) {
    case PutOp::Xor:
      return screen ^ source;
    case PutOp::Or:
      return screen | source;
    case PutOp::And:
      return screen & source;
    case PutOp::Not:
      return static_cast<uint8_t>(~source);
    case PutOp::Copy:
      break;
  }
  return source;
}

// Draws one bitmap row onto one frame-buffer row. The operation is a template argument so that
// the inner loop has no branch on it; the bytes at both ends are masked so that only the pixels in
// first_bit..last_bit (screen bit positions) change.
template <PutOp kOp>
void PutRow(uint8_t* screen_row, const uint8_t* source_row, Wide source_bytes, Wide origin_bit,
            Wide first_bit, Wide last_bit) {
  const Wide first_byte = first_bit / 8;
  const Wide last_byte = last_bit / 8;
  // Screen bit b shows source bit b - origin_bit, so every screen byte takes the same shift.
  const Wide source_start = first_byte * 8 - origin_bit;
  const Wide s = FloorDiv8(source_start) - first_byte;  // source byte of screen byte c is s + c
  const int r = FloorMod8(source_start);
  const auto put = [&](Wide c, uint8_t source, uint8_t mask) {
    uint8_t& d = screen_row[c];
    d = static_cast<uint8_t>((d & ~mask) | (Combine(kOp, d, source) & mask));
  };
  const auto checked = [&](Wide c) {
    return r == 0 ? ByteAt(source_row, source_bytes, s + c)
                  : static_cast<uint8_t>((ByteAt(source_row, source_bytes, s + c) << r) |
                                         (ByteAt(source_row, source_bytes, s + c + 1) >> (8 - r)));
  };

  put(first_byte, checked(first_byte), BitMask(first_byte, first_bit, last_bit));
  if (last_byte == first_byte) return;
  // The inner bytes are drawn whole. Each lies wholly inside the picture, so its source bytes lie
  // inside the row and the loop reads them without a test; the range is still bounded by the row
  // so that no read can leave it whatever the arguments.
  const Wide inner_first = first_byte + 1, inner_last = last_byte - 1;
  const Wide safe_first = std::max(inner_first, -s);
  const Wide safe_last = std::min(inner_last, source_bytes - 1 - (r == 0 ? 0 : 1) - s);
  Wide c = inner_first;
  for (; c < safe_first && c <= inner_last; ++c) put(c, checked(c), 0xFF);
  if (r == 0) {
    for (; c <= safe_last; ++c) put(c, source_row[s + c], 0xFF);
  } else {
    for (; c <= safe_last; ++c) {
      put(c, static_cast<uint8_t>((source_row[s + c] << r) | (source_row[s + c + 1] >> (8 - r))),
          0xFF);
    }
  }
  for (; c <= inner_last; ++c) put(c, checked(c), 0xFF);
  put(last_byte, checked(last_byte), BitMask(last_byte, first_bit, last_bit));
}

using PutRowFn = void (*)(uint8_t*, const uint8_t*, Wide, Wide, Wide, Wide);

PutRowFn PutRowFor(uint8_t op) {
  switch (op) {
    case 1:
      return PutRow<PutOp::Xor>;
    case 2:
      return PutRow<PutOp::Or>;
    case 3:
      return PutRow<PutOp::And>;
    case 4:
      return PutRow<PutOp::Not>;
    default:
      return PutRow<PutOp::Copy>;
  }
}

// Fills a rectangle of the frame buffer (already clipped to the screen) with one pixel value,
// whole bytes at a time.
void FillArea(std::span<uint8_t, kFrameBufferBytes> frame, int bpp, const Rect& area, int value) {
  if (area.empty()) return;
  uint8_t pattern = 0;
  for (int i = 0; i < 8; i += bpp) pattern = static_cast<uint8_t>((pattern << bpp) | value);
  const Wide first_bit = area.x1 * bpp;
  const Wide last_bit = (area.x2 + 1) * bpp - 1;
  for (Wide y = area.y1; y <= area.y2; ++y) {
    uint8_t* row = &frame[static_cast<size_t>(y) * kRowBytes];
    for (Wide c = first_bit / 8; c <= last_bit / 8; ++c) {
      const uint8_t mask = BitMask(c, first_bit, last_bit);
      row[c] = static_cast<uint8_t>((row[c] & ~mask) | (pattern & mask));
    }
  }
}

}  // namespace

bool IsCgaMode(int mode) {
  return mode >= 0 && mode <= 4;
}

void Graphics::InitGraph(int mode) {
  SetGraphMode(mode);
  initialised_ = true;
}

void Graphics::SetGraphMode(int mode) {
  if (!IsCgaMode(mode)) {
    throw FatalError("", "graphics mode " + std::to_string(mode) +
                             " is not available (the CGA driver has modes 0 to 4)");
  }
  // A switch before InitGraph sets the mode up just the same; the screen is only shown once
  // InitGraph has run.
  mode_ = mode;
  frame_.fill(0);
  viewport_ = {0, 0, GetMaxX(), GetMaxY(), false};
  background_colour_ = 0;
  fill_pattern_ = 1;
  fill_colour_ = MaxColour();
  x_ = 0;
  y_ = 0;
}

void Graphics::CloseGraph() {
  initialised_ = false;
}

uint16_t Graphics::ImageSize(int x1, int y1, int x2, int y2) const {
  const Wide w = std::abs(Wide{x2} - x1) + 1;
  const Wide h = std::abs(Wide{y2} - y1) + 1;
  const Wide ppb = PixelsPerByte();
  const Wide size = 4 + h * ((w + ppb - 1) / ppb);
  // The size is a 16-bit count; a rectangle too large for it reports the largest count, which is
  // still a safe bound because GetImage never writes past the buffer it is given.
  return static_cast<uint16_t>(std::min<Wide>(size, 0xFFFF));
}

void Graphics::GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> bitmap) const {
  const Wide left = std::min(x1, x2), right = std::max(x1, x2);
  const Wide top = std::min(y1, y2), bottom = std::max(y1, y2);
  const Wide w = right - left + 1;
  const Wide h = bottom - top + 1;
  const int bpp = BitsPerPixel();
  const Wide ppb = PixelsPerByte();
  const Wide row_bytes = (w + ppb - 1) / ppb;

  const uint16_t header[2] = {static_cast<uint16_t>(w - 1), static_cast<uint16_t>(h - 1)};
  for (size_t i = 0; i < 4 && i < bitmap.size(); ++i) {
    bitmap[i] = static_cast<uint8_t>(header[i / 2] >> (8 * (i % 2)));
  }
  if (bitmap.size() <= 4) return;

  const Wide screen_x = viewport_.x1 + left;
  const Wide screen_y = viewport_.y1 + top;
  const Wide origin_bit = screen_x * bpp;
  // The unused bits after the last pixel of each row are written as 0.
  const Wide tail_bits = w * bpp - (row_bytes - 1) * 8;
  const uint8_t last_mask = static_cast<uint8_t>((0xFF00 >> tail_bits) & 0xFF);
  size_t out = 4;
  for (Wide r = 0; r < h && out < bitmap.size(); ++r) {
    const Wide y = screen_y + r;
    const bool on_screen = y >= 0 && y < kScreenRows;
    const uint8_t* row = on_screen ? &frame_[static_cast<size_t>(y) * kRowBytes] : nullptr;
    for (Wide j = 0; j < row_bytes && out < bitmap.size(); ++j) {
      uint8_t value = on_screen ? BitsAt(row, kRowBytes, origin_bit + j * 8) : 0;
      if (j == row_bytes - 1) value &= last_mask;
      bitmap[out++] = value;
    }
  }
}

void Graphics::PutImage(int x, int y, std::span<const uint8_t> bitmap, uint8_t op) {
  if (bitmap.size() < 4) return;
  const Wide w = Wide{ReadWord(bitmap, 0)} + 1;
  const Wide h = Wide{ReadWord(bitmap, 2)} + 1;
  const int bpp = BitsPerPixel();
  const Wide ppb = PixelsPerByte();
  const Wide row_bytes = (w + ppb - 1) / ppb;
  // Only rows that lie wholly inside the buffer are drawn, whatever the header claims.
  const Wide rows = std::min<Wide>(h, static_cast<Wide>(bitmap.size() - 4) / row_bytes);

  const Wide screen_x = viewport_.x1 + Wide{x};
  const Wide screen_y = viewport_.y1 + Wide{y};
  Rect area = Intersect({screen_x, screen_y, screen_x + w - 1, screen_y + rows - 1},
                        {0, 0, GetMaxX(), GetMaxY()});
  if (viewport_.clip) {
    area = Intersect(area, {viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2});
  }
  if (area.empty()) return;

  const PutRowFn put_row = PutRowFor(op);
  const Wide origin_bit = screen_x * bpp;
  const Wide first_bit = area.x1 * bpp;
  const Wide last_bit = (area.x2 + 1) * bpp - 1;
  for (Wide sy = area.y1; sy <= area.y2; ++sy) {
    const uint8_t* source = &bitmap[static_cast<size_t>(4 + (sy - screen_y) * row_bytes)];
    put_row(&frame_[static_cast<size_t>(sy) * kRowBytes], source, row_bytes, origin_bit, first_bit,
            last_bit);
  }
}

void Graphics::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 > GetMaxX() || y2 > GetMaxY() || x1 > x2 || y1 > y2) return;
  viewport_ = {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
               static_cast<int16_t>(y2), clip};
}

void Graphics::ClearViewPort() {
  // The whole viewport is cleared whether or not clipping is on.
  FillArea(frame_, BitsPerPixel(),
           Intersect({viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2},
                     {0, 0, GetMaxX(), GetMaxY()}),
           0);
  x_ = 0;
  y_ = 0;
}

void Graphics::ClearDevice() {
  frame_.fill(0);
  // Only the rectangle goes back to the whole screen; the clip flag stays as the caller set it.
  viewport_.x1 = 0;
  viewport_.y1 = 0;
  viewport_.x2 = GetMaxX();
  viewport_.y2 = GetMaxY();
  x_ = 0;
  y_ = 0;
}

void Graphics::SetFillStyle(int pattern, int colour) {
  fill_pattern_ = pattern;
  fill_colour_ = colour;
}

void Graphics::Bar(int x1, int y1, int x2, int y2) {
  const Wide ox = viewport_.x1, oy = viewport_.y1;
  Rect area = Intersect(
      {ox + std::min(x1, x2), oy + std::min(y1, y2), ox + std::max(x1, x2), oy + std::max(y1, y2)},
      {0, 0, GetMaxX(), GetMaxY()});
  if (viewport_.clip) {
    area = Intersect(area, {viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2});
  }
  const int value = fill_pattern_ == 0 ? 0 : (fill_colour_ & MaxColour());
  FillArea(frame_, BitsPerPixel(), area, value);
}

void Graphics::PutPixel(int x, int y, int colour) {
  const Wide sx = viewport_.x1 + Wide{x};
  const Wide sy = viewport_.y1 + Wide{y};
  if (viewport_.clip &&
      (sx < viewport_.x1 || sx > viewport_.x2 || sy < viewport_.y1 || sy > viewport_.y2)) {
    return;
  }
  if (sx < 0 || sx > GetMaxX() || sy < 0 || sy > GetMaxY()) return;
  SetScreenPixel(static_cast<int>(sx), static_cast<int>(sy), colour);
}

int Graphics::GetPixel(int x, int y) const {
  if (x < 0 || x > GetMaxX() || y < 0 || y > GetMaxY()) return 0;
  const int bpp = BitsPerPixel();
  const int bit = x * bpp;
  const int shift = 8 - bpp - bit % 8;
  return (frame_[static_cast<size_t>(y) * kRowBytes + bit / 8] >> shift) & MaxColour();
}

void Graphics::ScrollUp(int rows) {
  if (rows <= 0) return;
  const int kept = std::max(kScreenRows - rows, 0);
  const size_t kept_bytes = static_cast<size_t>(kept) * kRowBytes;
  std::memmove(frame_.data(), frame_.data() + (kFrameBufferBytes - kept_bytes), kept_bytes);
  std::fill(frame_.begin() + static_cast<std::ptrdiff_t>(kept_bytes), frame_.end(), uint8_t{0});
}

void Graphics::SetScreenPixel(int x, int y, int value) {
  if (x < 0 || x > GetMaxX() || y < 0 || y > GetMaxY()) return;
  const int bpp = BitsPerPixel();
  const int bit = x * bpp;
  const int shift = 8 - bpp - bit % 8;
  uint8_t& byte = frame_[static_cast<size_t>(y) * kRowBytes + bit / 8];
  const int mask = MaxColour() << shift;
  byte = static_cast<uint8_t>((byte & ~mask) | (((value & MaxColour()) << shift) & mask));
}

}  // namespace lectern::platform
