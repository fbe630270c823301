// Loads the graph module from the folder the program itself is in, as the window module is: that
// is where the build puts it and where it travels with the program.
#include "app/graph_drawing.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "tools/graph/graph_module.h"

namespace lectern::app {

bool DrawGraph(const std::string& dot, const std::string& format, std::vector<uint8_t>& picture,
               std::string& why) {
  namespace fs = std::filesystem;
  using tools::graph::kGraphModuleFile;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    why = "cannot find the program's own folder to load " + std::string(kGraphModuleFile);
    return false;
  }
  const fs::path module = program.parent_path() / kGraphModuleFile;
  // The module stays loaded: the layout library keeps plugins of its own loaded.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    why = "the graph module cannot be loaded: " +
          std::string(reason != nullptr ? reason : module.string());
    return false;
  }
  void* entry = dlsym(handle, tools::graph::kGraphEntryName);
  if (entry == nullptr) {
    why = module.string() + " has no entry " + tools::graph::kGraphEntryName;
    return false;
  }
  tools::graph::GraphCall call;
  call.dot = &dot;
  call.format = &format;
  call.picture = &picture;
  call.error = &why;
  if (reinterpret_cast<tools::graph::GraphEntry>(entry)(&call)) return true;
  if (why.empty()) why = module.string() + " is from another build";
  return false;
}

}  // namespace lectern::app
