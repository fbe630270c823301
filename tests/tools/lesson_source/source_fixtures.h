// Fixtures for the lesson source tests: a temporary folder, sources written into it, lessons of
// random records (shared, free and unreachable ones, leftover bytes, cut files), and the round
// trip decompile -> build -> decompile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "scratch_folder.h"
#include "tools/lesson_source/lesson_files.h"

namespace lectern::tools::source::testing {

// A scratch folder of the lesson-source tests.
class TempFolder : public lectern::testing::ScratchFolder {
 public:
  TempFolder() : ScratchFolder("source") {}
};

// Writes `text` to folder/name and returns the path.
std::filesystem::path WriteSource(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& text);

// A lesson of program "RAND" whose records are random bytes, with links, references and values
// now and then set to something meaningful, so that chains, sharing, loops and readable values
// all occur next to garbage.
LessonFiles RandomLesson(uint32_t seed);

struct RoundTrip {
  std::string source;  // the first decompiled source
  LessonFiles rebuilt;
  std::string again;  // the source decompiled from the rebuilt files
};

// Decompiles into folder/lesson.toml, builds that, and decompiles the result to the same place.
RoundTrip DecompileAndRebuild(const LessonFiles& lesson, const std::filesystem::path& folder);

// "" when equal, else where the two first differ.
std::string Difference(const LessonFiles& expected, const LessonFiles& actual);

}  // namespace lectern::tools::source::testing
