#include "platform/picture_scaling.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace lectern::platform {
namespace {

constexpr PixelSize kFourThreeUnit{320, 240};
constexpr PixelSize kSquareUnit{640, 400};
constexpr int kLargestDefaultScale = 4;

// The largest rectangle of the given shape that fits into `area`, centred in it. The shape is
// given by the size of its smallest whole form (4:3 as 320 x 240, say).
PixelRect FitShape(PixelSize shape, PixelSize area) {
  PixelRect rect;
  // Compare area.w / area.h with shape.w / shape.h without dividing.
  if (int64_t{area.width_px} * shape.height_px <= int64_t{area.height_px} * shape.width_px) {
    rect.width_px = area.width_px;
    rect.height_px = static_cast<int>(int64_t{area.width_px} * shape.height_px / shape.width_px);
  } else {
    rect.height_px = area.height_px;
    rect.width_px = static_cast<int>(int64_t{area.height_px} * shape.width_px / shape.height_px);
  }
  rect.width_px = std::max(rect.width_px, 1);
  rect.height_px = std::max(rect.height_px, 1);
  rect.x_px = (area.width_px - rect.width_px) / 2;
  rect.y_px = (area.height_px - rect.height_px) / 2;
  return rect;
}

PixelRect Centred(PixelSize size, PixelSize area) {
  return {(area.width_px - size.width_px) / 2, (area.height_px - size.height_px) / 2, size.width_px,
          size.height_px};
}

}  // namespace

Placement PlacePicture(Aspect aspect, PixelSize screen, PixelSize drawable) {
  Placement placement;
  if (screen.width_px <= 0 || screen.height_px <= 0) return placement;
  drawable.width_px = std::max(drawable.width_px, 1);
  drawable.height_px = std::max(drawable.height_px, 1);
  if (aspect == Aspect::FourThree) {
    placement.destination = FitShape({4, 3}, drawable);
    // A window smaller than the screen itself gets no enlargement; the filter then shrinks.
    placement.scale_x = std::max(1, placement.destination.width_px / screen.width_px);
    placement.scale_y = std::max(1, placement.destination.height_px / screen.height_px);
    return placement;
  }
  const int units = std::min(drawable.width_px / kSquareUnit.width_px,
                             drawable.height_px / kSquareUnit.height_px);
  // The unit picture is 640 x 400; each emulated pixel covers a whole number of its pixels.
  const int unit_x = std::max(1, kSquareUnit.width_px / screen.width_px);
  const int unit_y = std::max(1, kSquareUnit.height_px / screen.height_px);
  if (units >= 1) {
    placement.scale_x = unit_x * units;
    placement.scale_y = unit_y * units;
    placement.destination = Centred(placement.Enlarged(screen), drawable);
    return placement;
  }
  // A window too small for even one unit: rather than cropping, shrink the unit picture to fit,
  // keeping its shape. Whole factors cannot be kept here.
  placement.scale_x = unit_x;
  placement.scale_y = unit_y;
  placement.destination = FitShape(kSquareUnit, drawable);
  return placement;
}

PixelSize WindowSizeForScale(Aspect aspect, int scale) {
  const PixelSize unit = aspect == Aspect::FourThree ? kFourThreeUnit : kSquareUnit;
  scale = std::max(scale, 1);
  return {unit.width_px * scale, unit.height_px * scale};
}

int DefaultScale(Aspect aspect, PixelSize usable) {
  // Leave about a tenth of the desktop for the window frame, title bar and panels.
  const PixelSize room{usable.width_px * 9 / 10, usable.height_px * 9 / 10};
  int scale = kLargestDefaultScale;
  while (scale > 1) {
    const PixelSize size = WindowSizeForScale(aspect, scale);
    if (size.width_px <= room.width_px && size.height_px <= room.height_px) break;
    --scale;
  }
  return scale;
}

