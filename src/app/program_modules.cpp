/*
 * Finds a named entry in a shared library beside the running executable, in steps that each return
 * null with `why` filled in when they fail.
 */
#include "app/program_modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace lectern::app {

void* LoadModuleEntry(const char* file, const char* entry_name, const std::string& what,
                      std::string& why) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The link leads to the executable itself, so the working directory does not affect where the
  // module is looked for.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    why = "cannot find the program's own folder to load " + std::string(file);
    return nullptr;
  }
  const fs::path module = program.parent_path() / file;
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader's message names what is missing: the module itself or a library it needs.
    const char* reason = dlerror();
    // dlerror can return null, which must not reach std::string, so the module's path stands in.
    why = "the " + what +
          " cannot be loaded: " + std::string(reason != nullptr ? reason : module.string());
    return nullptr;
  }
  void* entry = dlsym(handle, entry_name);
  if (entry == nullptr) why = module.string() + " has no entry " + entry_name;
  return entry;
}

}  // namespace lectern::app
