#include <fstream>
#include <iostream>
#include <sstream>

#include "app/file_outputs.h"
#include "app/play_options.h"
#include "frontends/headless/headless_host.h"
#include "frontends/headless/key_script.h"
#include "platform/errors.h"
#include "shell/main_loop.h"
#include "shell/run_report.h"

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

int Play(const PlayOptions& options) {
  // Everything that can be wrong with the command line is found before the run starts.
  const auto script_text = ReadKeyScriptText(options);
  if (!script_text) {
    std::cerr << "lectern: " << *options.keys_file << ": cannot read the key script\n";
    return kStatusUsage;
  }
  auto script = frontends::headless::ParseKeyScript(*script_text);
  if (!script.ok()) {
    std::cerr << "lectern: " << script.error << '\n';
    return kStatusUsage;
  }

  std::error_code error;
  if (!fs::is_directory(options.directory, error)) {
    std::cerr << "lectern: " << options.directory << ": not a directory\n";
    return kStatusOutsideFailure;
  }
  if (options.frontend == FrontendChoice::Window) {
    std::cerr << "lectern: this build has no window front-end; use --frontend=headless\n";
    return kStatusOutsideFailure;
  }

  std::ofstream trace;
  if (options.trace) {
    trace.open(*options.trace, std::ios::binary);
    if (!trace) {
      std::cerr << "lectern: " << *options.trace << ": cannot write this file\n";
      return kStatusOutsideFailure;
    }
  }

  platform::Machine pc;
  pc.directory = options.directory;
  shell::RunOptions run_options;
  run_options.seed = options.seed;
  run_options.max_passes = options.max_passes;
  if (options.trace) {
    run_options.on_pass_start = [&trace](const shell::Player& player) {
      trace << shell::TraceLine(player);
      trace.flush();
    };
  }
  shell::Player player(pc, run_options);
  FileOutputs outputs(player);
  frontends::headless::HeadlessHost host(std::move(script.tokens), options.idle_limit_ms, &outputs);
  pc.host = &host;

  const shell::RunOutcome outcome = shell::RunLesson(player);
  int status = outcome.status;
  if (status == kStatusOutsideFailure) return status;

  // The outputs show the screen and state at the end of the last pass, before shut-down erases
  // the screen.
  try {
    if (options.screenshot) outputs.Screenshot(*options.screenshot);
    if (options.text_dump) outputs.TextDump(*options.text_dump);
    if (options.state) outputs.StateWithStatus(*options.state, StateStatusOf(status));
  } catch (const platform::RunEnded& ended) {
    if (status != kStatusFatal) status = ended.status;
  }
  if (trace.is_open() && !trace.flush()) {
    std::cerr << "lectern: " << *options.trace << ": cannot write this file\n";
    if (status != kStatusFatal) status = kStatusOutsideFailure;
  }

  if (outcome.fatal) {
    std::cerr << "lectern: " << *outcome.fatal << '\n';
    return status;
  }
  if (status == kStatusEnded) shell::ShutDown(player);
  return status;
}

}  // namespace lectern::app
