#include "app/module_loader.h"

#include <dlfcn.h>

#include <system_error>

namespace lectern::app {

namespace fs = std::filesystem;

std::vector<fs::path> ModuleFolders(const fs::path& program) {
  const fs::path folder = program.parent_path();
  // LECTERN_MODULE_FOLDER is the module folder as seen from the installed program's folder
  // ("../lib/lectern"), set by the build from its install directories.
  return {folder, (folder / LECTERN_MODULE_FOLDER).lexically_normal()};
}

std::optional<fs::path> FindModule(const fs::path& program, std::string_view file) {
  for (const fs::path& folder : ModuleFolders(program)) {
    std::error_code error;
    const fs::path module = folder / file;
    if (fs::exists(module, error)) return module;
  }
  return std::nullopt;
}

std::optional<fs::path> FindTour(const fs::path& program) {
  const fs::path folder = program.parent_path();
  // LECTERN_DATA_FOLDER, like the module folder, is the installed data folder as seen from the
  // installed program's folder ("../share/lectern").
  for (const fs::path& tour :
       {folder / "tour", (folder / LECTERN_DATA_FOLDER / "tour").lexically_normal()}) {
    std::error_code error;
    if (fs::exists(tour / "TOUR.MOM", error)) return tour;
  }
  return std::nullopt;
}

std::optional<fs::path> RunningProgram() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program;
}

void* LoadModuleEntry(std::string_view file, const char* entry, std::string& why) {
  const std::optional<fs::path> program = RunningProgram();
  if (!program) {
    why = "cannot find the program's own folder to load " + std::string(file);
    return nullptr;
  }
  const std::optional<fs::path> module = FindModule(*program, file);
  if (!module) {
    why = std::string(file) + " is in none of";
    const std::vector<fs::path> folders = ModuleFolders(*program);
    for (size_t i = 0; i < folders.size(); ++i) {
      why += (i == 0 ? " " : i + 1 == folders.size() ? " and " : ", ") + folders[i].string();
    }
    return nullptr;
  }
  // Every symbol is bound now, so that a module that does not fit this program fails here, with
  // the loader's reason, rather than in the middle of a lesson. The module stays loaded until the
  // process ends: SDL keeps threads and handlers of its own that would outlive an unload.
  void* handle = dlopen(module->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader's message names what is missing: the module itself or a library it needs.
    const char* reason = dlerror();
    why = "the module cannot be loaded: " +
          std::string(reason != nullptr ? reason : module->string());
    return nullptr;
  }
  void* address = dlsym(handle, entry);
  if (address == nullptr) why = module->string() + " has no entry " + entry;
  return address;
}

}  // namespace lectern::app
