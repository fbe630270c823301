// The exit status of the program, from whichever layer decides it: the Host or the main loop
// that ends a run, the run's outputs, the command line and the authoring tools. The numbers are
// what scripts see, so they never change.
#pragma once

namespace lectern::platform {

enum class ExitStatus : int {
  // The lesson ended (or the window was closed); for a tool, its work is done.
  Success = 0,
  // A failure outside the lesson: an output that cannot be written, no lesson folder, no
  // display. For a tool, any failure (an input that cannot be read or has errors).
  OutsideFailure = 1,
  // The lesson itself cannot go on: a damaged or missing lesson file.
  FatalLessonError = 2,
  // Headless: the key script was used up while the player waited for a key, or the idle limit
  // passed.
  InputExhausted = 3,
  // The pass limit of the command line was reached.
  MaxPasses = 4,
  // A bad command line, a key script that does not parse included.
  BadCommandLine = 64,
};

// The number the process exits with.
constexpr int ExitCode(ExitStatus status) {
  return static_cast<int>(status);
}

}  // namespace lectern::platform
