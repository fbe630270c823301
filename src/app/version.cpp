#include "app/version.h"

#include <png.h>
#include <toml++/impl/version.h>
#include <zlib.h>

#include <CLI/Version.hpp>
#include <string_view>

#include "app/build_commit.h"  // written by the build (cmake/BuildCommit.cmake)

namespace lectern::app {
namespace {

std::string TomlVersion() {
  return std::to_string(TOML_LIB_MAJOR) + "." + std::to_string(TOML_LIB_MINOR) + "." +
         std::to_string(TOML_LIB_PATCH);
}

// A library linked at run time may be newer than the headers the program was built with; both
// are said when they differ.
std::string BuiltAndRunning(std::string_view built, std::string_view running) {
  std::string text(built);
  if (running != built) text += " (running " + std::string(running) + ")";
  return text;
}

}  // namespace

std::string VersionText() {
  std::string text = "lectern " LECTERN_VERSION;
  const std::string_view commit = LECTERN_COMMIT;
  if (!commit.empty()) text += " (commit " + std::string(commit) + ")";
  text += "\nbuilt with CLI11 " CLI11_VERSION ", libpng " +
          BuiltAndRunning(PNG_LIBPNG_VER_STRING, png_get_libpng_ver(nullptr)) + ", zlib " +
          BuiltAndRunning(ZLIB_VERSION, zlibVersion()) + ", toml++ " + TomlVersion() + "\n";
  // The window module is not loaded to say this: SDL's version is the one it was built with.
  text += "window module built with SDL " LECTERN_SDL_VERSION "\n";
  return text;
}

}  // namespace lectern::app
