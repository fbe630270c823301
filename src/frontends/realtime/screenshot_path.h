// Where a screenshot taken with the host keys goes: the user's pictures folder when there is one,
// otherwise the current directory, under a name made from the time that never overwrites a file.
#pragma once

#include <ctime>
#include <filesystem>

namespace lectern::frontends::realtime {

// $XDG_PICTURES_DIR when it names a folder, else $HOME/Pictures when that exists, else the
// current directory (an empty path). Null stands for an unset variable.
std::filesystem::path ScreenshotFolder(const char* xdg_pictures_dir, const char* home);

// "lectern-YYYYMMDD-HHMMSS.png" in `folder`, with "-2", "-3" and so on before ".png" when a file
// of that name is already there.
std::filesystem::path NewScreenshotPath(const std::filesystem::path& folder,
                                        const std::tm& local_time);

}  // namespace lectern::frontends::realtime
