// How many states a second the storyboard walk finds, on a generated lesson: a tree of text
// frames, each offering two keys that lead one level deeper, the leaves leading back to the top.
// Each state is reached by replaying its key script from the lesson's start, so the figure falls
// as the walk goes deeper; the argument is the number of frames, the second the jobs.
#include <benchmark/benchmark.h>

#include <string>

#include "app/explore_run.h"
#include "lesson_builder.h"
#include "store/record_layouts.h"
#include "tools/explore/explore.h"

namespace lectern::tools::explore {
namespace {

void BuildTree(testing::LessonBuilder& lesson, int frames) {
  lesson.Defaults({.StartScreenMode = 6});
  for (int n = 0; n < frames; ++n) {
    const int left = 2 * n + 1;
    const int right = 2 * n + 2;
    store::MomFields frame;
    frame.Name = "PAGE " + std::to_string(n);
    frame.ClearScreen = 1;
    frame.TxwIndex = lesson.TextWindows(
        {{.Left = 2,
          .Top = 2,
          .Right = 60,
          .Bottom = 8,
          .FirstText = lesson.Texts({"Page " + std::to_string(n) + ": press L or R"})}});
    frame.XkyIndex = lesson.ExitKeys(
        {{.Char = 'L', .TargetFrame = static_cast<int16_t>(left < frames ? left : 0)},
         {.Char = 'R', .TargetFrame = static_cast<int16_t>(right < frames ? right : 0)}});
    lesson.AddFrame(frame);
  }
  lesson.Write();
}

void BM_ExploreTree(benchmark::State& state) {
  testing::LessonBuilder lesson;
  const int frames = static_cast<int>(state.range(0));
  BuildTree(lesson, frames);
  ExploreOptions options;
  options.run_script = app::RunExploreScript;
  options.jobs = static_cast<unsigned>(state.range(1));
  size_t states = 0;
  for (auto _ : state) {
    const Storyboard board = Explore(lesson.directory(), options);
    states += board.states.size();
    benchmark::DoNotOptimize(board.states.data());
  }
  state.counters["states_per_s"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExploreTree)
    ->Args({63, 1})
    ->Args({63, 8})
    ->Args({511, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace lectern::tools::explore
