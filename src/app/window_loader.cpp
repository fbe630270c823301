// Loading the window module, from the folder the program itself is in: that is where the build
// puts it, and where it travels with the program. Nothing else is searched, so that the window a
// program opens is always its own build's.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "app/play_run.h"
#include "app/window_module.h"

namespace lectern::app {
namespace {

namespace fs = std::filesystem;

// The entry point of a front-end's module (the window's or the terminal's), or nothing (saying
// why).
WindowEntry LoadModuleEntry(const char* module_file, const char* entry_name, const char* kind,
                            std::string& why) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    why = "cannot find the program's own folder to load " + std::string(module_file);
    return nullptr;
  }
  const fs::path module = program.parent_path() / module_file;
  // Every symbol is bound now, so that a module that does not fit this program fails here, with
  // the loader's reason, rather than in the middle of a lesson. The module stays loaded until the
  // process ends: SDL keeps threads and handlers of its own that would outlive an unload.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader's message names what is missing: the module itself or a library it needs.
    const char* reason = dlerror();
    why = "the " + std::string(kind) +
          " module cannot be loaded: " + std::string(reason != nullptr ? reason : module.string());
    return nullptr;
  }
  void* entry = dlsym(handle, entry_name);
  if (entry == nullptr) {
    why = module.string() + " has no entry " + entry_name;
    return nullptr;
  }
  return reinterpret_cast<WindowEntry>(entry);
}

std::optional<ExitStatus> PlayInModule(const char* module_file, const char* entry_name,
                                       const char* kind, const PlayOptions& options,
                                       std::ofstream* trace, NoWindow& no_window) {
  const WindowEntry entry = LoadModuleEntry(module_file, entry_name, kind, no_window.why);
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
  return PlayInModule(kWindowModuleFile, kWindowEntryName, "window", options, trace, no_window);
}

std::optional<ExitStatus> PlayInTerminal(const PlayOptions& options, std::ofstream* trace,
                                         NoWindow& no_terminal) {
  return PlayInModule(kTerminalModuleFile, kTerminalEntryName, "terminal", options, trace,
                      no_terminal);
}

}  // namespace lectern::app
