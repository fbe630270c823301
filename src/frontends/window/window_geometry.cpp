#include "frontends/window/window_geometry.h"

#include <algorithm>

namespace lectern::frontends::window {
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

}  // namespace lectern::frontends::window
