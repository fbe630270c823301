// The checker run by `lectern build` on the files it has just made, its findings placed at the
// lines of the source that wrote their records, so that an author sees a broken link at build
// time rather than in class.
#pragma once

#include <string>
#include <vector>

#include "tools/lesson_source/compiler.h"

namespace lectern::tools::check {

// Each finding as a warning at its record's place (the source itself for a file as a whole), its
// text "FILE: record N: FIELD: what". Left out are what the compiler says itself (pictures the
// lesson lacks) and what a source says on purpose by leaving it out (no title or credits picture).
std::vector<source::SourceWarning> CheckBuiltLesson(const source::LessonFiles& lesson,
                                                    const source::SourcePlaces& places,
                                                    const std::string& source_path);

}  // namespace lectern::tools::check
