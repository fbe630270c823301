// How fast PutImage combines bitmaps with the frame buffer: a whole-screen copy (the title and
// background pictures, the window stack's restores) and an XOR of a mid-sized picture at an x
// that is not on a byte boundary (moving and blinking pictures).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace lectern::platform {
namespace {

std::vector<uint8_t> Picture(Graphics& g, int x1, int y1, int x2, int y2) {
  uint32_t state = 12345;
  for (uint8_t& b : g.frame()) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
  std::vector<uint8_t> bitmap(g.ImageSize(x1, y1, x2, y2));
  g.GetImage(x1, y1, x2, y2, bitmap);
  return bitmap;
}

void BM_PutImageFullScreenCopy(benchmark::State& state) {
  Graphics g;
  g.InitGraph(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> screen = Picture(g, 0, 0, g.GetMaxX(), g.GetMaxY());
  for (auto _ : state) {
    g.PutImage(0, 0, screen, static_cast<uint8_t>(PutOp::Copy));
    benchmark::DoNotOptimize(g.frame().data());
  }
  state.SetBytesProcessed(state.iterations() * kFrameBufferBytes);
}
BENCHMARK(BM_PutImageFullScreenCopy)->Arg(0)->Arg(4);

void BM_PutImageUnalignedXor100x50(benchmark::State& state) {
  Graphics g;
  g.InitGraph(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> picture = Picture(g, 0, 0, 99, 49);
  for (auto _ : state) {
    g.PutImage(37, 71, picture, static_cast<uint8_t>(PutOp::Xor));
    benchmark::DoNotOptimize(g.frame().data());
  }
  state.SetItemsProcessed(state.iterations() * 100 * 50);
}
BENCHMARK(BM_PutImageUnalignedXor100x50)->Arg(0)->Arg(4);

}  // namespace
}  // namespace lectern::platform
