// lectern build and lectern decompile: the command-line side of the lesson compiler and
// decompiler.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "app/tool_commands.h"
#include "tools/lesson_source/compiler.h"
#include "tools/lesson_source/decompiler.h"
#include "tools/lesson_source/lesson_files.h"
#include "tools/tool_error.h"

namespace lectern::app {

ExitStatus RunBuildCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Builds the lesson files of a lesson source into DIR.", "lectern build"};
  std::string source, directory;
  cli.add_option("SOURCE", source, "The lesson source (.toml)")->required();
  cli.add_option("-o,--output", directory, "Folder for the lesson files (made when missing)")
      ->required();
  cli.footer(
      "\nA mistake in the source is reported as SOURCE:LINE:COLUMN: message, and nothing is "
      "written.\nThe format is described in docs/lesson-source.md.");
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  return RunReportingFailures([&] {
    try {
      const tools::source::LessonFiles lesson = tools::source::CompileLessonSource(source);
      tools::source::WriteLessonFolder(directory, lesson);
    } catch (const tools::ToolError& e) {
      // The line starts with the file (and place) it is about, as compilers write theirs.
      std::cerr << e.what() << '\n';
      return ExitStatus::OutsideFailure;
    }
    return ExitStatus::Success;
  });
}

ExitStatus RunDecompileCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Writes a lesson source for the lesson in DIR.", "lectern decompile"};
  std::string directory, source;
  cli.add_option("DIR", directory, "Folder of the lesson")->required();
  cli.add_option("-o,--output", source,
                 "The source to write; its pictures go into a folder beside it named after it")
      ->required();
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  return RunReportingFailures([&] {
    std::vector<std::string> left_out;
    const tools::source::LessonFiles lesson = tools::source::ReadLessonFolder(directory, left_out);
    for (const std::string& name : left_out) {
      std::cerr << "lectern: " << name << " is not a file of the lesson " << lesson.program
                << "; left out\n";
    }
    tools::source::DecompileLesson(lesson, source);
    return ExitStatus::Success;
  });
}

}  // namespace lectern::app
