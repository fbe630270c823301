// How the lesson program's records scale with the lesson: fetching records by number out of
// files of growing record counts, loading a lesson of up to 10,000 frames (its records and the
// frame-name table), and finding a frame by name past the table, where every frame before it is
// read from the open MOM file. The lessons are real folders on disk, written by the test kit's
// lesson builder, read through the host's file system as the player reads them; after the first
// iteration the files are in the page cache, so the figures are of our code and the system calls,
// not of the disk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "lesson_builder.h"
#include "platform/files.h"
#include "store/frame_names.h"
#include "store/record_store.h"

namespace lectern::store {
namespace {

using testing::LessonBuilder;

benchmark::Counter PerIteration(size_t allocations) {
  return {static_cast<double>(allocations), benchmark::Counter::kAvgIterations};
}

// Frames named F0, F1, ... written to a new folder.
std::unique_ptr<LessonBuilder> FramesLesson(int frame_count) {
  auto lesson = std::make_unique<LessonBuilder>();
  for (int i = 0; i < frame_count; ++i) lesson->AddFrame({.Name = "F" + std::to_string(i)});
  lesson->Write();
  return lesson;
}

// Record numbers in an order that defeats the prefetcher, fixed so every run fetches the same.
std::vector<int16_t> ScatteredNumbers(int record_count) {
  std::vector<int16_t> numbers(4096);
  uint32_t noise = 2463534242u;
  for (int16_t& n : numbers) {
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    n = static_cast<int16_t>(noise % static_cast<uint32_t>(record_count));
  }
  return numbers;
}

// Argument: the number of TXT records, the largest kind, so that the larger files outgrow the
// caches. A fetch copies one record into the current buffer and should allocate nothing.
void BM_FetchRecord(benchmark::State& state) {
  const auto record_count = static_cast<int>(state.range(0));
  LessonBuilder lesson;
  lesson.Texts(std::vector<std::string>(static_cast<size_t>(record_count), "Some lesson text."));
  lesson.Write();
  const platform::HostFolder files;
  auto store = std::make_unique<RecordStore>();
  LoadLessonProgram(*store, files, lesson.base());
  const std::vector<int16_t> numbers = ScatteredNumbers(record_count);
  size_t i = 0;
  const size_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    const bool found = FetchRecord(*store, numbers[i++ % numbers.size()], "TXT");
    benchmark::DoNotOptimize(found);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_iter"] = PerIteration(bench::AllocationCount() - allocations_before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FetchRecord)->ArgName("records")->Arg(100)->Arg(1000)->Arg(10000)->Arg(32767);

// Argument: the number of frames. What start-up does with a lesson: every record file read into
// a fresh store, then the names of the first 500 frames.
void BM_LoadLesson(benchmark::State& state) {
  const std::unique_ptr<LessonBuilder> lesson = FramesLesson(static_cast<int>(state.range(0)));
  const platform::HostFolder files;
  size_t allocations = 0;
  for (auto _ : state) {
    const size_t allocations_before = bench::AllocationCount();
    auto store = std::make_unique<RecordStore>();
    auto names = std::make_unique<FrameNames>();
    LoadLessonProgram(*store, files, lesson->base());
    LoadFrameNames(*names, *store, files, lesson->base());
    allocations += bench::AllocationCount() - allocations_before;
    benchmark::DoNotOptimize(names->filled);
    // Freeing the store is not part of loading it.
    state.PauseTiming();
    store.reset();
    names.reset();
    state.ResumeTiming();
  }
  state.counters["allocs_per_iter"] = PerIteration(allocations);
}
BENCHMARK(BM_LoadLesson)
    ->ArgName("frames")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// Argument: the position of the frame looked for in a lesson of 10,000 frames. Names past the
// first 500 are not in memory: the search reads the MOM file one record at a time from frame 500
// up to the one it finds, so its time grows with the position.
void BM_FindFrameByName(benchmark::State& state) {
  const auto position = static_cast<int>(state.range(0));
  const std::unique_ptr<LessonBuilder> lesson = FramesLesson(10000);
  const platform::HostFolder files;
  auto store = std::make_unique<RecordStore>();
  FrameNames names;
  LoadLessonProgram(*store, files, lesson->base());
  LoadFrameNames(names, *store, files, lesson->base());
  const std::string name = "F" + std::to_string(position);
  int16_t frame = -1;
  if (!FindFrameByName(names, name, frame) || frame != position) {
    state.SkipWithError("the frame was not found where it was written");
    return;
  }
  const size_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    FindFrameByName(names, name, frame);
    benchmark::DoNotOptimize(frame);
  }
  state.counters["allocs_per_iter"] = PerIteration(bench::AllocationCount() - allocations_before);
}
BENCHMARK(BM_FindFrameByName)
    ->ArgName("position")
    ->Arg(501)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(9999)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lectern::store
