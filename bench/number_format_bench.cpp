// How fast the player turns a counter into text, and whether it allocates while it does: NumToStr
// alone over values of every size with 0, 2 and 10 decimals, and a frame's ten counter displays
// written to the text screen. Each case reports allocs_per_iter, the heap allocations of one
// iteration; showing a counter is meant to make none.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "allocation_count.h"
#include "logic/counter_display.h"
#include "numbers/counters.h"
#include "numbers/number_format.h"
#include "platform/machine.h"
#include "platform/real48.h"
#include "screen/screen_state.h"
#include "screen/window_stack.h"
#include "store/record_layouts.h"
#include "store/record_store.h"

namespace lectern::logic {
namespace {

// Counter values as lessons hold them: scores, fractions, large and tiny magnitudes, signs.
std::vector<double> Values() {
  std::vector<double> values;
  uint32_t noise = 2463534242u;
  for (int i = 0; i < 64; ++i) {
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    const double magnitude =
        std::ldexp(1.0 + (noise % 1000) / 1000.0, static_cast<int>(noise % 80) - 40);
    values.push_back(
        platform::Real48ToDouble(platform::DoubleToReal48((i % 3 == 0 ? -1 : 1) * magnitude)));
  }
  return values;
}

void BM_NumToStr(benchmark::State& state) {
  const std::vector<double> values = Values();
  const auto decimals = static_cast<uint8_t>(state.range(0));
  size_t i = 0;
  const size_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    const numbers::NumberText text = numbers::NumToStr(values[i++ % values.size()], decimals);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations_before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NumToStr)->ArgName("decimals")->Arg(0)->Arg(2)->Arg(10);

// Ten displays down the right half of a text screen, half with two decimals, half with as many
// as the value needs.
void BM_ShowCountersFrame(benchmark::State& state) {
  platform::Machine pc;
  screen::ScreenState screen;
  screen::WindowStacks stacks;
  store::RecordStore store;
  numbers::Counters counters;
  const std::vector<double> values = Values();
  auto& records = store.kinds[store::KindIndex(store::FileKind::CTR)].records;
  for (int i = 0; i < 10; ++i) {
    counters.values[static_cast<size_t>(i)] =
        platform::DoubleToReal48(values[static_cast<size_t>(i)]);
    store::CtrFields display{.Operand = 256.0 * 70 + 2 + i,
                             .CounterIndex = static_cast<uint8_t>(i),
                             .Operator = static_cast<uint8_t>(i % 2 == 0 ? '2' : 'D'),
                             .NextOp = static_cast<int16_t>(i < 9 ? i + 1 : -1)};
    const std::vector<uint8_t> record = store::BuildRecord(display);
    records.insert(records.end(), record.begin(), record.end());
  }
  const screen::Display display{stacks, screen, pc};
  const size_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    ShowCounters(store, counters, display, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10);
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations_before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShowCountersFrame);

}  // namespace
}  // namespace lectern::logic
