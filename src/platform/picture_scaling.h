// How the emulated screen is enlarged for a person to look at, in a window or a screenshot, and
// where it lands in a window. Both shapes keep every emulated pixel the same size on the host
// screen; they differ in the shape they give the picture:
//  - FourThree: the picture fills the largest 4:3 rectangle of the window, as a monitor of the
//    time showed 320 x 200 and 640 x 200 alike. It is first enlarged by whole factors with
//    nearest-neighbour sampling and then filtered linearly by the small remaining fraction, so
//    that edges stay sharp and no row comes out taller than its neighbours.
//  - Square: whole factors only, letterboxed. The picture is 640 x 400 times a whole number: a
//    320-wide screen doubles both ways, a 640-wide screen doubles its rows, so that switching
//    between screen modes never changes the picture's size.
#pragma once

#include "platform/render.h"

namespace lectern::platform {

enum class Aspect { FourThree, Square };

struct PixelSize {
  int width_px = 0;
  int height_px = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int x_px = 0;
  int y_px = 0;
  int width_px = 0;
  int height_px = 0;
  bool operator==(const PixelRect&) const = default;
};

struct Placement {
  // The whole factors of the nearest-neighbour step, per axis.
  int scale_x = 1;
  int scale_y = 1;
  // Where the picture goes in the drawable area, centred, in drawable (real) pixels.
  PixelRect destination;
  // The size after the nearest-neighbour step.
  PixelSize Enlarged(PixelSize screen) const {
    return {screen.width_px * scale_x, screen.height_px * scale_y};
  }
  // True when the destination differs from the enlarged size, so a linear filter is needed.
  bool Filtered(PixelSize screen) const {
    return Enlarged(screen) != PixelSize{destination.width_px, destination.height_px};
  }
};

// The placement of a screen of `screen` pixels in a drawable area of `drawable` real pixels (on
// a high-density display the drawable area is larger than the window's size in screen units).
Placement PlacePicture(Aspect aspect, PixelSize screen, PixelSize drawable);

// The size of the window that --scale=N asks for, in window units: N times 320 x 240 for 4:3,
// N times 640 x 400 for square pixels.
PixelSize WindowSizeForScale(Aspect aspect, int scale);

// The largest scale whose window fits into `usable` (the desktop's usable area) with some room
// for the window frame, at least 1 and at most 4.
int DefaultScale(Aspect aspect, PixelSize usable);

// The picture that `placement` makes of `screen`: every pixel repeated scale_x times across and
// scale_y times down, then, where the destination is of another size, filtered linearly to it
// (each destination pixel's centre mapped into the enlarged picture, its four neighbours mixed
// by distance, in whole-number arithmetic so that every machine gives the same bytes).
RgbImage PlacedPicture(const RgbImage& screen, const Placement& placement);

// The shape of a screenshot: the screen's own pixels, or the 4:3 picture that the window shows.
enum class ShotShape { Native, FourThree };

// A screenshot of `screen` enlarged `scale` times (1 or more): Native gives width x scale by
// height x scale; FourThree gives width x scale by three quarters of that, placed as the window
// places the screen in a 4:3 area of that size (so a 320 x 200 screen at scale 2 is 640 x 480,
// a 640 x 200 one 1280 x 960).
RgbImage ScreenshotPicture(const RgbImage& screen, int scale, ShotShape shape);

}  // namespace lectern::platform
