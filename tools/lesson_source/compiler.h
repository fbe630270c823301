// The lesson compiler: a lesson source (TOML) in, the bytes of the lesson's files out, every
// record made by the record writer.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/lesson_source/lesson_files.h"

namespace lectern::tools::source {

// What builds but will not play as the source seems to mean, such as a picture entry naming no
// picture of the lesson.
struct SourceWarning {
  std::string place;  // "FILE:LINE:COLUMN"
  std::string message;
};

// Where the source writes each record it makes, "FILE:LINE:COLUMN" by kind and record number
// (frames under MOM), so that what a look at the built files finds can be shown in the source.
struct SourcePlaces {
  std::map<std::pair<store::FileKind, int>, std::string> records{};
};

// Throws ToolError "SOURCE:LINE:COLUMN: message" at the first mistake in the source (or "PATH:
// what" for a file it cannot read). Paths in the source are taken from the source's folder.
// Warnings are added to `warnings` in the order of their places, file by file.
LessonFiles CompileLessonSource(const std::filesystem::path& source,
                                std::vector<SourceWarning>& warnings,
                                SourcePlaces* places = nullptr);
// The same, for callers that want the files only.
LessonFiles CompileLessonSource(const std::filesystem::path& source);

}  // namespace lectern::tools::source
