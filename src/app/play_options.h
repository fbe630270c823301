// The options of `lectern play`, as the command line gives them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/headless/headless_host.h"
#include "frontends/realtime/pacing.h"
#include "platform/exit_status.h"
#include "platform/files.h"
#include "platform/picture_scaling.h"

namespace lectern::app {

enum class FrontendChoice { Auto, Window, Headless };

struct PlayOptions {
  std::string directory = ".";
  FrontendChoice frontend = FrontendChoice::Auto;
  std::optional<std::string> keys;       // --keys=SCRIPT
  std::optional<std::string> keys_file;  // --keys-file=FILE
  std::optional<std::string> screenshot;
  // Screenshots (--screenshot and shot:) enlarged this many times, and as the window's 4:3
  // picture rather than the screen's own pixels.
  int screenshot_scale = 1;
  bool screenshot_aspect = false;
  std::optional<std::string> text_dump;
  std::optional<std::string> state;
  std::optional<std::string> trace;
  uint64_t idle_limit_ms = frontends::headless::kDefaultIdleLimitMs;
  uint64_t max_passes = 0;  // 0: no limit
  std::optional<uint32_t> seed;
  // No line on stderr saying why a run stopped with status 3 or 4.
  bool quiet = false;
  // The window's options; a headless run ignores them.
  platform::Aspect aspect = platform::Aspect::FourThree;
  int scale = 0;  // 0: as large as fits the desktop
  bool fullscreen = false;
  bool mute = false;
  uint32_t pass_rate = frontends::realtime::kDefaultPassRate;  // frame passes a second at most
  std::optional<std::string> record;                           // --record=FILE
  // A lesson source given for DIR is built into these files (in memory, under DIR as a folder's
  // name) and played from them; null for a lesson folder.
  std::shared_ptr<const platform::FileSystem> lesson_files;
};

using platform::ExitStatus;

// Whether play's help starts with the list of commands: it does when no command was named, as
// then it is the program's help.
enum class PlayHelp { WithCommandList, PlayOnly };

// Parses play's arguments. Returns the exit status when the program should stop at once (help or
// version shown: Success; a bad command line: BadCommandLine, with the message on stderr).
std::optional<ExitStatus> ParsePlayArguments(const std::vector<std::string>& args,
                                             PlayOptions& options,
                                             PlayHelp help = PlayHelp::WithCommandList);

// Runs `lectern play` and returns the exit status.
ExitStatus Play(const PlayOptions& options);

// The whole program: picks the subcommand from the first word and runs it.
ExitStatus Main(const std::vector<std::string>& args);

}  // namespace lectern::app
