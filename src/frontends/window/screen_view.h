// The window itself: an SDL window and renderer that show an RGB picture of the emulated screen
// at the placement that platform/picture_scaling.h gives, in the window's real pixels.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/picture_scaling.h"
#include "platform/render.h"

namespace lectern::frontends::window {

using platform::Aspect;
using platform::PixelRect;
using platform::PixelSize;
using platform::Placement;

struct ViewOptions {
  Aspect aspect = Aspect::FourThree;
  int scale = 0;  // 0: as large as fits the desktop
  bool fullscreen = false;
  std::string title = "Lectern";
};

class ScreenView {
 public:
  // Opens the window, or gives nothing and says why in `error` (no display, no renderer).
  // Starts SDL's video part; the view's end stops it.
  static std::unique_ptr<ScreenView> Open(const ViewOptions& options, std::string& error);
  ScreenView(const ScreenView&) = delete;
  ScreenView& operator=(const ScreenView&) = delete;
  ~ScreenView();

  // Shows the picture and keeps it for redrawing. `key` stands for the picture (the bytes it was
  // rendered from): a picture shown under the same key at the same window size shortly before is
  // shown again as it was composed, without being scaled again. That is what makes a blinking
  // screen, which goes back and forth between two pictures, cheap to show.
  void Show(const platform::RgbImage& image, std::span<const uint8_t> key);
  // Shows the picture composed under `key` at the current window size, if there is one, and
  // returns whether there was: the caller need not even render the screen then.
  bool ShowComposed(std::span<const uint8_t> key);
  // Draws the last picture again: after a resize, an expose or a change to fullscreen. Returns
  // false when it cannot (the picture was shown from its composed form, and the window's size
  // changed): the caller then shows it anew.
  bool Redraw();
  // Composes every picture anew: the renderer lost what was drawn into textures.
  void ForgetComposed();
  void ToggleFullscreen();
  void SetTitle(const std::string& title);
  // The display's refresh interval, for presenting at most once per refresh.
  uint64_t RefreshIntervalMs() const;
  uint32_t WindowId() const;
  // Where the picture currently lands, in real pixels, for tests.
  Placement CurrentPlacement() const;

 private:
  // A picture composed at its final size, for showing it again.
  struct Composed {
    std::vector<uint8_t> key;
    SDL_Texture* texture = nullptr;
    PixelRect destination;
    uint64_t last_used = 0;
  };
  static constexpr size_t kComposedKept = 2;

  ScreenView() = default;
  bool UploadPicture();
  void Draw();
  // The composed picture for the key at this destination, or null.
  Composed* FindComposed(std::span<const uint8_t> key, const PixelRect& destination);
  void Present(Composed& composed, const PixelRect& destination);
  // Draws the picture, scaled, into the window's current target.
  void Compose(const Placement& placement, const SDL_Rect& destination);

  Aspect aspect_ = Aspect::FourThree;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The emulated screen at its own size, sampled nearest.
  SDL_Texture* picture_ = nullptr;
  PixelSize picture_size_;
  // The picture after the whole-number enlargement, sampled linearly for the rest.
  SDL_Texture* enlarged_ = nullptr;
  PixelSize enlarged_size_;
  platform::RgbImage image_;
  std::vector<uint8_t> key_;
  bool targets_work_ = true;
  // The picture texture holds an older picture than the one shown (shown from its composed form).
  bool picture_stale_ = false;
  std::array<Composed, kComposedKept> composed_{};
  // Where the moment each picture is presented goes, when LECTERN_PRESENT_LOG names a file: one
  // line of steady-clock nanoseconds a present, for measuring the time from a key to the screen
  // (scripts/measure-window). Null otherwise.
  std::FILE* present_log_ = nullptr;
  void NotePresented();
  uint64_t draws_ = 0;
};

}  // namespace lectern::frontends::window
