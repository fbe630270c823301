// The window front-end is a module of its own (lectern-window.so beside the program), loaded only
// when a window is to be opened: SDL and the fifty-odd desktop libraries it brings cost a headless
// run most of its start-up, and a machine without them still plays headless and runs the tools.
//
// The module holds the window front-end and nothing of the core. It resolves the core's functions
// from the program that loads it (the program exports them and carries every object of the core),
// so that a run has one copy of the core's code, its constants and its type identities, and an
// exception thrown in the module is caught by the same type in the program.
#pragma once

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>

#include "app/play_options.h"

namespace lectern::app {

inline constexpr const char* kWindowModuleFile = "lectern-window.so";
inline constexpr const char* kWindowEntryName = "lectern_play_in_window";
// The terminal front-end is a module of the same kind (curses stays out of every other run),
// loaded and called the same way.
inline constexpr const char* kTerminalModuleFile = "lectern-terminal.so";
inline constexpr const char* kTerminalEntryName = "lectern_play_in_terminal";

// What the program hands the module. The module and the program come from one build; the sizes
// catch a module left over from another one before it misreads the options.
struct WindowCall {
  size_t call_size = sizeof(WindowCall);
  size_t options_size = sizeof(PlayOptions);
  const PlayOptions* options = nullptr;
  std::ofstream* trace = nullptr;  // null: no trace
  // Out: why no window could be opened, when the entry returns kNoWindow.
  std::string* error = nullptr;
};

// The entry's answers when no window could be opened, before anything was played; otherwise it
// returns the run's ExitStatus.
inline constexpr int kNoWindow = -1;
inline constexpr int kModuleOfAnotherBuild = -2;

using WindowEntry = int (*)(const WindowCall* call);

// How a module plays: nothing when its front-end cannot be used (saying why in `error`), before
// anything was played; otherwise the run's ExitStatus.
using ModulePlay = std::optional<platform::ExitStatus> (*)(const PlayOptions& options,
                                                           std::ofstream* trace,
                                                           std::string& error);

// The body of a module's entry: checks that the call comes from this build, then plays.
inline int EnterModule(const WindowCall* call, const char* module_file, ModulePlay play) {
  if (call == nullptr || call->error == nullptr) return kNoWindow;
  if (call->call_size != sizeof(WindowCall) || call->options_size != sizeof(PlayOptions) ||
      call->options == nullptr) {
    *call->error = std::string(module_file) + " is from another build";
    return kModuleOfAnotherBuild;
  }
  const std::optional<platform::ExitStatus> status =
      play(*call->options, call->trace, *call->error);
  return status ? static_cast<int>(*status) : kNoWindow;
}

}  // namespace lectern::app

// Defined by the modules only; the program finds them with dlsym under their entry names.
extern "C" int lectern_play_in_window(const lectern::app::WindowCall* call);
extern "C" int lectern_play_in_terminal(const lectern::app::WindowCall* call);
