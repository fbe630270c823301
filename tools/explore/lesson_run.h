// What the storyboard learns from one run of a lesson from its start with a key script: the
// storyboard's way of reaching a state. A Player holds a reference to its Machine and the frame
// names an open file, and a key wait happens deep inside a pass, so a state cannot be copied and
// resumed; instead each state is reached again by replaying its script from the start, on files
// read once into memory so that a replay touches no disk. The run itself is played by the
// command line's headless player (app/explore_run.h), handed in as a ScriptRunner: the tools
// know the player, not the front-ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "platform/files.h"
#include "platform/render.h"
#include "shell/main_loop.h"
#include "shell/player.h"

namespace lectern::tools::explore {

// The files of a lesson folder, read once.
struct LessonImage {
  std::filesystem::path directory;
  std::shared_ptr<const platform::FileSystem> files;
};

// Reads every regular file of `directory` (not its subfolders: a lesson is one folder).
LessonImage ReadLessonFolder(const std::filesystem::path& directory);

// How a run ended.
enum class RunEnd {
  Waits,        // the script was used up and the player waits for a key: a state to branch on
  LessonEnded,  // a frame led to -1
  Fatal,        // a fatal lesson error
  RunsForever,  // passes went on without a wait after the last key, past the pass bound
};

struct RunOptions {
  uint32_t seed = 1;
  // Passes allowed after the last key before the run counts as never waiting again.
  uint64_t pass_limit = 10000;
  // Answers typed into input fields besides those taken from the lesson.
  std::vector<std::string> answers;
  bool lesson_answers = true;
  // Work out the steps that branch from the state (not needed when only checking a screen).
  bool want_steps = true;
};

struct RunView {
  RunEnd end = RunEnd::Waits;
  std::string fatal;  // for Fatal: the "PATH: WHAT" line, shown safely
  int16_t frame = 0;
  std::string frame_name;  // code page 437 bytes
  // The frames of the passes after the last key (the state's own frame last when it waits).
  std::vector<int16_t> passed;
  uint64_t hash = 0;         // of everything of the state that can matter to what follows
  platform::RgbImage image;  // empty when not wanted
  // For Waits: each step a key script fragment ("F1", "\"42\" Enter"), in a fixed order.
  std::vector<std::string> steps;
  // The lesson's frames by number, with their names (filled on request).
  std::vector<std::string> frame_names;
};

// Plays `script` (key script text; it must parse) from the lesson's start. The screen is
// rendered only when `wants_screen` says so for the state's hash (always when it is empty): most
// runs of a walk reach a state already seen, whose picture is not needed again.
using ScriptRunner = std::function<RunView(const LessonImage& lesson, const std::string& script,
                                           const RunOptions& options, bool want_frame_names,
                                           const std::function<bool(uint64_t)>& wants_screen)>;

// The view of a run that has ended as `outcome` says, from its player. `passed`: the frames of
// the passes after the last key.
RunView ViewOfRun(shell::Player& player, const shell::RunOutcome& outcome,
                  std::vector<int16_t> passed, const RunOptions& options, bool want_frame_names,
                  const std::function<bool(uint64_t)>& wants_screen);

}  // namespace lectern::tools::explore
