// One run of a lesson on a front-end's host, with the trace and the end-of-run outputs that the
// command line asks for. Shared by the headless and the window front-ends' ways of playing.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "app/file_outputs.h"
#include "app/play_options.h"
#include "frontends/realtime/key_feed.h"
#include "platform/host.h"
#include "shell/player.h"

namespace lectern::app {

struct RunResult {
  ExitStatus status = ExitStatus::Success;
  std::optional<std::string> fatal;  // "PATH: WHAT", already written to stderr
  // Where a run stopped from outside (statuses 3 and 4): "at pass 6, frame 4 'Q3'".
  std::string stopped_at;
};

// Makes the host for a run once its player exists (a headless host writes its outputs from it).
using HostMaker = std::function<platform::Host&(shell::Player&, FileOutputs&)>;

// Plays the lesson in `directory` to its end, writing the trace (when not null) as it goes.
RunResult RunOnHost(const PlayOptions& options, const std::filesystem::path& directory,
                    std::ofstream* trace, const HostMaker& make_host);

// Where --record writes the keys typed in a window or a terminal: opened before the lesson starts,
// so that a path that cannot be written is found out before anything is played.
class RecordingFile {
 public:
  // `where` names what the keys are typed in, for the recording's first line.
  explicit RecordingFile(std::string_view where) : recording_(where) {}
  // Opens the file of --record, if given; false (with the line on stderr) when it cannot be
  // written.
  bool Open(const PlayOptions& options) {
    if (!options.record) return true;
    path_ = *options.record;
    file_.open(path_, std::ios::binary);
    if (!file_) std::cerr << "lectern: " << path_ << ": cannot write this file\n";
    return static_cast<bool>(file_);
  }
  // The keys that go into it, or null without --record.
  frontends::realtime::KeyRecording* recording() { return path_.empty() ? nullptr : &recording_; }
  // Writes the recording and closes the file; a file that cannot be written makes `status` a
  // failure outside the lesson (unless the lesson itself failed).
  void Write(ExitStatus& status) {
    if (path_.empty() || !file_.is_open()) return;
    file_ << recording_.Text();
    file_.close();
    if (!file_) {
      std::cerr << "lectern: " << path_ << ": cannot write this file\n";
      if (status != ExitStatus::FatalLessonError) status = ExitStatus::OutsideFailure;
    }
  }

 private:
  std::string path_;
  std::ofstream file_;
  frontends::realtime::KeyRecording recording_;
};

// Why no window was opened.
struct NoWindow {
  // True when the window module or the desktop libraries it needs cannot be loaded; false when
  // they loaded and no display could be opened.
  bool unloadable = false;
  std::string why;
};

// Plays in a window, loading the window module first. Returns nothing when no window can be
// opened (saying why in `no_window`), before anything was played.
std::optional<ExitStatus> PlayInWindow(const PlayOptions& options, std::ofstream* trace,
                                       NoWindow& no_window);

// Plays in the terminal on standard input and output, loading the terminal module first. Returns
// nothing when the terminal cannot be used (saying why in `no_terminal`), before anything was
// played.
std::optional<ExitStatus> PlayInTerminal(const PlayOptions& options, std::ofstream* trace,
                                         NoWindow& no_terminal);

}  // namespace lectern::app
