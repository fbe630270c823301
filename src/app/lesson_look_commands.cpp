// lectern check, lectern graph and lectern dump: the command-line side of the tools that look at
// a lesson folder without playing it.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/graph_drawing.h"
#include "app/tool_commands.h"
#include "platform/shown_text.h"
#include "tools/check/lesson_check.h"
#include "tools/dump/record_dump.h"
#include "tools/graph/frame_graph.h"
#include "tools/lesson_source/lesson_files.h"
#include "tools/tool_error.h"

namespace lectern::app {

namespace {

// The lesson in the folder, or nothing after saying on stderr why it cannot be read as one.
std::optional<tools::check::LessonView> ReadLesson(const std::string& directory) {
  // A ToolError becomes an empty result, with the reason already on stderr, so the callers add no
  // message of their own and just return FatalLessonError. An exception of another type passes
  // through to the caller.
  try {
    std::vector<std::string> left_out;
    return tools::check::ViewLesson(tools::source::ReadLessonFolder(directory, left_out));
  } catch (const tools::ToolError& e) {
    std::cerr << "lectern: " << platform::ShownMessage(e.what()) << '\n';
    return std::nullopt;
  }
}

}  // namespace

// Findings go to stdout and the reason for an unreadable folder goes to stderr, so output read by
// another program is not mixed with that message.
ExitStatus RunCheckCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Reports what would go wrong in the lesson in DIR, without playing it.",
               "lectern check"};
  std::string directory;
  bool json = false;
  cli.add_option("DIR", directory, "Folder of the lesson")->required();
  cli.add_flag("--json", json,
               "One JSON object a line (file, record, field, severity, message) instead of text");
  cli.footer(
      "\nEach finding is one line, FILE: record N: error|warning: FIELD: what, in file order.\n"
      "An error is something the player stops on, or shows a message for, or does otherwise than\n"
      "the lesson seems to mean; a warning is probably unintended.\n"
      "Exit status: 0 no errors (warnings allowed), 1 errors, 2 DIR is no lesson at all.\n"
      "More in docs/check.md.");
  // The options are bound by reference to the locals above, so these hold the user's values only
  // after this call. A returned status means the command ends here, before the folder is touched.
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  std::optional<tools::check::LessonView> view = ReadLesson(directory);
  if (!view) return ExitStatus::FatalLessonError;
  const std::vector<tools::check::Finding> findings = tools::check::CheckLesson(*view);
  for (const tools::check::Finding& finding : findings) {
    std::cout << (json ? tools::check::FindingJson(finding) : tools::check::FindingLine(finding))
              << '\n';
  }
  // The status depends on errors alone: a lesson with three warnings and no error prints three
  // lines and still returns Success.
  return tools::check::HasErrors(findings) ? ExitStatus::OutsideFailure : ExitStatus::Success;
}

}  // namespace lectern::app

namespace lectern::app {

// The output file is opened last, after the lesson has been read and the graph drawn, so a failure
// in either leaves an existing file of that name as it was.
ExitStatus RunGraphCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Draws the frames of the lesson in DIR and the ways between them.", "lectern graph"};
  std::string directory, output;
  cli.add_option("DIR", directory, "Folder of the lesson")->required();
  cli.add_option("-o,--output", output, "The graph to write: FILE.dot, FILE.svg or FILE.png")
      ->required();
  cli.footer(
      "\nA box per frame (its number and name), the start and the end marked; exit keys by key\n"
      "name, defaults dashed, exits by counter value dotted with their ranges, the global keys\n"
      "from one 'any frame' box; a variant family (NAME, NAME.A, ...) framed together.\n"
      ".dot writes the graph's source; .svg and .png draw it with Graphviz's library.\n"
      "More in docs/graph.md.");
  std::string format;
  // Reads output, so it makes sense only once the options are parsed. It throws a CLI error so
  // that a wrong file name is treated as a mistake on the command line, and it leaves the chosen
  // format in the variable above for the drawing step.
  const auto check = [&] {
    // Only the last suffix counts, and its letter case matters: map.v2.svg gives ".svg" and is
    // drawn as SVG, while map.SVG or a plain map matches none of the three and is refused.
    const std::string extension = std::filesystem::path(output).extension().string();
    for (const char* known : {"dot", "svg", "png"}) {
      if (extension == std::string(".") + known) format = known;
    }
    if (format.empty()) {
      throw CLI::ValidationError("--output", output + ": name a .dot, .svg or .png file");
    }
  };
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args, check)) return *stop;
  std::optional<tools::check::LessonView> view = ReadLesson(directory);
  if (!view) return ExitStatus::FatalLessonError;
  const std::string dot = tools::graph::FrameGraphDot(*view);
  // Starts out as the DOT text, which is already the whole result for .dot. For the other two
  // formats DrawGraph gets the same vector to put the drawing in.
  std::vector<uint8_t> bytes(dot.begin(), dot.end());
  if (format != "dot") {
    std::string why;
    if (!DrawGraph(dot, format, bytes, why)) {
      std::cerr << "lectern: " << why << '\n';
      return ExitStatus::OutsideFailure;
    }
  }
  std::ofstream out(output, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may reach the disk only at the close, so the stream is tested after it. A
  // failed open also leaves the stream in a failed state, so this one test covers opening, writing
  // and closing.
  out.close();
  if (!out) {
    std::cerr << "lectern: " << output << ": cannot be written\n";
    return ExitStatus::OutsideFailure;
  }
  return ExitStatus::Success;
}

ExitStatus RunDumpCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Writes every record of the lesson in DIR as one JSON object a line.",
               "lectern dump"};
  std::string directory;
  tools::dump::DumpChoice choice;
  std::string kind;
  int record = 0;
  cli.add_option("DIR", directory, "Folder of the lesson")->required();
  CLI::Option* kind_option =
      cli.add_option("--kind", kind, "Only records of this kind: MOM to DAT, DEFAULTS, FONTS, ILB");
  CLI::Option* record_option =
      cli.add_option("--record", record, "Only the record of this number (from 0)")
          ->check(CLI::NonNegativeNumber);
  cli.footer(
      "\nEach line has file, kind, record (from 0), fields (under the words lesson sources use;\n"
      "six-byte reals as the shortest decimal that gives the same bytes, texts in UTF-8) and\n"
      "bytes (the record in hex). DEFAULTS, then FONTS, the library's entries, and the record\n"
      "files from MOM to DAT. More in docs/dump.md.");
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  // The count tells whether an option was given; the value cannot, because --record 0 asks for the
  // first record and 0 is also what the variable starts with. Without the option the field of
  // choice keeps its default.
  if (kind_option->count() > 0) choice.kind = kind;
  if (record_option->count() > 0) choice.record = record;
  std::optional<tools::check::LessonView> view = ReadLesson(directory);
  if (!view) return ExitStatus::FatalLessonError;
  return RunReportingFailures([&] {
    for (const std::string& line : tools::dump::DumpLesson(*view, choice))
      std::cout << line << '\n';
    return ExitStatus::Success;
  });
}

}  // namespace lectern::app
