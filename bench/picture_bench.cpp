// How fast ShowImg draws a picture into the picture window: pictures from a small sprite to the
// whole screen, each fitting the window and cut by it (at an x that shifts every row by bits),
// each opaque (copy) and transparent (combined with the background through the mask). Each case
// reports allocs_per_iter, the heap allocations of one drawing, which should be 0: the working
// buffers are fixed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "allocation_count.h"
#include "pictures/picture_drawing.h"
#include "pictures/picture_windows.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "screen/screen_modes.h"
#include "screen/window_stack.h"
#include "store/record_layouts.h"

namespace lectern::pictures {
namespace {

// The four-colour mode, so that the cut shifts rows by two bits a pixel.
constexpr int kMode = 1;

// Pseudo-random bytes, so that no case is helped by a picture of one colour.
void Noise(std::span<uint8_t> bytes, uint32_t seed) {
  for (uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
}

struct Scene {
  Scene() {
    graphics.InitGraph(kMode);
    Noise(graphics.frame(), 1);
    state->BackScr.assign(kPictureBufferBytes, 0);
    graphics.GetImage(0, 0, graphics.GetMaxX(), graphics.GetMaxY(), state->BackScr);
    Noise(state->MaskBuf, 2);
    SetImgView(graphics, state->view, 0, 0, graphics.GetMaxX(), graphics.GetMaxY(), false);
  }
  // A picture of the screen's content at the rectangle.
  std::vector<uint8_t> Picture(int x1, int y1, int x2, int y2) const {
    std::vector<uint8_t> bitmap(graphics.ImageSize(x1, y1, x2, y2));
    graphics.GetImage(x1, y1, x2, y2, bitmap);
    return bitmap;
  }

  platform::Graphics graphics;
  // The picture state and buffers are large; they live on the heap as the player's do.
  std::unique_ptr<PictureState> state = std::make_unique<PictureState>();
  std::unique_ptr<ImgDrawBuffers> buffers = std::make_unique<ImgDrawBuffers>();
};

// Where a picture of the size is drawn: inside the window at an x off the byte boundary (as
// far as the picture leaves room for), or cut by the window's left and top edges at an x that
// shifts every row by bits.
struct Placement {
  int16_t x;
  int16_t y;
};
Placement PlaceInside(int width, int height) {
  return {static_cast<int16_t>(std::min(101, 320 - width)),
          static_cast<int16_t>(std::min(57, 200 - height))};
}
constexpr Placement kCut{-3, -8};

// Arguments: picture width and height, cut (1) or not (0), mode.
void BM_ShowImg(benchmark::State& state) {
  Scene scene;
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const Placement at = state.range(2) != 0 ? kCut : PlaceInside(width, height);
  const auto mode = static_cast<uint8_t>(state.range(3));
  state.SetLabel(std::string(state.range(2) != 0 ? "cut" : "uncut") +
                 (mode == static_cast<uint8_t>(ImgMode::Transparent) ? " transparent" : " opaque"));
  const std::vector<uint8_t> picture = scene.Picture(0, 0, width - 1, height - 1);
  const size_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    ShowImg(scene.graphics, *scene.state, *scene.buffers, at.x, at.y, picture, mode);
    benchmark::DoNotOptimize(scene.graphics.frame().data());
  }
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations_before),
                         benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * width * height);
}
// From a sprite to the whole screen, each size uncut and cut, opaque (copy) and transparent.
void ShowImgCases(benchmark::internal::Benchmark* b) {
  constexpr int kSizes[][2] = {{24, 16}, {80, 50}, {160, 100}, {320, 200}};
  for (const auto& size : kSizes) {
    for (const int cut : {0, 1}) {
      for (const ImgMode mode : {ImgMode::Copy, ImgMode::Transparent}) {
        b->Args({size[0], size[1], cut, static_cast<int64_t>(mode)});
      }
    }
  }
}
BENCHMARK(BM_ShowImg)->ArgNames({"w", "h", "cut", "mode"})->Apply(ShowImgCases);

// A frame's picture window with one sprite moved by XOR along 100 places, as a lesson animates a
// picture: 100 drawings and 99 erasures a pass, no pauses (delay 0). Reports the pass's time and
// its allocations.
void BM_MovingPictureWindow(benchmark::State& state) {
  auto pc = std::make_unique<platform::Machine>();
  screen::ScreenState screen;
  screen::WindowStacks stacks;
  screen::SetGraphicsMode(screen, *pc, screen::ModeChange::StartUp, kMode);
  auto pictures = std::make_unique<PictureState>();
  std::vector<uint8_t> sprite(kBitmapHeaderBytes + 6 * 16);
  Noise(sprite, 3);
  sprite[0] = 23;  // 24 x 16
  sprite[1] = 0;
  sprite[2] = 15;
  sprite[3] = 0;
  pictures->library.push_back({.Name = "CAR", .Packed = PackImage(sprite)});
  store::RecordStore records;
  const auto add = [&](const auto& fields) {
    const std::vector<uint8_t> record = store::BuildRecord(fields);
    auto& bytes = records.kinds[store::KindIndex(std::decay_t<decltype(fields)>::kKind)].records;
    bytes.insert(bytes.end(), record.begin(), record.end());
  };
  add(store::PiwFields{.Left = 0, .Top = 40, .Right = 319, .Bottom = 159, .FirstPicture = 0});
  add(store::PicFields{.Name = "CAR", .X = 0, .Y = 50, .Mode = 1, .RepeatCount = 99, .StepX = 3});
  const numbers::Counters counters;
  const screen::Display display{stacks, screen, *pc};
  const size_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    ShowPicWindow(*pictures, records, counters, display, 0);
    benchmark::DoNotOptimize(pc->graphics.frame().data());
  }
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations_before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MovingPictureWindow);

}  // namespace
}  // namespace lectern::pictures
