// The modules that travel beside the program (the window, the graph drawing) and are loaded only
// when they are needed, so that the libraries they bring are not loaded at every start.
#pragma once

#include <string>

namespace lectern::app {

// The entry `entry_name` of the module `file` in the folder the program itself is in: that is
// where the build puts it, and where it travels with the program; nothing else is searched, so
// that a module is always the program's own build's. Every symbol is bound at once, so that a
// module that does not fit fails here with the loader's reason, and the module stays loaded to
// the end of the process (the libraries behind it keep threads and plugins of their own). Null,
// with `why` saying what could not be loaded (`what`: "window module"), when it cannot be.
void* LoadModuleEntry(const char* file, const char* entry_name, const std::string& what,
                      std::string& why);

}  // namespace lectern::app
