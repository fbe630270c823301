#include "tools/explore/explore.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace lectern::tools::explore {
namespace {

struct Job {
  size_t from = 0;
  std::string step;
  std::string script;
};

// Runs every job's script, on `jobs` threads: each run is a player of its own, and players share
// nothing but the lesson's files, which they only read.
std::vector<RunView> RunAll(const ScriptRunner& run_script, const LessonImage& lesson,
                            const std::vector<Job>& work, const RunOptions& options, unsigned jobs,
                            const std::unordered_map<uint64_t, size_t>& known) {
  // `known` is only read while the runs go on; only a state not seen before needs its picture.
  const auto wants_screen = [&known](uint64_t hash) { return known.count(hash) == 0; };
  std::vector<RunView> views(work.size());
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    for (size_t i = next++; i < work.size(); i = next++) {
      views[i] = run_script(lesson, work[i].script, options, false, wants_screen);
    }
  };
  const unsigned threads =
      std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(work.size())));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
  return views;
}

}  // namespace

Storyboard Explore(const std::filesystem::path& lesson_directory, const ExploreOptions& options) {
  const LessonImage lesson = ReadLessonFolder(lesson_directory);
  Storyboard board;
  board.lesson = lesson_directory;
  board.seed = options.run.seed;
  board.pass_limit = options.run.pass_limit;

  RunView start = options.run_script(lesson, "", options.run, /*want_frame_names=*/true, {});
  board.frame_names = std::move(start.frame_names);
  std::unordered_map<uint64_t, size_t> known{{start.hash, 0}};
  if (options.new_screen) options.new_screen(0, start.image);
  start.image = {};
  board.states.push_back({.depth = 0, .script = "", .view = std::move(start), .arrivals = {}});

  // The walk takes its next states from those not yet branched from, fewest branched from in
  // their frame first, then the shallowest: a lesson whose counters and answers make many states
  // of one frame (a quiz keeps score) would otherwise spend the bound of states on that frame's
  // combinations before reaching the frames beyond it. Each round's runs go in parallel, and
  // rounds are of a fixed size and their results taken in a fixed order, so that the storyboard
  // is the same whatever the number of jobs.
  constexpr size_t kRoundStates = 32;
  std::vector<size_t> pending = {0};
  std::unordered_map<int16_t, size_t> branched;  // by frame: states branched from so far
  while (!pending.empty()) {
    const auto sooner = [&](size_t a, size_t b) {
      const State& x = board.states[a];
      const State& y = board.states[b];
      return std::tuple(branched[x.view.frame], x.depth, a) <
             std::tuple(branched[y.view.frame], y.depth, b);
    };
    const size_t take = std::min(kRoundStates, pending.size());
    std::partial_sort(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(take),
                      pending.end(), sooner);
    std::vector<Job> work;
    for (size_t k = 0; k < take; ++k) {
      const size_t id = pending[k];
      const State& state = board.states[id];
      ++branched[state.view.frame];
      for (const std::string& step : state.view.steps) {
        work.push_back({id, step, state.script.empty() ? step : state.script + ' ' + step});
      }
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(take));
    if (options.progress) options.progress(board.states.size(), pending.size());

    std::vector<RunView> views =
        RunAll(options.run_script, lesson, work, options.run, options.jobs, known);
    for (size_t i = 0; i < work.size(); ++i) {
      const Job& job = work[i];
      if (views[i].end != RunEnd::Waits) {
        board.leaves.push_back({.from = job.from,
                                .step = job.step,
                                .script = job.script,
                                .end = views[i].end,
                                .frame = views[i].frame,
                                .passed = std::move(views[i].passed),
                                .fatal = views[i].fatal});
        continue;
      }
      const auto found = known.find(views[i].hash);
      if (found != known.end()) {
        board.states[found->second].arrivals.push_back({job.from, job.step});
        continue;
      }
      if (board.states.size() >= options.max_states) {
        board.state_bound_reached = true;
        continue;
      }
      const size_t id = board.states.size();
      const size_t depth = board.states[job.from].depth + 1;
      known.emplace(views[i].hash, id);
      if (options.new_screen) options.new_screen(id, views[i].image);
      views[i].image = {};
      if (options.max_depth != 0 && depth >= options.max_depth) {
        if (!views[i].steps.empty()) board.depth_bound_reached = true;
      } else {
        pending.push_back(id);
      }
      board.states.push_back({.depth = depth,
                              .script = job.script,
                              .view = std::move(views[i]),
                              .arrivals = {{job.from, job.step}}});
    }
    // Once the bound of states is reached, no run can add a state: only leaves and arrivals
    // would follow.
    if (board.state_bound_reached) break;
  }
  return board;
}

}  // namespace lectern::tools::explore
