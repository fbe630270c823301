// How long it takes to turn the emulated screen into RGB pixels, which every front-end does each
// time the screen changes: the window at most once per display refresh, screenshots on request.
// Text mode draws 2000 adapter characters; the graphics modes expand the frame buffer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/machine.h"
#include "platform/render.h"

namespace lectern::platform {
namespace {

void FillWithNoise(std::span<uint8_t> bytes) {
  uint32_t state = 12345;
  for (uint8_t& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
}

void BM_RenderTextScreen(benchmark::State& state) {
  Machine pc;
  pc.console.output = ConsoleOutput::VideoMemory;
  FillWithNoise(pc.console.video_memory);
  for (auto _ : state) {
    RgbImage image = RenderScreen(pc);
    benchmark::DoNotOptimize(image.rgb.data());
  }
}
BENCHMARK(BM_RenderTextScreen);

void BM_RenderGraphicsScreen(benchmark::State& state) {
  Machine pc;
  pc.console.output = ConsoleOutput::Bios;
  pc.graphics.InitGraph(static_cast<int>(state.range(0)));
  FillWithNoise(pc.graphics.frame());
  for (auto _ : state) {
    RgbImage image = RenderScreen(pc);
    benchmark::DoNotOptimize(image.rgb.data());
  }
}
BENCHMARK(BM_RenderGraphicsScreen)->Arg(1)->Arg(4);

}  // namespace
}  // namespace lectern::platform
