// What a storyboard leaves in its folder: a PNG per screen, a key script per screen that reaches
// it from the start, storyboard.json listing them, and index.html, one page that shows them all
// offline. And the check of an earlier storyboard against the lesson as it is now.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/picture_scaling.h"
#include "tools/explore/explore.h"

namespace lectern::tools::explore {

// "0001.png" for the first state (the start).
std::string ScreenFileName(size_t id);
// "scripts/0001.keys".
std::string ScriptFileName(size_t id);

// The form of the PNGs, as play's --screenshot-scale and --screenshot-aspect give it.
struct ShotForm {
  int scale = 1;
  platform::ShotShape shape = platform::ShotShape::Native;
};

// Writes the screen's PNG into `out`; false when it cannot be written.
bool WriteScreen(const std::filesystem::path& out, size_t id, const platform::RgbImage& screen,
                 const ShotForm& form = {});
// Writes the scripts, storyboard.json and index.html. Throws ToolError when a file cannot be
// written.
void WriteStoryboard(const Storyboard& board, const std::filesystem::path& out,
                     const ShotForm& form = {});

struct CheckResult {
  size_t screens = 0;
  size_t differing_screens = 0;
  size_t paths = 0;  // the paths on which the walk stopped
  size_t differing_paths = 0;
  bool all_as_before() const { return differing_screens == 0 && differing_paths == 0; }
};
// Replays every script of the storyboard in `out` and compares each screen with its PNG, naming
// each that differs on `report`. Throws ToolError when the storyboard cannot be read.
CheckResult CheckStoryboard(const std::filesystem::path& out, const ScriptRunner& run_script,
                            unsigned jobs, std::ostream& report);

}  // namespace lectern::tools::explore
