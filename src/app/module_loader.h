// Finding and loading the program's own modules (the window, and any other front-end built as a
// module), relative to the program itself: beside it in a build folder, in ../lib/lectern/ when
// installed. Nothing else is searched (no LD_LIBRARY_PATH, no system folders), so that the
// module a program loads is always one that was built and installed with it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectern::app {

// The folders a module is looked for in, first to last, for the program at `program`.
std::vector<std::filesystem::path> ModuleFolders(const std::filesystem::path& program);

// The first of those folders that holds `file`, or nothing.
std::optional<std::filesystem::path> FindModule(const std::filesystem::path& program,
                                                std::string_view file);

// The path of the running program, or nothing when it cannot be found out.
std::optional<std::filesystem::path> RunningProgram();

// The tour lesson that came with the program: build/tour beside a program in its build folder,
// ../share/lectern/tour when installed; nothing when neither holds it.
std::optional<std::filesystem::path> FindTour(const std::filesystem::path& program);

// Loads the module `file` ("lectern-window.so") and gives the address of its symbol `entry`, or
// nothing, with why in `why`: the module is in none of the folders, the loader refused it (its
// message names a library it needs that is missing), or it has no such entry.
void* LoadModuleEntry(std::string_view file, const char* entry, std::string& why);

}  // namespace lectern::app
