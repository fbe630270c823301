// Playing in a window: the window stays open from lesson to lesson (a folder dropped on it starts
// another one) and shows what goes wrong where the person looks. Built into the window module,
// which the program loads only to open a window (app/window_module.h).
#include <fstream>
#include <iostream>

#include "app/lesson_folder.h"
#include "app/module_loader.h"
#include "app/play_run.h"
#include "app/window_module.h"
#include "frontends/window/window_host.h"

namespace lectern::app {
namespace {

namespace fs = std::filesystem;
using frontends::window::NoticeEnd;
using frontends::window::NoticeWait;
using frontends::window::WindowHost;

std::string TitleFor(const fs::path& directory) {
  std::error_code error;
  const fs::path absolute = fs::weakly_canonical(fs::absolute(directory, error), error);
  const std::string name = absolute.filename().string();
  return name.empty() ? "Lectern" : "Lectern - " + name;
}

// The tour that came with the program, offered where a window opens without a lesson (started
// from a desktop menu, in the home folder), so that the first thing seen is a lesson.
std::optional<fs::path> InstalledTour() {
  const std::optional<fs::path> program = RunningProgram();
  return program ? FindTour(*program) : std::nullopt;
}

std::vector<std::string> NoLessonLines(const fs::path& directory, bool tour) {
  return {"There is no lesson in this folder:", "", "  " + directory.string(), "",
          tour ? "Press a key to play the tour of Lectern, drop a lesson folder on this window "
                 "to play it, or close the window."
               : "Drop a lesson folder on this window to play it, or close the window."};
}

std::vector<std::string> FatalLines(const std::string& fatal) {
  return {"The lesson had to stop:", "", "lectern: " + fatal, "",
          "Press a key or close the window. A lesson folder dropped here starts it."};
}

// Returns nothing when no window can be opened (with the reason in `error`), before anything was
// played.
std::optional<ExitStatus> PlayLessonsInWindow(const PlayOptions& options, std::ofstream* trace,
                                              std::string& error) {
  std::ofstream record_file;
  frontends::realtime::KeyRecording recording;
  if (options.record) {
    // Found out before the lesson starts rather than after it was played.
    record_file.open(*options.record, std::ios::binary);
    if (!record_file) {
      std::cerr << "lectern: " << *options.record << ": cannot write this file\n";
      return ExitStatus::OutsideFailure;
    }
  }

  frontends::window::WindowOptions window_options;
  window_options.view.aspect = options.aspect;
  window_options.view.scale = options.scale;
  window_options.view.fullscreen = options.fullscreen;
  window_options.view.title = TitleFor(options.directory);
  window_options.mute = options.mute;
  window_options.pass_rate = options.pass_rate;
  window_options.recording = options.record ? &recording : nullptr;
  // The same question as a headless run asks: a folder with part of a lesson is a damaged lesson,
  // which the run reports as fatal, not a folder without one.
  window_options.holds_lesson = [](const fs::path& folder) { return !HoldsNoLessonFile(folder); };
  std::unique_ptr<WindowHost> host = WindowHost::Open(window_options, error);
  if (!host) return std::nullopt;

  const HostMaker make_host = [&host](shell::Player&, FileOutputs&) -> platform::Host& {
    return *host;
  };

  ExitStatus status = ExitStatus::Success;
  fs::path directory = options.directory;
  bool first_lesson = true;
  while (true) {
    host->BeginLesson(TitleFor(directory));
    // A source built into memory holds its lesson; any other folder is looked into.
    const bool built = options.lesson_files && directory == options.directory;
    if (!built && HoldsNoLessonFile(directory)) {
      const std::optional<fs::path> tour = InstalledTour();
      const NoticeEnd end =
          host->ShowNotice(NoLessonLines(directory, tour.has_value()),
                           tour ? NoticeWait::KeyOrClose : NoticeWait::DropOrClose);
      if (end.kind == NoticeEnd::Kind::Closed) break;
      directory = end.kind == NoticeEnd::Kind::Dropped ? end.folder : *tour;
      continue;
    }
    const RunResult result = RunOnHost(options, directory, trace, make_host);
    status = result.status;
    if (first_lesson && options.record) {
      // A recording replays one lesson: keys typed in a lesson dropped later are not in it.
      record_file << recording.Text();
      record_file.close();
      if (!record_file) {
        std::cerr << "lectern: " << *options.record << ": cannot write this file\n";
        if (status != ExitStatus::FatalLessonError) status = ExitStatus::OutsideFailure;
      }
      host->StopRecording();
    }
    first_lesson = false;
    if (const std::optional<fs::path> next = host->TakeDroppedFolder()) {
      directory = *next;
      continue;
    }
    if (!result.fatal) break;
    const NoticeEnd end = host->ShowNotice(FatalLines(*result.fatal), NoticeWait::KeyOrClose);
    if (end.kind != NoticeEnd::Kind::Dropped) break;
    directory = end.folder;
  }
  return status;
}

}  // namespace
}  // namespace lectern::app

extern "C" __attribute__((visibility("default"))) int lectern_play_in_window(
    const lectern::app::WindowCall* call) {
  using lectern::app::WindowCall;
  if (call == nullptr || call->error == nullptr) return lectern::app::kNoWindow;
  if (call->call_size != sizeof(WindowCall) ||
      call->options_size != sizeof(lectern::app::PlayOptions) || call->options == nullptr) {
    *call->error = std::string(lectern::app::kWindowModuleFile) + " is from another build";
    return lectern::app::kModuleOfAnotherBuild;
  }
  const std::optional<lectern::platform::ExitStatus> status =
      lectern::app::PlayLessonsInWindow(*call->options, call->trace, *call->error);
  return status ? static_cast<int>(*status) : lectern::app::kNoWindow;
}
