// The lesson decompiler: any lesson's files in, a lesson source out that builds back into the
// very same files. What has a readable form gets it; what has none (leftover bytes, unused
// bytes, records no frame reaches, bytes after a file's last record) is kept in raw fields.
#pragma once

#include <filesystem>
#include <string>

#include "tools/lesson_source/lesson_files.h"

namespace lectern::tools::source {

// The source text for `source`. Pictures, and binary parts too big to read as hex, are written
// into `side_folder` (empty: the folder SideFolderOf names), which the text refers to. Throws
// ToolError when a side file cannot be written.
std::string DecompileLessonText(const LessonFiles& lesson, const std::filesystem::path& source,
                                const std::filesystem::path& side_folder = {});

// The same, with the text written to `source`. Returns the number of side files written.
size_t DecompileLesson(const LessonFiles& lesson, const std::filesystem::path& source,
                       const std::filesystem::path& side_folder = {});

}  // namespace lectern::tools::source
