// lectern build and lectern decompile: the command-line side of the lesson compiler and
// decompiler.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/tool_commands.h"
#include "platform/shown_text.h"
#include "store/file_kinds.h"
#include "tools/check/built_lesson_check.h"
#include "tools/lesson_source/compiler.h"
#include "tools/lesson_source/decompile_media.h"
#include "tools/lesson_source/decompiler.h"
#include "tools/lesson_source/lesson_files.h"
#include "tools/tool_error.h"

namespace lectern::app {

namespace {

// Zero takes the plural, as in "0 records"; only exactly 1 takes the singular.
std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One line saying what the build wrote, so that a build that wrote less than expected shows.
std::string BuildSummary(const tools::source::LessonFiles& lesson, const std::string& directory) {
  // Every file adds to the bytes, but only files named as record files of this program add to
  // frames or records. Other files show up in the file and byte counts alone.
  size_t frames = 0, records = 0, bytes = 0;
  for (const auto& [name, contents] : lesson.files) {
    bytes += contents.size();
    for (const store::FileKind kind : store::kAllFileKinds) {
      // The test for zero comes first because the size is the divisor below; a kind without a
      // fixed record size is skipped. With a record size of 100, contents of 1000 bytes count as
      // 10, and the division drops an incomplete record at the end.
      const size_t record_bytes = store::RecordSizeBytes(kind);
      if (record_bytes == 0 || name != tools::source::RecordFileName(lesson.program, kind)) {
        continue;
      }
      (kind == store::FileKind::MOM ? frames : records) += contents.size() / record_bytes;
    }
  }
  return "built " + Count(frames, "frame", "frames") + ", " + Count(records, "record", "records") +
         " in " + Count(lesson.files.size(), "file", "files") + " (" +
         Count(bytes, "byte", "bytes") + ") into " + directory;
}

namespace fs = std::filesystem;

// weakly_canonical resolves links and dots in the part of a path that exists and accepts a rest
// that does not, so a folder that is still to be made can be compared too. Two spellings of one
// folder, such as lesson and work/../lesson, come out equal.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::weakly_canonical(fs::absolute(a), error) ==
         fs::weakly_canonical(fs::absolute(b), error);
}

// A lesson folder holds the lesson's files and nothing it was made from: a build into the folder
// of its source, or into one that holds pictures, fonts or sources (where an older decompile put
// them, or a hand did), would mix the two, and a later build or decompile could not tell them
// apart. Such a folder is refused, naming the first file that shows it.
std::optional<std::string> SourceHeldBy(const fs::path& folder, const fs::path& source) {
  // A bare file name has an empty parent path, which stands for the current folder: building
  // lesson.toml with -o . is refused here, naming lesson.toml. This holds whatever the source's
  // extension is, since the list below is not consulted.
  if (SameFolder(folder, source.parent_path().empty() ? "." : source.parent_path())) {
    return source.filename().string();
  }
  // Entries are in lower case with their dot, the form the loop below brings each extension to.
  // Only the last suffix is compared, so font.psf.gz is caught by .gz.
  static constexpr const char* kSourceExtensions[] = {".toml", ".png", ".jpg", ".jpeg", ".bin",
                                                      ".bdf",  ".pcf", ".psf", ".gz",   ".fon",
                                                      ".fnt",  ".ttf", ".otf"};
  std::error_code error;
  std::vector<std::string> found;
  // A folder that does not exist yet sets the error and gives an empty loop, so nothing is found
  // and the build may create it. Subfolders are not entered.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::string extension = entry.path().extension().string();
    // Makes PHOTO.PNG count like photo.png. The cast to unsigned char is needed because tolower is
    // undefined for negative values, which bytes above 127 can be as plain char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file(error) &&
        std::ranges::find(kSourceExtensions, extension) != std::end(kSourceExtensions)) {
      found.push_back(entry.path().filename().string());
    }
  }
  if (found.empty()) return std::nullopt;
  // Directory entries come in no fixed order; sorting makes the message name the same file on each
  // run.
  std::ranges::sort(found);
  return found.front();
}

}  // namespace

