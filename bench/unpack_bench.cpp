// How fast UnpackImage turns a packed picture into a picture buffer, over pictures of growing
// size (up to most of a screen) in three shapes: noise, a drawing and one flat colour. Reports
// allocs_per_iter, which should be 0: the player unpacks into buffers it already has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "allocation_count.h"
#include "picture_samples.h"
#include "pictures/img_file.h"

namespace lectern::pictures {
namespace {

using bench::PictureShape;

// Arguments: the unpacked size in bytes, and the picture's shape.
void BM_UnpackImage(benchmark::State& state) {
  const auto size_bytes = static_cast<size_t>(state.range(0));
  const auto shape = static_cast<PictureShape>(state.range(1));
  state.SetLabel(bench::ShapeLabel(shape));
  const std::vector<uint8_t> bitmap = bench::SamplePicture(shape, size_bytes);
  const std::vector<uint8_t> packed_bitmap = PackImage(bitmap);
  // Placed as a picture file's bytes would be after a short header.
  bench::PlacedBytes input(packed_bitmap.size(), 8);
  std::copy(packed_bitmap.begin(), packed_bitmap.end(), input.data());
  const std::span<const uint8_t> packed = input.span();
  bench::PlacedBytes placed_dest(kPictureBufferBytes, 0);
  const std::span<uint8_t> dest = placed_dest.span();
  if (UnpackImage(packed, dest) != size_bytes ||
      !std::equal(bitmap.begin(), bitmap.end(), dest.begin())) {
    state.SkipWithError("the picture did not unpack to what was packed");
    return;
  }
  const size_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    const size_t written = UnpackImage(packed, dest);
    benchmark::DoNotOptimize(written);
    benchmark::DoNotOptimize(dest.data());
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations_before),
                         benchmark::Counter::kAvgIterations);
  state.counters["packed_bytes"] = static_cast<double>(packed.size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size_bytes));
}
// 15360 bytes is most of a screen; a whole screen of noise packs to more than the player reads.
BENCHMARK(BM_UnpackImage)
    ->ArgNames({"bytes", "shape"})
    ->ArgsProduct({{256, 1024, 4096, 15360},
                   {static_cast<int64_t>(PictureShape::Noise),
                    static_cast<int64_t>(PictureShape::Drawing),
                    static_cast<int64_t>(PictureShape::Flat)}});

}  // namespace
}  // namespace lectern::pictures
