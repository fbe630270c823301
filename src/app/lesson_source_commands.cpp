// lectern build and lectern decompile: the command-line side of the lesson compiler and
// decompiler.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/tool_commands.h"
#include "platform/shown_text.h"
#include "store/file_kinds.h"
#include "tools/check/built_lesson_check.h"
#include "tools/lesson_source/compiler.h"
#include "tools/lesson_source/decompiler.h"
#include "tools/lesson_source/lesson_files.h"
#include "tools/tool_error.h"

namespace lectern::app {

namespace {

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One line saying what the build wrote, so that a build that wrote less than expected shows.
std::string BuildSummary(const tools::source::LessonFiles& lesson, const std::string& directory) {
  size_t frames = 0, records = 0, bytes = 0;
  for (const auto& [name, contents] : lesson.files) {
    bytes += contents.size();
    for (const store::FileKind kind : store::kAllFileKinds) {
      if (name != tools::source::RecordFileName(lesson.program, kind)) continue;
      const size_t whole = contents.size() / store::RecordSizeBytes(kind);
      (kind == store::FileKind::MOM ? frames : records) += whole;
    }
  }
  return "built " + Count(frames, "frame", "frames") + ", " + Count(records, "record", "records") +
         " in " + Count(lesson.files.size(), "file", "files") + " (" +
         Count(bytes, "byte", "bytes") + ") into " + directory;
}

}  // namespace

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
      "that succeeds ends with one line saying what it wrote.\nThe format is described in "
      "docs/lesson-source.md.");
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  return RunReportingFailures([&] {
    try {
      std::vector<tools::source::SourceWarning> warnings;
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
        std::cerr << warning.place << (warnings_are_errors ? ": " : ": warning: ")
                  << warning.message << '\n';
      }
      if (warnings_are_errors && !warnings.empty()) return ExitStatus::OutsideFailure;
      tools::source::WriteLessonFolder(directory, lesson);
      std::cout << BuildSummary(lesson, directory) << '\n';
    } catch (const tools::ToolError& e) {
      std::cerr << e.what() << '\n';
      return ExitStatus::OutsideFailure;
    }
    return ExitStatus::Success;
  });
}

ExitStatus RunDecompileCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Writes a lesson source for the lesson in DIR.", "lectern decompile"};
  std::string directory, source;
  cli.add_option("DIR", directory, "Folder of the lesson")->required()->type_name("FOLDER");
  cli.add_option("-o,--output", source,
                 "The source to write; its pictures go into a folder beside it named after it")
      ->required();
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  return RunReportingFailures([&] {
    std::vector<std::string> left_out;
    const tools::source::LessonFiles lesson = tools::source::ReadLessonFolder(directory, left_out);
    for (const std::string& name : left_out) {
      std::cerr << "lectern: "
                << platform::ShownMessage(name + " is not a file of the lesson " + lesson.program)
                << "; left out\n";
    }
    tools::source::DecompileLesson(lesson, source);
    return ExitStatus::Success;
  });
}

}  // namespace lectern::app
