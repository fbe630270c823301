// Loading the window and terminal modules with the program's own module search
// (app/module_loader.h), and calling them.
#include "app/module_loader.h"
#include "app/play_run.h"
#include "app/window_module.h"

namespace lectern::app {
namespace {

// Plays through the module `module_file`: nothing when it cannot be loaded or its front-end
// cannot be used (saying why in `no_window`).
std::optional<ExitStatus> PlayInModule(const char* module_file, const char* entry_name,
                                       const PlayOptions& options, std::ofstream* trace,
                                       NoWindow& no_window) {
  const auto entry =
      reinterpret_cast<WindowEntry>(LoadModuleEntry(module_file, entry_name, no_window.why));
  if (entry == nullptr) {
    no_window.unloadable = true;
    return std::nullopt;
  }
  WindowCall call;
  call.options = &options;
  call.trace = trace;
  call.error = &no_window.why;
  const int status = entry(&call);
  if (status == kNoWindow || status == kModuleOfAnotherBuild) {
    no_window.unloadable = status == kModuleOfAnotherBuild;
    return std::nullopt;
  }
  return static_cast<ExitStatus>(status);
}

}  // namespace

std::optional<ExitStatus> PlayInWindow(const PlayOptions& options, std::ofstream* trace,
                                       NoWindow& no_window) {
  return PlayInModule(kWindowModuleFile, kWindowEntryName, options, trace, no_window);
}

std::optional<ExitStatus> PlayInTerminal(const PlayOptions& options, std::ofstream* trace,
                                         NoWindow& no_terminal) {
  return PlayInModule(kTerminalModuleFile, kTerminalEntryName, options, trace, no_terminal);
}

}  // namespace lectern::app
