// How fast ShowImg draws a picture into the picture window: a whole-screen picture and a small
// sprite, each fitting the window and cut by it (at an x that shifts every row by bits), each
// opaque (copy) and transparent (combined with the background through the mask). Each case
// reports allocs_per_iter, the heap allocations of one drawing, which should be 0: the working
// buffers are fixed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_count.h"
#include "pictures/picture_drawing.h"
#include "platform/graphics.h"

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

// Arguments: picture width and height, position, mode.
void BM_ShowImg(benchmark::State& state) {
  Scene scene;
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const auto x = static_cast<int16_t>(state.range(2));
  const auto y = static_cast<int16_t>(state.range(3));
  const auto mode = static_cast<uint8_t>(state.range(4));
  const std::vector<uint8_t> picture = scene.Picture(0, 0, width - 1, height - 1);
  const size_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    ShowImg(scene.graphics, *scene.state, *scene.buffers, x, y, picture, mode);
    benchmark::DoNotOptimize(scene.graphics.frame().data());
  }
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations_before),
                         benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_ShowImg)
    ->ArgNames({"w", "h", "x", "y", "mode"})
    // The whole screen: at the window's origin, then three pixels to the left and eight rows up.
    ->Args({320, 200, 0, 0, 0})
    ->Args({320, 200, -3, -8, 0})
    ->Args({320, 200, 0, 0, 5})
    ->Args({320, 200, -3, -8, 5})
    // A 24 x 16 sprite inside the window at an unaligned x, then across its left and top edges.
    ->Args({24, 16, 101, 57, 0})
    ->Args({24, 16, -5, -5, 0})
    ->Args({24, 16, 101, 57, 5})
    ->Args({24, 16, -5, -5, 5});

}  // namespace
}  // namespace lectern::pictures
