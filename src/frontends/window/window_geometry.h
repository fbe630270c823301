// Where the emulated screen lands in the window. Both shapes keep every emulated pixel the same
// size on the host screen; they differ in the shape they give the picture:
//  - FourThree: the picture fills the largest 4:3 rectangle of the window, as a monitor of the
//    time showed 320 x 200 and 640 x 200 alike. It is first enlarged by whole factors with
//    nearest-neighbour sampling and then filtered linearly by the small remaining fraction, so
//    that edges stay sharp and no row comes out taller than its neighbours.
//  - Square: whole factors only, letterboxed. The picture is 640 x 400 times a whole number: a
//    320-wide screen doubles both ways, a 640-wide screen doubles its rows, so that switching
//    between screen modes never changes the picture's size.
#pragma once

namespace lectern::frontends::window {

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

}  // namespace lectern::frontends::window
