// Playing in the terminal: the lesson drawn in the terminal that lectern was started in. Built into
// the terminal module, which the program loads only to take over a terminal (app/window_module.h),
// so that neither a headless run nor a window loads curses.
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/play_run.h"
#include "app/window_module.h"
#include "frontends/terminal/terminal_host.h"

namespace lectern::app {
namespace {

using frontends::terminal::TerminalHost;

// While curses owns the terminal, a line written to stderr would land in the middle of the
// lesson's screen and be wiped by the next picture; such lines are held and written once the
// terminal is given back, the fatal error's "lectern: PATH: WHAT" among them.
class HeldErrors {
 public:
  HeldErrors() : previous_(std::cerr.rdbuf(held_.rdbuf())) {}
  HeldErrors(const HeldErrors&) = delete;
  HeldErrors& operator=(const HeldErrors&) = delete;
  ~HeldErrors() { Release(); }
  void Release() {
    if (previous_ == nullptr) return;
    std::cerr.rdbuf(previous_);
    previous_ = nullptr;
    std::cerr << held_.str() << std::flush;
  }

 private:
  std::ostringstream held_;
  std::streambuf* previous_;
};

std::optional<ExitStatus> PlayLessonInTerminal(const PlayOptions& options, std::ofstream* trace,
                                               std::string& error) {
  RecordingFile record_file("Lectern in a terminal");
  if (!record_file.Open(options)) return ExitStatus::OutsideFailure;
  frontends::terminal::TerminalOptions terminal_options;
  terminal_options.blocks = options.blocks;
  terminal_options.largest_scale = options.scale;
  terminal_options.screen_reader = options.screen_reader;
  terminal_options.mute = options.mute;
  terminal_options.pass_rate = options.pass_rate;
  terminal_options.recording = record_file.recording();

  std::unique_ptr<TerminalHost> host = TerminalHost::Open(terminal_options, error);
  if (!host) return std::nullopt;
  int ending_signal = 0;
  RunResult result;
  {
    HeldErrors held;
    const HostMaker make_host = [&host](shell::Player&, FileOutputs&) -> platform::Host& {
      return *host;
    };
    try {
      result = RunOnHost(options, options.directory, trace, make_host);
    } catch (...) {
      host->Restore();
      throw;
    }
    ending_signal = host->EndingSignal();
    host->Restore();
  }
  ExitStatus status = result.status;
  record_file.Write(status);
  if (ending_signal != 0) {
    // Ended by a signal, the program ends as that signal's default would have ended it, now
    // that the terminal is back and the outputs are written: the shell sees the signal.
    std::signal(ending_signal, SIG_DFL);
    std::raise(ending_signal);
  }
  return status;
}

}  // namespace
}  // namespace lectern::app

extern "C" __attribute__((visibility("default"))) int lectern_play_in_terminal(
    const lectern::app::WindowCall* call) {
  return lectern::app::EnterModule(call, lectern::app::kTerminalModuleFile,
                                   lectern::app::PlayLessonInTerminal);
}
