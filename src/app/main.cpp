/*
 * Hands the words after the program's name to Main and returns its result as the process's exit
 * code.
 */
#include <string>
#include <vector>

#include "app/play_options.h"
#include "platform/exit_status.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return lectern::platform::ExitCode(lectern::app::Main(args));
}
