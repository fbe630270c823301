// The one error the authoring tools throw: a whole line for the person at the terminal, such as
// "pictures/ball.png: 700 pixels wide, the screen has 640" or "tour.toml:12:5: unknown key name".
#pragma once

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lectern::tools {

class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "PATH: cannot be opened (no such file)": the message for a file an open has just failed on,
// with the reason the system gives for it. Call it straight after the open, while errno holds
// that reason.
inline std::string CannotOpen(const std::filesystem::path& path) {
  const int error = errno;
  std::error_code ignored;
  std::string why;
  if (!std::filesystem::exists(path, ignored)) {
    why = "no such file";
  } else if (std::filesystem::is_directory(path, ignored)) {
    why = "it is a folder";
  } else if (error != 0) {
    why = std::generic_category().message(error);
    why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  } else {
    why = "the system gives no reason";
  }
  return path.string() + ": cannot be opened (" + why + ")";
}

}  // namespace lectern::tools
