// The outermost control flow: start-up, frame after frame until a frame leads to -1, shut-down.
#pragma once

#include <optional>
#include <string>

#include "platform/exit_status.h"
#include "shell/player.h"

namespace lectern::shell {

void StartUp(Player& player);
// One pass of the main loop on the frame CurrentFrame names: fetches it, applies the variant
// rule, counts the pass, writes its trace line, tells the Host and runs the frame.
void RunPass(Player& player);
// Runs frames until CurrentFrame is -1 after a pass. At every pass start it writes the trace
// line and tells the Host (Host::PassStarted). Throws platform::RunEnded with
// ExitStatus::MaxPasses when the pass limit of the run options is reached first.
void MainLoop(Player& player);
// Restores the screen and swallows keys still waiting; the caller ends the process with 0.
void ShutDown(Player& player);

// How a run ended: the exit status (Success when the lesson ended, FatalLessonError, or the
// status a Host or the pass limit ended it with) and, for a fatal error, its line "PATH: WHAT"
// (the lesson folder standing in for a fault that names no file).
struct RunOutcome {
  platform::ExitStatus status = platform::ExitStatus::Success;
  std::optional<std::string> fatal;
};

// StartUp and MainLoop, with the ways out of them caught. Shut-down is left to the caller, which
// first takes its outputs from the screen as the last pass left it.
RunOutcome RunLesson(Player& player);

}  // namespace lectern::shell