namespace {

RgbImage Enlarge(const RgbImage& screen, int scale_x, int scale_y) {
  RgbImage out;
  out.width_px = screen.width_px * scale_x;
  out.height_px = screen.height_px * scale_y;
  out.rgb.resize(static_cast<size_t>(out.width_px) * out.height_px * 3);
  for (int y = 0; y < out.height_px; ++y) {
    const uint8_t* from = &screen.rgb[static_cast<size_t>(y / scale_y) * screen.width_px * 3];
    uint8_t* to = &out.rgb[static_cast<size_t>(y) * out.width_px * 3];
    for (int x = 0; x < out.width_px; ++x) {
      const uint8_t* pixel = from + static_cast<size_t>(x / scale_x) * 3;
      to[x * 3] = pixel[0];
      to[x * 3 + 1] = pixel[1];
      to[x * 3 + 2] = pixel[2];
    }
  }
  return out;
}

// Where each destination pixel along one axis samples the source: the first of two neighbours
// and the weight of the second, in 1/256.
struct Sample {
  int first = 0;
  int weight = 0;
};

std::vector<Sample> Samples(int source_px, int destination_px) {
  std::vector<Sample> samples(static_cast<size_t>(destination_px));
  for (int d = 0; d < destination_px; ++d) {
    // The centre of destination pixel d, (d + 1/2) * source / destination - 1/2, in 1/256 of a
    // source pixel; centres beyond the first and last source pixels take those pixels.
    const int64_t at =
        ((2 * int64_t{d} + 1) * source_px * 256) / (2 * int64_t{destination_px}) - 128;
    const int64_t clamped = std::clamp<int64_t>(at, 0, int64_t{source_px - 1} * 256);
    samples[static_cast<size_t>(d)] = {static_cast<int>(clamped / 256),
                                       static_cast<int>(clamped % 256)};
  }
  return samples;
}

// One pass of the linear filter along one axis (the other axis is kept): the filter is
// separable, and a pass whose size does not change is left out, which is the common case of a
// picture enlarged across by whole factors and filtered only down.
RgbImage FilterAxis(const RgbImage& source, int width_px, int height_px) {
  const bool across = width_px != source.width_px;
  RgbImage out;
  out.width_px = width_px;
  out.height_px = height_px;
  out.rgb.resize(static_cast<size_t>(width_px) * height_px * 3);
  const std::vector<Sample> samples =
      across ? Samples(source.width_px, width_px) : Samples(source.height_px, height_px);
  const size_t row_bytes = static_cast<size_t>(source.width_px) * 3;
  for (int y = 0; y < height_px; ++y) {
    uint8_t* to = &out.rgb[static_cast<size_t>(y) * width_px * 3];
    if (across) {
      const uint8_t* row = &source.rgb[static_cast<size_t>(y) * row_bytes];
      for (int x = 0; x < width_px; ++x) {
        const Sample s = samples[static_cast<size_t>(x)];
        const uint8_t* a = row + static_cast<size_t>(s.first) * 3;
        const uint8_t* b =
            row + static_cast<size_t>(std::min(s.first + 1, source.width_px - 1)) * 3;
        for (int c = 0; c < 3; ++c) {
          to[x * 3 + c] =
              static_cast<uint8_t>((a[c] * (256 - s.weight) + b[c] * s.weight + 128) >> 8);
        }
      }
    } else {
      const Sample s = samples[static_cast<size_t>(y)];
      const uint8_t* a = &source.rgb[static_cast<size_t>(s.first) * row_bytes];
      const uint8_t* b =
          &source.rgb[static_cast<size_t>(std::min(s.first + 1, source.height_px - 1)) * row_bytes];
      for (size_t i = 0; i < row_bytes; ++i) {
        to[i] = static_cast<uint8_t>((a[i] * (256 - s.weight) + b[i] * s.weight + 128) >> 8);
      }
    }
  }
  return out;
}

RgbImage Filter(const RgbImage& source, int width_px, int height_px) {
  if (width_px == source.width_px) return FilterAxis(source, width_px, height_px);
  RgbImage across = FilterAxis(source, width_px, source.height_px);
  if (height_px == source.height_px) return across;
  return FilterAxis(across, width_px, height_px);
}

}  // namespace

RgbImage PlacedPicture(const RgbImage& screen, const Placement& placement) {
  RgbImage enlarged = Enlarge(screen, placement.scale_x, placement.scale_y);
  const PixelSize size{screen.width_px, screen.height_px};
  if (!placement.Filtered(size)) return enlarged;
  return Filter(enlarged, placement.destination.width_px, placement.destination.height_px);
}

RgbImage ScreenshotPicture(const RgbImage& screen, int scale, ShotShape shape) {
  scale = std::max(scale, 1);
  if (shape == ShotShape::Native) return Enlarge(screen, scale, scale);
  const int width_px = screen.width_px * scale;
  const PixelSize area{width_px, width_px * 3 / 4};
  return PlacedPicture(screen,
                       PlacePicture(Aspect::FourThree, {screen.width_px, screen.height_px}, area));
}

}  // namespace lectern::platform
