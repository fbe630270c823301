/*
 * Picks a folder for a screenshot, then a name in it that is not yet taken, without creating
 * either.
 */
#include "frontends/window/screenshot_path.h"

#include <string>

namespace lectern::frontends::window {

namespace fs = std::filesystem;

fs::path ScreenshotFolder(const char* xdg_pictures_dir, const char* home) {
  std::error_code error;
  if (xdg_pictures_dir != nullptr && *xdg_pictures_dir != '\0' &&
      fs::is_directory(xdg_pictures_dir, error)) {
    return xdg_pictures_dir;
  }
  if (home != nullptr && *home != '\0') {
    fs::path pictures = fs::path(home) / "Pictures";
    if (fs::is_directory(pictures, error)) return pictures;
  }
  // Joined with a file name, the empty path leaves a relative name, so the picture goes to the
  // working directory.
  return {};
}

fs::path NewScreenshotPath(const fs::path& folder, const std::tm& local_time) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local_time);
  const std::string stem = std::string("lectern-") + stamp;
  std::error_code error;
  fs::path path = folder / (stem + ".png");
  // Second and third pictures within one second end in -2 and -3; a failed check counts as free,
  // ending the loop.
  for (int n = 2; fs::exists(path, error); ++n) {
    path = folder / (stem + "-" + std::to_string(n) + ".png");
  }
  return path;
}

}  // namespace lectern::frontends::window
