// Running the real lectern program from a test, the way scripts and outside checks run it: in a
// folder of the test's own, with its output caught in files there.
#pragma once

#include <filesystem>
#include <string>

namespace lectern::testing {

struct ProgramResult {
  int status = -1;  // the exit status, -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `lectern ARGUMENTS` (already quoted for the shell) with `directory` as its current
// directory. `environment` goes in front of the program, e.g. "env -u DISPLAY".
ProgramResult RunLectern(const std::filesystem::path& directory, const std::string& arguments,
                         const std::string& environment = "");

// The same with another copy of the program, at `program`.
ProgramResult RunProgram(const std::filesystem::path& program,
                         const std::filesystem::path& directory, const std::string& arguments,
                         const std::string& environment = "");

// Installs this build with `cmake --install` under `prefix`, as a user installs from source; with
// a `destdir`, into that folder as if it were the root, as a packager installs.
ProgramResult InstallBuild(const std::filesystem::path& prefix,
                           const std::filesystem::path& destdir = {});

// The whole file, or nothing when it cannot be read.
std::string FileText(const std::filesystem::path& path);

}  // namespace lectern::testing
