// Telling a folder that holds no lesson at all from a damaged lesson, and what a person who
// started lectern in the wrong folder is told.
#pragma once

#include <filesystem>

#include "platform/exit_status.h"

namespace lectern::app {

// True when nothing in the folder belongs to a lesson: no DEFAULTS file, no frame file (.MOM) and
// no two record files of one program (PROGRAM.TXT and PROGRAM.XKY, say), in any letter case. A
// folder with some of them is a lesson whose missing files are reported as the lesson's fault.
bool HoldsNoLessonFile(const std::filesystem::path& directory);

// Writes to stderr what a lesson folder holds and how to name one, ending with the line
// "lectern: FOLDER: no lesson in this folder", and returns FatalLessonError, the status of a
// lesson that cannot be played.
platform::ExitStatus ReportNoLesson(const std::filesystem::path& directory);

}  // namespace lectern::app
