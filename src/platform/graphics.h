// The CGA graphics screen: a frame buffer of 200 rows of 80 bytes and the drawing operations the
// player calls on it. The layout is the one of the picture bitmaps: in each byte the leftmost
// pixel sits in the highest bits, 1 bit per pixel in the two-colour mode (640 x 200) and 2 bits in
// the four-colour modes (320 x 200). Nothing here ever writes outside the frame buffer or outside
// a caller's buffer, whatever the arguments.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lectern::platform {

inline constexpr int kScreenRows = 200;
inline constexpr int kRowBytes = 80;
inline constexpr int kFrameBufferBytes = kScreenRows * kRowBytes;

enum class PutOp : uint8_t { Copy = 0, Xor = 1, Or = 2, And = 3, Not = 4 };

// Screen coordinates, inclusive, and whether drawing is confined to the rectangle.
struct ViewPort {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = false;
  bool operator==(const ViewPort&) const = default;
};

// The graphics modes of the CGA driver: 0 to 3 are 320 x 200 in four colours with palettes 0 to
// 3; 4 is 640 x 200 in two colours.
bool IsCgaMode(int mode);

class Graphics {
 public:
  // Sets the mode up from scratch: clears the screen, whole-screen viewport without clipping,
  // background colour 0, fill style solid in the highest colour, current position (0, 0).
  // A mode the driver does not have throws FatalError naming the mode.
  void InitGraph(int mode);
  // Switches to another mode of the driver; the screen is cleared and reset as by InitGraph.
  void SetGraphMode(int mode);
  // Back to text: the graphics screen is no longer shown.
  void CloseGraph();
  bool initialised() const { return initialised_; }
  int GetGraphMode() const { return mode_; }

  int16_t GetMaxX() const { return mode_ == 4 ? 639 : 319; }
  int16_t GetMaxY() const { return 199; }
  int BitsPerPixel() const { return mode_ == 4 ? 1 : 2; }
  int PixelsPerByte() const { return 8 / BitsPerPixel(); }
  // The highest pixel value of the mode: 1 or 3.
  int MaxColour() const { return mode_ == 4 ? 1 : 3; }

  // Bytes that GetImage writes for the rectangle: a 4-byte header (width - 1, height - 1) and
  // the rows. Rectangles with x2 < x1 or y2 < y1 are measured as the absolute extent.
  uint16_t ImageSize(int x1, int y1, int x2, int y2) const;
  // Copies the rectangle (viewport coordinates) into bitmap, header first. Pixels outside the
  // screen read as 0. Writes at most bitmap.size() bytes.
  void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> bitmap) const;
  // Combines a bitmap with the screen at (x, y) (viewport coordinates) at any x, not only at byte
  // boundaries. With clipping on, pixels outside the viewport are left alone; always, pixels
  // outside the screen. Reads at most bitmap.size() bytes. An op value above 4 draws as copy.
  void PutImage(int x, int y, std::span<const uint8_t> bitmap, uint8_t op);

  // Coordinates in screen pixels; the origin of later calls moves to (x1, y1). A rectangle that
  // does not lie on the screen is refused and the viewport stays as it was.
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  ViewPort GetViewSettings() const { return viewport_; }
  // The viewport filled with pixel 0; the current position goes to (0, 0).
  void ClearViewPort();
  // The whole screen filled with pixel 0; viewport to the whole screen, position to (0, 0).
  void ClearDevice();

  // The colour shown for pixel 0 in the four-colour modes (0 to 15).
  void SetBkColor(int colour) { background_colour_ = static_cast<uint8_t>(colour & 15); }
  int GetBkColor() const { return background_colour_; }
  // Pattern 0 fills with pixel 0 (the background), any other pattern fills solid in colour.
  void SetFillStyle(int pattern, int colour);
  // The rectangle (viewport coordinates, corners in any order) filled in the fill style, clipped
  // to the viewport when clipping is on and always to the screen.
  void Bar(int x1, int y1, int x2, int y2);

  void MoveTo(int x, int y) {
    x_ = static_cast<int16_t>(x);
    y_ = static_cast<int16_t>(y);
  }
  int16_t GetX() const { return x_; }
  int16_t GetY() const { return y_; }
  // One pixel (viewport coordinates) set to colour AND MaxColour(), clipped as Bar is.
  void PutPixel(int x, int y, int colour);
  // The pixel value at a screen position (not viewport-relative); 0 outside the screen.
  int GetPixel(int x, int y) const;

  // Scrolls the whole screen up by `rows` pixel rows, filling the rows that come in with 0.
  void ScrollUp(int rows);
  // Raw pixel access for the console and for rendering: screen coordinates, ignoring viewport
  // and clipping, and doing nothing outside the screen.
  void SetScreenPixel(int x, int y, int value);

  std::span<const uint8_t, kFrameBufferBytes> frame() const { return frame_; }
  std::span<uint8_t, kFrameBufferBytes> frame() { return frame_; }

 private:
  std::array<uint8_t, kFrameBufferBytes> frame_{};
  bool initialised_ = false;
  int mode_ = 0;
  ViewPort viewport_{0, 0, 319, 199, false};
  uint8_t background_colour_ = 0;
  int fill_pattern_ = 1;
  int fill_colour_ = 3;
  int16_t x_ = 0, y_ = 0;
};

}  // namespace lectern::platform
