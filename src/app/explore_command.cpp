// lectern explore DIR -o OUT [--max-states=N] [--max-depth=N] [--seed=N] [--jobs=N] ...
// lectern explore --check OUT
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/explore_run.h"
#include "app/tool_commands.h"
#include "platform/shown_text.h"
#include "tools/explore/explore.h"
#include "tools/explore/storyboard_files.h"
#include "tools/tool_error.h"

namespace lectern::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFooter = R"(
The walk starts where the lesson starts and, at every wait for a key, tries each key that can
change what follows: the frame's exit keys (one key for an any-key default), the five global keys
of DEFAULTS; inside an input field, answers instead: those of --answers, the field's stored items, the bounds of the exits that test a number typed into a field, and one wrong answer, each
ended with the field's end key. A state seen before (same frame, counters, answers, screen and
windows) is not walked again. Each new screen becomes OUT/NNNN.png with OUT/scripts/NNNN.keys,
which replays it: lectern --frontend=headless --seed=SEED --keys-file=OUT/scripts/NNNN.keys DIR.
OUT/storyboard.json lists the screens, OUT/index.html shows them by frame. More:
docs/explore.md.
--check replays every script of an earlier storyboard and names each screen that differs now.
Exit status: 0 done (--check: every screen as before), 1 a failure, or with --check a screen that
differs, 64 bad command line.
)";

// Reads one answer per line. An empty line gives an empty answer, while the line break that ends
// the file adds none.
std::vector<std::string> ReadAnswers(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw tools::ToolError(tools::CannotOpen(path));
  std::vector<std::string> answers;
  for (std::string line; std::getline(file, line);) {
    // The file is opened in binary, so a line ending in CR LF arrives with its CR, which would
    // otherwise become part of the answer: "yes\r" is kept as "yes". Only one CR is taken off.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    answers.push_back(line);
  }
  return answers;
}

}  // namespace

