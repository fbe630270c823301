// The two ways a run ends early. Everything else in the player is a silent fallback or a message
// that waits for a key.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/exit_status.h"

namespace lectern::platform {

// A fatal lesson error: a failed read in an opened file, a file that ends inside a record, a
// missing MOM file, memory exhausted, a graphics mode the adapter does not have. `path` names the
// file (empty when the fault has no file; the program then names the lesson folder) and what()
// says what is wrong. main() restores the screen and exits with ExitStatus::FatalLessonError.
class FatalError : public std::runtime_error {
 public:
  FatalError(std::string path, const std::string& what)
      : std::runtime_error(what), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Thrown by a Host to end the run from outside the lesson: the key script is used up, the idle
// limit passed, the window was closed. Carries the process exit status.
struct RunEnded {
  ExitStatus status;
};

}  // namespace lectern::platform
