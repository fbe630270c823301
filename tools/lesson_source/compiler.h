// The lesson compiler: a lesson source (TOML) in, the bytes of the lesson's files out, every
// record made by the record writer.
#pragma once

#include <filesystem>

#include "tools/lesson_source/lesson_files.h"

namespace lectern::tools::source {

// Throws ToolError "SOURCE:LINE:COLUMN: message" at the first mistake in the source (or "PATH:
// what" for a file it cannot read). Paths in the source are taken from the source's folder.
LessonFiles CompileLessonSource(const std::filesystem::path& source);

}  // namespace lectern::tools::source
