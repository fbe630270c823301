// The storyboard's runs: a lesson played headless from its start with a key script, in memory,
// exactly as `lectern --frontend=headless --keys-file=...` plays it, so that every script of a
// storyboard replays there to the same screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/explore/lesson_run.h"

namespace lectern::app {

// A tools::explore::ScriptRunner.
tools::explore::RunView RunExploreScript(const tools::explore::LessonImage& lesson,
                                         const std::string& script,
                                         const tools::explore::RunOptions& options,
                                         bool want_frame_names,
                                         const std::function<bool(uint64_t)>& wants_screen);

}  // namespace lectern::app
