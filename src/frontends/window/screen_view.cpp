#include "frontends/window/screen_view.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "frontends/window/x_errors.h"

namespace lectern::frontends::window {
namespace {

constexpr int kFallbackRefreshHz = 60;

}  // namespace

std::unique_ptr<ScreenView> ScreenView::Open(const ViewOptions& options, std::string& error) {
  // Without either variable no desktop is there to be found; asking SDL anyway only brings
  // its drivers' complaints on stderr. A video driver named outright is still tried.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("SDL_VIDEODRIVER") == nullptr) {
    error = "DISPLAY and WAYLAND_DISPLAY are not set";
    return nullptr;
  }
  ToleratePostsToClosedWindows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that draw into memory nobody sees; a window
  // there would wait for keys that can never come, so they count as no display.
  if (const std::string_view driver = SDL_GetCurrentVideoDriver();
      driver == "offscreen" || driver == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display can be opened";
    return nullptr;
  }
  std::unique_ptr<ScreenView> view(new ScreenView);
  view->aspect_ = options.aspect;
  int scale = options.scale;
  if (scale <= 0) {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    scale = DefaultScale(options.aspect, {usable.w, usable.h});
  }
  const PixelSize size = WindowSizeForScale(options.aspect, scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  view->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, size.width_px, size.height_px, flags);
  if (view->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;  // the destructor closes what was opened
  }
  // SDL's own software renderer, drawing straight into the window's shared-memory image, unless
  // the person names another in SDL_RENDER_DRIVER. A 640 x 200 picture scaled once per change
  // needs no graphics processor, and opening OpenGL costs more than the rest of the start-up
  // together: measured under a virtual X server, about 130 ms more to the first window and
  // 65 MiB more resident memory for the driver's libraries, also where it then runs on the
  // processor. Default priority, so that the environment variable wins.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  view->renderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (view->renderer_ == nullptr) {
    // Some renderers cannot draw into textures; the picture is then scaled in one step.
    view->targets_work_ = false;
    view->renderer_ = SDL_CreateRenderer(view->window_, -1, 0);
  }
  if (view->renderer_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(view->window_, 160, 100);
  if (const char* log = std::getenv("LECTERN_PRESENT_LOG"); log != nullptr && *log != '\0') {
    view->present_log_ = std::fopen(log, "a");
  }
  return view;
}

ScreenView::~ScreenView() {
  for (Composed& composed : composed_) {
    if (composed.texture != nullptr) SDL_DestroyTexture(composed.texture);
  }
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (present_log_ != nullptr) std::fclose(present_log_);
}

void ScreenView::NotePresented() {
  if (present_log_ == nullptr) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::fprintf(
      present_log_, "%lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(present_log_);
}

// The image is stored and uploaded even when its key is already composed, so a later Redraw can
// compose it at another window size. An empty image is stored but not drawn, and the window keeps
// what it had.
void ScreenView::Show(const platform::RgbImage& image, std::span<const uint8_t> key) {
  image_ = image;
  key_.assign(key.begin(), key.end());
  picture_stale_ = false;
  if (UploadPicture()) Draw();
}

// The whole destination must match, position included, so a picture that only moved within the
// window is composed again.
ScreenView::Composed* ScreenView::FindComposed(std::span<const uint8_t> key,
                                               const PixelRect& destination) {
  for (Composed& composed : composed_) {
    if (composed.texture != nullptr && composed.destination == destination &&
        std::equal(composed.key.begin(), composed.key.end(), key.begin(), key.end())) {
      return &composed;
    }
  }
  return nullptr;
}

void ScreenView::Present(Composed& composed, const PixelRect& destination) {
  const SDL_Rect rect{destination.x_px, destination.y_px, destination.width_px,
                      destination.height_px};
  composed.last_used = ++draws_;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, composed.texture, nullptr, &rect);
  SDL_RenderPresent(renderer_);
  NotePresented();
}

// Leaves the uploaded texture and the stored image as they were and marks them stale; only the key
// follows what is on screen.
bool ScreenView::ShowComposed(std::span<const uint8_t> key) {
  if (picture_ == nullptr || !targets_work_) return false;
  const Placement placement = CurrentPlacement();
  Composed* composed = FindComposed(key, placement.destination);
  if (composed == nullptr) return false;
  key_.assign(key.begin(), key.end());
  picture_stale_ = true;
  Present(*composed, placement.destination);
  return true;
}

// Draws nothing itself. The zero size also makes Draw create a slot's texture anew instead of
// reusing the old one.
void ScreenView::ForgetComposed() {
  for (Composed& composed : composed_) composed.key.clear();
  // An empty key could still match a page shown without one; a destination that no placement
  // has keeps it from matching anything.
  for (Composed& composed : composed_) composed.destination = PixelRect{-1, -1, 0, 0};
}

