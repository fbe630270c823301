#include "app/lesson_folder.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "store/defaults_record.h"
#include "store/file_kinds.h"

namespace lectern::app {
namespace {

namespace fs = std::filesystem;

bool IsRecordFileExtension(const std::string& extension) {
  return std::any_of(
      store::kAllFileKinds.begin(), store::kAllFileKinds.end(),
      [&extension](store::FileKind kind) { return extension == store::Extension(kind); });
}

// A folder that holds the source of a lesson but not the lesson is where an author started
// lectern before building: name the sources and the command that makes a lesson of one.
std::string SourcesNote(const fs::path& directory) {
  std::vector<std::string> sources;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".toml" && it->is_regular_file(error)) {
      sources.push_back(it->path().filename().string());
    }
  }
  if (sources.empty()) return "";
  std::sort(sources.begin(), sources.end());
  std::string names;
  for (size_t i = 0; i < sources.size() && i < 3; ++i) names += (i == 0 ? "" : ", ") + sources[i];
  if (sources.size() > 3) names += ", ...";
  return "This folder holds " +
         std::string(sources.size() == 1 ? "a lesson source, " : "lesson sources: ") + names +
         "; lectern build " + sources.front() + " -o DIR makes a lesson folder of " +
         (sources.size() == 1 ? "it" : "one") + ".\n";
}

}  // namespace

bool HoldsNoLessonFile(const fs::path& directory) {
  // .TXT and .DAT are common enough among other files that one of them alone says nothing; a
  // frame file, or two record files of one program, does.
  std::map<std::string, int> record_files_by_stem;
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path name = entry->path().filename();
    if (platform::UpperCaseName(name.string()) == "DEFAULTS") return false;
    const std::string extension = platform::UpperCaseName(name.extension().string());
    if (!IsRecordFileExtension(extension)) continue;
    if (extension == store::Extension(store::FileKind::MOM)) return false;
    if (++record_files_by_stem[platform::UpperCaseName(name.stem().string())] >= 2) return false;
  }
  // A folder that cannot be listed is left to the run, which names what it cannot open.
  return !error;
}

platform::ExitStatus ReportNoLesson(const fs::path& directory) {
  std::error_code error;
  fs::path shown = fs::absolute(directory, error).lexically_normal();
  if (shown.has_parent_path() && !shown.has_filename()) shown = shown.parent_path();
  std::cerr << "There is no lesson in this folder. A lesson folder holds DEFAULTS, which names "
               "the program,\nand the program's record files PROGRAM.MOM, PROGRAM.TXT, PROGRAM.XKY "
               "and so on (without\nDEFAULTS the program is "
            << store::kBuiltInProgramName
            << "); lectern build SOURCE -o DIR makes them from a lesson source.\n"
               "To play a lesson, name its folder: lectern play DIR (lectern help play lists the "
               "options).\n"
            << SourcesNote(directory) << "lectern: " << shown.string()
            << ": no lesson in this folder\n";
  return platform::ExitStatus::FatalLessonError;
}

}  // namespace lectern::app
