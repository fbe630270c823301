// Loading the window module with the program's own module search (app/module_loader.h).
#include "app/module_loader.h"
#include "app/play_run.h"
#include "app/window_module.h"

namespace lectern::app {
namespace {

// The entry point of the module, or nothing (saying why).
WindowEntry LoadWindowEntry(std::string& why) {
  return reinterpret_cast<WindowEntry>(LoadModuleEntry(kWindowModuleFile, kWindowEntryName, why));
}

}  // namespace

std::optional<ExitStatus> PlayInWindow(const PlayOptions& options, std::ofstream* trace,
                                       NoWindow& no_window) {
  const WindowEntry entry = LoadWindowEntry(no_window.why);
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

}  // namespace lectern::app
