// The storyboard: a walk of a lesson from its start that branches, at every wait
// for a key, on each key that can change what follows, and keeps each state once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/explore/lesson_run.h"

namespace lectern::tools::explore {

struct ExploreOptions {
  ScriptRunner run_script;  // required
  RunOptions run;
  size_t max_states = 2000;
  size_t max_depth = 0;  // 0: no bound
  unsigned jobs = 1;
  // Told after each round of the walk: states found so far, and those not yet branched from.
  std::function<void(size_t states, size_t pending)> progress;
  // Told of each new state once, with its screen; the storyboard keeps no screens itself, so
  // that a walk of thousands of states holds only the screens of the runs under way.
  std::function<void(size_t id, const platform::RgbImage& screen)> new_screen;
};

// Where a state was reached from: the state before and the step taken there.
struct Arrival {
  size_t from = 0;
  std::string step;
};

struct State {
  size_t depth = 0;
  std::string script;  // the steps from the start, separated by spaces
  RunView view;        // without its screen, given to new_screen; its steps are those branched on
  std::vector<Arrival> arrivals;  // empty for the start
};

// A path on which the walk could not go on: the lesson ended, stopped with a fatal error, or ran
// on without waiting for a key. Not a screen to show, so not a state.
struct Leaf {
  size_t from = 0;
  std::string step;
  std::string script;
  RunEnd end = RunEnd::LessonEnded;
  int16_t frame = 0;            // the frame it was in when it stopped, or -1 when the lesson ended
  std::vector<int16_t> passed;  // the frames run on the way, after the last key
  std::string fatal;            // for RunEnd::Fatal: "PATH: WHAT"
};

struct Storyboard {
  std::filesystem::path lesson;
  uint32_t seed = 1;
  uint64_t pass_limit = 0;
  std::vector<State> states;  // in the order found; the start first
  std::vector<Leaf> leaves;
  std::vector<std::string> frame_names;  // every frame of the lesson, by number
  bool state_bound_reached = false;      // --max-states stopped the walk
  bool depth_bound_reached = false;      // states at the depth bound were not branched from
};

Storyboard Explore(const std::filesystem::path& lesson, const ExploreOptions& options);

}  // namespace lectern::tools::explore
