#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/file_outputs.h"
#include "app/lesson_folder.h"
#include "app/play_options.h"
#include "app/play_run.h"
#include "frontends/headless/headless_host.h"
#include "frontends/headless/key_script.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "shell/main_loop.h"
#include "shell/settings.h"

namespace lectern::app {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadKeyScriptText(const PlayOptions& options) {
  if (options.keys) return *options.keys;
  if (!options.keys_file) return std::string();
  std::ifstream file(*options.keys_file, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

bool HoldsLesson(const fs::path& directory) {
  try {
    store::Settings settings;
    shell::ReadDefaults(settings, platform::HostFolder(), directory, 80);
    return platform::FindFile(directory / (settings.ProgramName() + ".MOM")).has_value();
  } catch (const platform::FatalError&) {
    // A settings file that cannot be read is the lesson's fault; the run reports it.
    return true;
  }
}

RunResult RunOnHost(const PlayOptions& options, const fs::path& directory, std::ofstream* trace,
                    const HostMaker& make_host) {
  platform::Machine pc;
  pc.directory = directory;
  shell::RunOptions run_options;
  run_options.seed = options.seed;
  run_options.max_passes = options.max_passes;
  run_options.trace = trace;
  shell::Player player(pc, run_options);
  FileOutputs outputs(player);
  pc.host = &make_host(player, outputs);

  RunResult result;
  const shell::RunOutcome outcome = shell::RunLesson(player);
  result.status = outcome.status;
  if (result.status == ExitStatus::OutsideFailure) return result;

  // The outputs show the screen and state at the end of the last pass, before shut-down erases
  // the screen.
  try {
    if (options.screenshot) outputs.Screenshot(*options.screenshot);
    if (options.text_dump) outputs.TextDump(*options.text_dump);
    if (options.state) outputs.StateWithStatus(*options.state, StateStatusOf(result.status));
  } catch (const platform::RunEnded& ended) {
    if (result.status != ExitStatus::FatalLessonError) result.status = ended.status;
  }
  if (trace != nullptr && !trace->flush()) {
    std::cerr << "lectern: " << *options.trace << ": cannot write this file\n";
    if (result.status != ExitStatus::FatalLessonError) result.status = ExitStatus::OutsideFailure;
  }

  for (const std::string& warning : player.pc.host_warnings) {
    std::cerr << "lectern: warning: " << platform::ShownMessage(warning) << '\n';
  }
  if (outcome.fatal) {
    std::cerr << "lectern: " << *outcome.fatal << '\n';
    result.fatal = outcome.fatal;
    return result;
  }
  if (result.status == ExitStatus::Success) shell::ShutDown(player);
  return result;
}

ExitStatus Play(const PlayOptions& options) {
  // Everything that can be wrong with the command line is found before the run starts.
  const auto script_text = ReadKeyScriptText(options);
  if (!script_text) {
    std::cerr << "lectern: " << *options.keys_file << ": cannot read the key script\n";
    return ExitStatus::BadCommandLine;
  }
  auto script = frontends::headless::ParseKeyScript(*script_text);
  if (!script.ok()) {
    std::cerr << "lectern: " << script.error << '\n';
    return ExitStatus::BadCommandLine;
  }

  std::error_code error;
  if (!fs::is_directory(options.directory, error)) {
    // A lesson source given where its lesson folder belongs is the first thing a new author
    // tries; say what to do with it.
    const fs::path& given = options.directory;
    if (fs::is_regular_file(given, error) && given.extension() == ".toml") {
      std::cerr << "lectern: " << given.string()
                << ": not a directory but a lesson source; build it into a lesson folder "
                   "first (lectern build "
                << given.string() << " -o DIR), then play that: lectern play DIR\n";
      return ExitStatus::OutsideFailure;
    }
    std::cerr << "lectern: " << given.string() << ": not a directory\n";
    return ExitStatus::OutsideFailure;
  }

  std::ofstream trace;
  if (options.trace) {
    trace.open(*options.trace, std::ios::binary);
    if (!trace) {
      std::cerr << "lectern: " << *options.trace << ": cannot write this file\n";
      return ExitStatus::OutsideFailure;
    }
  }
  std::ofstream* trace_stream = options.trace ? &trace : nullptr;

  // A key script is typed by a headless run; without one, auto means a window where there is a
  // display.
  const bool scripted = options.keys || options.keys_file;
  if (options.frontend == FrontendChoice::Window ||
      (options.frontend == FrontendChoice::Auto && !scripted)) {
    NoWindow no_window;
    if (const std::optional<ExitStatus> status = PlayInWindow(options, trace_stream, no_window)) {
      return *status;
    }
    if (options.frontend == FrontendChoice::Window) {
      std::cerr << "lectern: cannot open a window (" << no_window.why
                << "); try --frontend=headless\n";
      return ExitStatus::OutsideFailure;
    }
    std::cerr << "lectern: " << (no_window.unloadable ? "no window" : "no display") << " ("
              << no_window.why << "), playing headless"
              << (options.record ? "; nothing is recorded" : "") << '\n';
  }

  // The window has a page of its own for a folder without a lesson.
  if (HoldsNoLessonFile(options.directory)) return ReportNoLesson(options.directory);
  std::unique_ptr<frontends::headless::HeadlessHost> host;
  const HostMaker make_host = [&](shell::Player&, FileOutputs& outputs) -> platform::Host& {
    host = std::make_unique<frontends::headless::HeadlessHost>(std::move(script.tokens),
                                                               options.idle_limit_ms, &outputs);
    return *host;
  };
  return RunOnHost(options, options.directory, trace_stream, make_host).status;
}

}  // namespace lectern::app