bool ScreenView::Redraw() {
  if (picture_ == nullptr) return true;
  if (!picture_stale_) {
    Draw();
    return true;
  }
  // Passes a copy because ShowComposed assigns its argument to key_, and a vector must not be
  // assigned from a range of its own elements.
  return ShowComposed(std::vector<uint8_t>(key_));
}

bool ScreenView::UploadPicture() {
  const PixelSize size{image_.width_px, image_.height_px};
  if (size.width_px <= 0 || size.height_px <= 0) return false;
  // The texture is remade only when the picture's size changes. The size is recorded after
  // creation succeeds, and placement is computed from it.
  if (picture_ == nullptr || size != picture_size_) {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 size.width_px, size.height_px);
    if (picture_ == nullptr) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    picture_size_ = size;
  }
  // The last argument is the bytes per row, three per pixel with no padding: a 640-pixel row takes
  // 1920.
  SDL_UpdateTexture(picture_, nullptr, image_.rgb.data(), image_.width_px * 3);
  return true;
}

Placement ScreenView::CurrentPlacement() const {
  int width_px = 0;
  int height_px = 0;
  SDL_GetRendererOutputSize(renderer_, &width_px, &height_px);
  return PlacePicture(aspect_, picture_size_, {width_px, height_px});
}

void ScreenView::Draw() {
  const Placement placement = CurrentPlacement();
  const SDL_Rect destination{placement.destination.x_px, placement.destination.y_px,
                             placement.destination.width_px, placement.destination.height_px};
  if (!targets_work_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Compose(placement, destination);
    SDL_RenderPresent(renderer_);
    NotePresented();
    return;
  }
  Composed* slot = FindComposed(key_, placement.destination);
  if (slot == nullptr) {
    // Compose into the slot used longest ago.
    slot = &composed_[0];
    for (Composed& composed : composed_) {
      if (composed.last_used < slot->last_used) slot = &composed;
    }
    if (slot->texture == nullptr || slot->destination.width_px != destination.w ||
        slot->destination.height_px != destination.h) {
      if (slot->texture != nullptr) SDL_DestroyTexture(slot->texture);
      slot->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                        destination.w, destination.h);
    }
    if (slot->texture == nullptr) {
      targets_work_ = false;
      Draw();
      return;
    }
    slot->key = key_;
    slot->destination = placement.destination;
    SDL_SetRenderTarget(renderer_, slot->texture);
    const SDL_Rect whole{0, 0, destination.w, destination.h};
    Compose(placement, whole);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  Present(*slot, placement.destination);
}

void ScreenView::Compose(const Placement& placement, const SDL_Rect& destination) {
  // Remembered because the enlargement below redirects drawing; the last copy must land in the
  // caller's target, a slot's texture.
  SDL_Texture* const target = SDL_GetRenderTarget(renderer_);
  // One nearest-neighbour copy does when no filtering is needed, or when there are no texture
  // targets to enlarge into.
  if (!placement.Filtered(picture_size_) || !targets_work_) {
    SDL_RenderCopy(renderer_, picture_, nullptr, &destination);
    return;
  }
  const PixelSize enlarged = placement.Enlarged(picture_size_);
  if (enlarged_ == nullptr || enlarged != enlarged_size_) {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  enlarged.width_px, enlarged.height_px);
    // Recorded even if creation failed; the null check above still makes the next call try again.
    enlarged_size_ = enlarged;
    if (enlarged_ == nullptr) {
      SDL_RenderCopy(renderer_, picture_, nullptr, &destination);
      return;
    }
    SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  }
  // Two passes: the picture fills the enlarged texture with hard pixel edges, then that is scaled
  // linearly to the destination, which limits blur to the edges of the enlarged pixels.
  SDL_SetRenderTarget(renderer_, enlarged_);
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderCopy(renderer_, enlarged_, nullptr, &destination);
}

void ScreenView::ToggleFullscreen() {
  // SDL's desktop fullscreen flag contains the plain fullscreen bit, so this test sees the mode
  // set below.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void ScreenView::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

// Whole milliseconds, rounded down: 60 Hz gives 16 and 144 Hz gives 6. The lower bound of 1 covers
// rates above 1000 Hz, which would divide to 0. An unknown display index (negative) becomes
// display 0, and an unreported rate of 0 keeps the fallback, so the division is never by zero.
uint64_t ScreenView::RefreshIntervalMs() const {
  SDL_DisplayMode mode{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  int rate_hz = kFallbackRefreshHz;
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    rate_hz = mode.refresh_rate;
  }
  return std::max<uint64_t>(1, 1000 / rate_hz);
}

uint32_t ScreenView::WindowId() const {
  return SDL_GetWindowID(window_);
}

}  // namespace lectern::frontends::window
