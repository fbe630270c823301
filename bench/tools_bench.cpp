// What the authoring tools cost on large lessons: building a source of N frames into lesson files,
// taking those files apart into a source again, checking them, dumping their records and writing
// their frame graph, up to the largest lesson the format holds (32,767 frames). Each frame has a
// text window, an exit key to the next frame and a counter operation, so every record file grows
// with N. The cost is meant to grow linearly with the lesson: the frames a second should stay flat
// across the arguments, and peak_bytes (the most the run held at once, less what was held before
// it) should grow in proportion.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "tools/check/lesson_check.h"
#include "tools/check/lesson_view.h"
#include "tools/dump/record_dump.h"
#include "tools/graph/frame_graph.h"
#include "tools/lesson_source/compiler.h"
#include "tools/lesson_source/decompiler.h"

namespace lectern::tools::source {
namespace {

namespace fs = std::filesystem;

constexpr int kLargestLesson = 32767;

// A source of `frames` frames, written once per size into a scratch folder of the process.
fs::path SourceOf(int frames) {
  const fs::path folder =
      fs::temp_directory_path() / ("lectern-tools-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path path = folder / ("lesson" + std::to_string(frames) + ".toml");
  if (fs::exists(path)) return path;
  std::ofstream out(path);
  out << "[settings]\nprogram = \"LARGE\"\nstart = \"f0\"\nstart_mode = 6\n\n";
  for (int n = 0; n < frames; ++n) {
    const std::string next = n + 1 < frames ? "\"f" + std::to_string(n + 1) + "\"" : "-1";
    out << "[[frame]]\nname = \"f" << n << "\"\nclear = true\n"
        << "keys = [ { key = \"Enter\", goto = " << next << " } ]\n"
        << "counters = [ { counter = 1, op = \"+\", value = 1 } ]\n"
        << "text_windows = [ { left = 2, top = 2, right = 60, bottom = 6, text = \"Page " << n
        << " of the lesson.\\nPress Enter to go on.\" } ]\n\n";
  }
  return path;
}

// frames_per_second (items) should stay flat across the sizes; peak_bytes should grow with them.
void Report(benchmark::State& state, size_t held_before, int frames) {
  state.counters["peak_bytes"] = static_cast<double>(bench::PeakBytesSinceReset() - held_before);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * frames);
}

void BM_BuildSource(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const fs::path source = SourceOf(frames);
  const size_t held_before = bench::LiveBytes();
  bench::ResetPeakBytes();
  for (auto _ : state) {
    LessonFiles files = CompileLessonSource(source);
    benchmark::DoNotOptimize(files);
  }
  Report(state, held_before, frames);
}

void BM_DecompileLesson(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const fs::path source = SourceOf(frames);
  const LessonFiles files = CompileLessonSource(source);
  const fs::path out = source.parent_path() / ("again" + std::to_string(frames) + ".toml");
  const size_t held_before = bench::LiveBytes();
  bench::ResetPeakBytes();
  for (auto _ : state) {
    std::string text = DecompileLessonText(files, out);
    benchmark::DoNotOptimize(text);
  }
  Report(state, held_before, frames);
}

// The built lesson's files, made once per size: what check, dump and graph read.
const LessonFiles& BuiltLesson(int frames) {
  static std::map<int, LessonFiles> built;
  auto found = built.find(frames);
  if (found == built.end())
    found = built.emplace(frames, CompileLessonSource(SourceOf(frames))).first;
  return found->second;
}

template <class Work>
void RunOnLesson(benchmark::State& state, Work&& work) {
  const int frames = static_cast<int>(state.range(0));
  const LessonFiles& files = BuiltLesson(frames);
  const size_t held_before = bench::LiveBytes();
  bench::ResetPeakBytes();
  for (auto _ : state) {
    // Each tool reads the lesson anew, as the command does.
    check::LessonView view = check::ViewLesson(files);
    work(view);
  }
  Report(state, held_before, frames);
}

void BM_CheckLesson(benchmark::State& state) {
  RunOnLesson(state, [](check::LessonView& view) {
    std::vector<check::Finding> findings = check::CheckLesson(view);
    benchmark::DoNotOptimize(findings);
  });
}

void BM_DumpLesson(benchmark::State& state) {
  RunOnLesson(state, [](check::LessonView& view) {
    std::vector<std::string> lines = dump::DumpLesson(view, {});
    benchmark::DoNotOptimize(lines);
  });
}

void BM_GraphLesson(benchmark::State& state) {
  RunOnLesson(state, [](check::LessonView& view) {
    std::string dot = graph::FrameGraphDot(view);
    benchmark::DoNotOptimize(dot);
  });
}

BENCHMARK(BM_BuildSource)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargestLesson)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileLesson)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargestLesson)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLesson)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargestLesson)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpLesson)->Arg(1000)->Arg(10000)->Arg(kLargestLesson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphLesson)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargestLesson)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lectern::tools::source