// The lesson is compiled and checked in memory first, then the warnings are printed, then the two
// refusals are tested, and WriteLessonFolder comes last. A new test that can refuse the build
// belongs before that call, or it would leave a written folder behind a failing status.
ExitStatus RunBuildCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Builds the lesson files of a lesson source into DIR.", "lectern build"};
  std::string source, directory;
  bool warnings_are_errors = false;
  cli.add_option("SOURCE", source, "The lesson source (.toml)")->required();
  cli.add_option("-o,--output", directory, "Folder for the lesson files (made when missing)")
      ->required()
      ->type_name("FOLDER");
  cli.add_flag("--werror", warnings_are_errors,
               "Treat warnings as errors: report them as errors and write nothing");
  cli.footer(
      "\nA mistake in the source is reported as SOURCE:LINE:COLUMN: message, and nothing is "
      "written.\nWhat builds but will not play as meant (a picture no [[picture]] has, an exit "
      "test "
      "with too\nfew exits, a program name DOS cannot use) is reported as SOURCE:LINE:COLUMN: "
      "warning: message,\nand the lesson is written; with --werror, warnings are errors.\nThe "
      "built files are also checked as `lectern check` does; what it finds is a warning at the\n"
      "line of the record it is in: SOURCE:LINE:COLUMN: warning: FILE: record N: what.\nA build "
      "that succeeds ends with one line saying what it wrote.\nDIR holds the lesson alone: a "
      "folder "
      "that holds the source, or pictures, fonts or other\nsources, is refused.\nExample: lectern "
      "build lesson.toml -o lesson\nThe format is described in docs/lesson-source.md.");
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  return RunReportingFailures([&] {
    try {
      std::vector<tools::source::SourceWarning> warnings;
      // Filled by the compiler and then read by CheckBuiltLesson, which uses it to put a finding
      // about a built record at its line in the source. The compile must therefore come first.
      tools::source::SourcePlaces places;
      const tools::source::LessonFiles lesson =
          tools::source::CompileLessonSource(source, warnings, &places);
      // What a look at the built files finds (the checks of `lectern check`) comes after what the
      // compiler saw in the source.
      for (tools::source::SourceWarning& found :
           tools::check::CheckBuiltLesson(lesson, places, source)) {
        warnings.push_back(std::move(found));
      }
      // The lines start with the file and place they are about, as compilers write theirs.
      for (const tools::source::SourceWarning& warning : warnings) {
        // With --werror the word "warning" is left out, so a line reads lesson.toml:12:3: message
        // instead of lesson.toml:12:3: warning: message.
        std::cerr << warning.place << (warnings_are_errors ? ": " : ": warning: ")
                  << warning.message << '\n';
      }
      // Tested only after the loop, so one run shows every warning, from the compiler and from the
      // check of the built files alike, before the build is given up.
      if (warnings_are_errors && !warnings.empty()) return ExitStatus::OutsideFailure;
      if (const auto held = SourceHeldBy(directory, source)) {
        std::cerr << "lectern: " << directory << " holds " << *held
                  << ", a lesson's source or one of its parts; build into a folder of its own\n";
        return ExitStatus::OutsideFailure;
      }
      tools::source::WriteLessonFolder(directory, lesson);
      std::cout << BuildSummary(lesson, directory) << '\n';
    } catch (const tools::ToolError& e) {
      // Printed without "lectern: " in front, because a mistake in the source begins with its own
      // file, line and column.
      std::cerr << e.what() << '\n';
      return ExitStatus::OutsideFailure;
    }
    return ExitStatus::Success;
  });
}

ExitStatus RunDecompileCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Writes a lesson source for the lesson in DIR.", "lectern decompile"};
  std::string directory, source, pictures_dir;
  cli.add_option("DIR", directory, "Folder of the lesson")->required()->type_name("FOLDER");
  cli.add_option("-o,--output", source, "The source to write (.toml)")->required();
  cli.add_option("--pictures-dir", pictures_dir,
                 "Folder for its pictures and big binary parts (default: beside the source, "
                 "SOURCE-NAME.pictures)")
      ->type_name("FOLDER");
  cli.footer(
      "\nExample: lectern decompile lesson -o work/lesson.toml writes work/lesson.toml and its\n"
      "pictures into work/lesson.pictures/, so that lectern build work/lesson.toml -o\n"
      "work/lesson builds it back into a folder of its own. Neither the source nor its pictures\n"
      "may go into the lesson folder that is read.");
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  return RunReportingFailures([&] {
    const fs::path side_folder =
        pictures_dir.empty() ? tools::source::SideFolderOf(source) : fs::path(pictures_dir);
    // A source named without a folder is written to the current one, so "." is compared in place
    // of an empty path.
    const fs::path source_folder =
        fs::path(source).parent_path().empty() ? "." : fs::path(source).parent_path();
    for (const fs::path& output : {source_folder, side_folder}) {
      if (SameFolder(output, directory)) {
        throw tools::ToolError(output.string() + ": is the lesson folder being read; write the " +
                               "source and its pictures somewhere else");
      }
    }
    std::vector<std::string> left_out;
    const tools::source::LessonFiles lesson = tools::source::ReadLessonFolder(directory, left_out);
    // Files that do not belong to the lesson are reported on stderr but do not stop the command;
    // the source is still written and the status is still Success.
    for (const std::string& name : left_out) {
      std::cerr << "lectern: "
                << platform::ShownMessage(name + " is not a file of the lesson " + lesson.program)
                << "; left out\n";
    }
    // Counts the files put in the side folder, not the source itself. When it is 0, the line ends
    // after the source's name and the folder is not mentioned.
    const size_t written = tools::source::DecompileLesson(lesson, source, side_folder);
    std::cout << "wrote " << source;
    if (written > 0) {
      std::cout << " and " << Count(written, "file", "files") << " into "
                << side_folder.generic_string() << "/";
    }
    std::cout << '\n';
    return ExitStatus::Success;
  });
}

}  // namespace lectern::app
