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
#include "platform/shown_text.h"
#include "shell/main_loop.h"
#include "store/frame_record.h"
#include "tools/lesson_source/compiler.h"
#include "tools/tool_error.h"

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

// Where the run stands: the pass and the frame it runs, named as the lesson names it.
std::string StoppedAt(const shell::Player& player) {
  if (player.passes == 0) return "before the first frame";
  // A name is bytes of the lesson: shown as one line, whatever they hold.
  const std::string name =
      platform::ShownLessonText(store::NameView(player.store.Current(store::FileKind::MOM)));
  return "at pass " + std::to_string(player.passes) + ", frame " +
         std::to_string(player.pass_frame) + " '" + name + "'";
}

// The line that ends a headless run stopped by its key script, saying why.
std::string ScriptStopLine(const frontends::headless::HeadlessHost& host, const std::string& at) {
  using frontends::headless::StopCause;
  const std::string limit = "the idle limit of " + std::to_string(host.IdleLimitMs()) + " ms";
  const std::string script = host.HasTokens() ? "the key script was used up"
                                              : "headless without a key script, the run stopped";
  switch (host.Stopped()) {
    case StopCause::UsedUp:
      return script + " " + at + ", while it waited for a key";
    case StopCause::IdleLimit:
      return script + "; " + limit + " passed " + at + " (--idle-limit=MS waits longer)";
    case StopCause::SettleHeld:
      return limit + " passed " + at +
             " while the key script's settle waited for the player to wait for a key";
    case StopCause::None:
      break;
  }
  return "the run stopped " + at;
}

// Builds the source that options.directory names into options.lesson_files, writing its warnings
// as the build command does. Returns the status to stop with when it does not build.
std::optional<ExitStatus> BuildIntoMemory(PlayOptions& options) {
  try {
    std::vector<tools::source::SourceWarning> warnings;
    const tools::source::LessonFiles lesson =
        tools::source::CompileLessonSource(options.directory, warnings);
    for (const tools::source::SourceWarning& warning : warnings) {
      std::cerr << warning.place << ": warning: " << warning.message << '\n';
    }
    auto files = std::make_shared<platform::MemoryFiles>();
    for (const auto& [name, bytes] : lesson.files) {
      files->Add(fs::path(options.directory) / name, bytes);
    }
    options.lesson_files = std::move(files);
  } catch (const tools::ToolError& e) {
    std::cerr << e.what() << '\n';
    return ExitStatus::OutsideFailure;
  }
  return std::nullopt;
}

ExitStatus PlayLesson(const PlayOptions& options, frontends::headless::ParsedKeyScript script);

}  // namespace

RunResult RunOnHost(const PlayOptions& options, const fs::path& directory, std::ofstream* trace,
                    const HostMaker& make_host) {
  platform::Machine pc;
  pc.directory = directory;
  // A source played as it is: its lesson is in memory, under the source's path.
  if (options.lesson_files && directory == options.directory) pc.files = options.lesson_files;
  shell::RunOptions run_options;
  run_options.seed = options.seed;
  run_options.max_passes = options.max_passes;
  run_options.trace = trace;
  shell::Player player(pc, run_options);
  FileOutputs outputs(player, {.scale = options.screenshot_scale,
                               .shape = options.screenshot_aspect ? platform::ShotShape::FourThree
                                                                  : platform::ShotShape::Native});
  pc.host = &make_host(player, outputs);

  RunResult result;
  const shell::RunOutcome outcome = shell::RunLesson(player);
  result.status = outcome.status;
  if (result.status == ExitStatus::OutsideFailure) return result;
  if (result.status == ExitStatus::InputExhausted || result.status == ExitStatus::MaxPasses) {
    result.stopped_at = StoppedAt(player);
  }
  if (result.status == ExitStatus::MaxPasses && !options.quiet) {
    std::cerr << "lectern: the pass limit of " << options.max_passes
              << " (--max-passes) was reached " << result.stopped_at << '\n';
  }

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
  PlayOptions built;
  if (fs::is_regular_file(options.directory, error) &&
      fs::path(options.directory).extension() == ".toml") {
    // A lesson source is built into memory and played from there; nothing is written.
    built = options;
    if (const std::optional<ExitStatus> failed = BuildIntoMemory(built)) return *failed;
    return PlayLesson(built, std::move(script));
  }
  if (!fs::is_directory(options.directory, error)) {
    std::cerr << "lectern: " << options.directory << ": not a directory\n";
    return ExitStatus::OutsideFailure;
  }
  return PlayLesson(options, std::move(script));
}

namespace {

ExitStatus PlayLesson(const PlayOptions& options, frontends::headless::ParsedKeyScript script) {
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

  // The window asks the same question and has a page of its own for a folder without a lesson;
  // a source built into memory holds its lesson.
  if (!options.lesson_files && HoldsNoLessonFile(options.directory)) {
    return ReportNoLesson(options.directory);
  }
  std::unique_ptr<frontends::headless::HeadlessHost> host;
  const HostMaker make_host = [&](shell::Player&, FileOutputs& outputs) -> platform::Host& {
    host = std::make_unique<frontends::headless::HeadlessHost>(std::move(script.tokens),
                                                               options.idle_limit_ms, &outputs);
    return *host;
  };
  const RunResult result = RunOnHost(options, options.directory, trace_stream, make_host);
  if (result.status == ExitStatus::InputExhausted && !options.quiet && host != nullptr) {
    std::cerr << "lectern: " << ScriptStopLine(*host, result.stopped_at) << '\n';
  }
  return result.status;
}

}  // namespace

}  // namespace lectern::app
