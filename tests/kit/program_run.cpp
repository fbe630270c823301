/*
 * Runs programs through the shell and returns their exit status and captured output. RunLectern
 * and InstallBuild both go through RunProgram, which reads its two output files back with
 * FileText.
 */
#include "program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lectern::testing {

namespace fs = std::filesystem;

ProgramResult RunLectern(const fs::path& directory, const std::string& arguments,
                         const std::string& environment) {
  return RunProgram(LECTERN_BINARY, directory, arguments, environment);
}

ProgramResult RunProgram(const fs::path& program, const fs::path& directory,
                         const std::string& arguments, const std::string& environment) {
  const fs::path out = directory / "stdout.txt";
  const fs::path err = directory / "stderr.txt";
  // Quotes keep paths with spaces whole; arguments and environment stay bare so that the shell
  // splits them.
  const std::string command = "cd '" + directory.string() + "' && " + environment + " '" +
                              program.string() + "' " + arguments + " >'" + out.string() + "' 2>'" +
                              err.string() + "'";
  const int raw = std::system(command.c_str());
  // A run that did not exit normally gives -1.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(out), FileText(err)};
}

ProgramResult InstallBuild(const fs::path& prefix, const fs::path& destdir) {
  // The output files land beside the install root, not among the installed files: /tmp/a for the
  // prefix /tmp/a/prefix.
  const fs::path log = destdir.empty() ? prefix.parent_path() : destdir.parent_path();
  return RunProgram(LECTERN_CMAKE, log,
                    "--install '" LECTERN_BUILD_DIR "' --prefix '" + prefix.string() + "'",
                    destdir.empty() ? "" : "env DESTDIR='" + destdir.string() + "'");
}

std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace lectern::testing
