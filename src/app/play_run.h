// One run of a lesson on a front-end's host, with the trace and the end-of-run outputs that the
// command line asks for. Shared by the headless and the window front-ends' ways of playing.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/file_outputs.h"
#include "app/play_options.h"
#include "platform/host.h"
#include "shell/player.h"

namespace lectern::app {

struct RunResult {
  ExitStatus status = ExitStatus::Success;
  std::optional<std::string> fatal;  // "PATH: WHAT", already written to stderr
  // Where a run stopped from outside (statuses 3 and 4): "at pass 6, frame 4 'Q3'".
  std::string stopped_at;
};

// Makes the host for a run once its player exists (a headless host writes its outputs from it).
using HostMaker = std::function<platform::Host&(shell::Player&, FileOutputs&)>;

// Plays the lesson in `directory` to its end, writing the trace (when not null) as it goes.
RunResult RunOnHost(const PlayOptions& options, const std::filesystem::path& directory,
                    std::ofstream* trace, const HostMaker& make_host);

// Why no window was opened.
struct NoWindow {
  // True when the window module or the desktop libraries it needs cannot be loaded; false when
  // they loaded and no display could be opened.
  bool unloadable = false;
  std::string why;
};

// Plays in a window, loading the window module first. Returns nothing when no window can be
// opened (saying why in `no_window`), before anything was played.
std::optional<ExitStatus> PlayInWindow(const PlayOptions& options, std::ofstream* trace,
                                       NoWindow& no_window);

}  // namespace lectern::app
