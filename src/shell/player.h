// One run of a lesson: every piece of run state, composed of the subsystems' state, and a
// reference to the emulated PC it plays on. Tests and benchmarks may create as many as they like.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

#include "logic/exits.h"
#include "numbers/counters.h"
#include "pictures/picture_state.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "screen/fonts.h"
#include "screen/keyboard.h"
#include "screen/screen_state.h"
#include "screen/window_stack.h"
#include "shell/settings.h"
#include "store/frame_names.h"
#include "store/record_store.h"

namespace lectern::shell {

struct Player;

// What the caller of a run may set from outside the lesson.
struct RunOptions {
  // Overrides the seed that start-up takes from the clock.
  std::optional<uint32_t> seed;
  // When not 0, the run ends with ExitStatus::MaxPasses after this many passes (unless the last
  // one ended the lesson).
  uint64_t max_passes = 0;
  // Where the trace goes, one line per pass as TraceLine makes it; null for none. Each line is
  // written when its pass starts (after the frame's fetch and the variant rule, before it runs)
  // and flushed at once, so that a run that is killed still leaves its trace.
  std::ostream* trace = nullptr;
};

struct Player {
  explicit Player(platform::Machine& machine, RunOptions run_options = {})
      : pc(machine), options(run_options) {}

  platform::Machine& pc;
  RunOptions options;

  store::Settings settings;
  store::RecordStore store;
  store::FrameNames frame_names;
  numbers::Counters counters;
  screen::ScreenState screen;
  screen::KeyState keys;
  screen::WindowStacks window_stacks;
  screen::FontTable fonts;
  pictures::PictureState pictures;
  platform::Random random;

  int16_t CurrentFrame = 0;
  // What this frame's key loop decided, for the steps after it; fresh for every frame.
  logic::FrameKeys frame_keys;
  // What chose CurrentFrame: written by the key loop and the exits when they choose, read by the
  // trace line of the pass that follows.
  logic::FrameChoice frame_choice;
  // Set by the picture-window and text-window elements when their window lasts for this frame
  // only; the frame cycle clears them at the start of a frame and removes the windows at its end.
  bool RestorePicWin = false;
  bool TextWindowTemporary = false;
  // True while the frame's input fields take keys (a key then is typed, not matched), for a tool
  // that stops a run at a key wait and asks what that wait is.
  bool InInputFields = false;
  // The lesson folder, from which every lesson and picture file is opened.
  std::filesystem::path WorkDir;
  // Frame passes started so far, and the frame the latest of them runs (CurrentFrame as it was
  // when the pass started), for saying where a run stopped.
  uint64_t passes = 0;
  int16_t pass_frame = 0;
};

}  // namespace lectern::shell