// Runs in one of two ways: with --check it replays an earlier storyboard and returns, otherwise it
// walks the lesson and writes a new one. Options are bound to locals by reference, so these must
// be declared before ParseToolArguments fills them.
ExitStatus RunExploreCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Walks every screen a lesson can reach and writes a storyboard of them.",
               "lectern explore"};
  cli.footer(kFooter);
  std::string directory, output, check, answers_file;
  // An option that is not given leaves the field's initial value from ExploreOptions. The defaults
  // in the help texts below are plain text, so a change of a default there has to be made here as
  // well.
  tools::explore::ExploreOptions options;
  // hardware_concurrency() may return 0 when the number of cores is unknown; the maximum keeps the
  // default at one player or more.
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  cli.add_option("DIR", directory, "Folder of the lesson")->type_name("FOLDER");
  cli.add_option("-o,--output", output, "The storyboard's folder")->type_name("FOLDER");
  cli.add_option("--check", check, "Replay the storyboard in OUT and compare every screen")
      ->type_name("FOLDER");
  cli.add_option("--max-states", options.max_states, "Stop after this many states (2000)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--max-depth", options.max_depth,
                 "Keys from the start at most (0, the default: no bound)");
  cli.add_option("--seed", options.run.seed, "Seed of the random generator (1)");
  cli.add_option("--pass-limit", options.run.pass_limit,
                 "Passes after the last key before a frame counts as never waiting (10000)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--answers", answers_file, "Answers for input fields, one a line")
      ->type_name("FILE");
  bool no_lesson_answers = false;
  cli.add_flag("--no-lesson-answers", no_lesson_answers,
               "Offer fields only the answers of --answers");
  tools::explore::ShotForm form;
  bool aspect = false;
  cli.add_option("--screenshot-scale", form.scale, "PNGs N times as large, as play makes them (1)")
      ->check(CLI::Range(1, 16));
  cli.add_flag("--screenshot-aspect", aspect, "PNGs as the 4:3 picture the window shows");
  cli.add_option("--jobs", jobs, "Players running side by side (the cores)")
      ->check(CLI::PositiveNumber);
  // These rules span several options, which the checks on single options cannot express: either
  // --check stands alone, or DIR and -o come together. An empty string counts as not given, so DIR
  // without -o meets the first error, and --check with DIR the second.
  const auto rules = [&] {
    if (check.empty() && (directory.empty() || output.empty())) {
      throw CLI::ValidationError("explore", "needs DIR and -o OUT, or --check OUT");
    }
    if (!check.empty() && (!directory.empty() || !output.empty())) {
      throw CLI::ValidationError("--check", "takes only the storyboard's folder");
    }
  };
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args, rules)) return *stop;

  return RunReportingFailures([&] {
    if (!check.empty()) {
      const tools::explore::CheckResult result =
          tools::explore::CheckStoryboard(check, RunExploreScript, jobs, std::cout);
      // The summary counts what stayed the same: with 40 screens of which 2 differ it says 38 of
      // 40. It goes to stderr, as std::cout is the stream handed to CheckStoryboard.
      std::cerr << "lectern: " << result.screens - result.differing_screens << " of "
                << result.screens << " screens and " << result.paths - result.differing_paths
                << " of " << result.paths << " paths that stop as before\n";
      return result.all_as_before() ? ExitStatus::Success : ExitStatus::OutsideFailure;
    }
    std::error_code error;
    // With the error_code overload a missing or unreachable path gives false instead of a
    // filesystem exception, so both cases end in the same message.
    if (!fs::is_directory(directory, error)) {
      throw tools::ToolError(platform::ShownMessage(directory) + ": not a directory");
    }
    if (!answers_file.empty()) options.run.answers = ReadAnswers(answers_file);
    // The flag is worded as a refusal and the option as a permission, hence the negation.
    options.run.lesson_answers = !no_lesson_answers;
    options.jobs = jobs;
    options.run_script = RunExploreScript;
    // Makes the output folder and its scripts folder in one call; folders that exist already are
    // no error. It comes before the walk so that a folder that cannot be made is reported before
    // any lesson is played.
    fs::create_directories(fs::path(output) / "scripts", error);
    if (error) {
      throw tools::ToolError(platform::ShownMessage(output) + ": cannot make this folder (" +
                             error.message() + ")");
    }
    // The callback below captures the form by reference, so the shape has to be settled before
    // Explore starts to deliver screens.
    if (aspect) form.shape = platform::ShotShape::FourThree;
    // A failed write is only noted here, and the walk goes on; the flag is turned into an error
    // once Explore has returned.
    bool unwritable = false;
    options.new_screen = [&](size_t id, const platform::RgbImage& screen) {
      if (!tools::explore::WriteScreen(output, id, screen, form)) unwritable = true;
    };
    // Progress is shown only when stderr is a terminal, since the carriage return that rewrites
    // the line would fill a log file with fragments. The spaces at the end cover what a longer
    // earlier line left, as when the count falls from 100 to 99.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    if (terminal) {
      options.progress = [](size_t states, size_t runs) {
        std::cerr << "\rexplore: " << states << " states, " << runs << " to branch from   "
                  << std::flush;
      };
    }
    const tools::explore::Storyboard board = tools::explore::Explore(directory, options);
    // Ends the progress line, so that the next message does not start in the middle of it.
    if (terminal) std::cerr << '\n';
    // Tested before WriteStoryboard, so no storyboard is written that lists pictures which failed
    // to be saved.
    if (unwritable)
      throw tools::ToolError(platform::ShownMessage(output) + ": cannot write the screens");
    // Takes the same form as the screens were written with, so the two calls have to stay in step.
    tools::explore::WriteStoryboard(board, output, form);
    // Reaching --max-states is not a failure: the storyboard is written as far as the walk came,
    // the message says so, and the status is still Success.
    std::cerr << "lectern: " << board.states.size() << " screens written to "
              << platform::ShownMessage(output)
              << (board.state_bound_reached ? " (stopped at --max-states)" : "") << '\n';
    return ExitStatus::Success;
  });
}

}  // namespace lectern::app
