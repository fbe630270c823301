// The files a run writes: screenshots, text dumps and state objects, asked for by a key script
// mid-run or by the command line for the run's end. A file that cannot be written ends the run
// with status 1.
#pragma once

#include <string>
#include <string_view>

#include "frontends/headless/headless_host.h"
#include "platform/exit_status.h"
#include "platform/picture_scaling.h"
#include "shell/player.h"

namespace lectern::app {

// How screenshots are enlarged: `scale` times, in the screen's own pixels or as the window's 4:3
// picture.
struct ShotForm {
  int scale = 1;
  platform::ShotShape shape = platform::ShotShape::Native;
};

class FileOutputs : public frontends::headless::ScriptOutputs {
 public:
  explicit FileOutputs(const shell::Player& player, ShotForm shot_form = {})
      : player_(player), shot_form_(shot_form) {}

  void Screenshot(const std::string& path) override;
  void TextDump(const std::string& path) override;
  // A state object taken mid-run: status "running".
  void State(const std::string& path) override;
  void StateWithStatus(const std::string& path, std::string_view status);

 private:
  const shell::Player& player_;
  ShotForm shot_form_;
};

// The state object's name for how a run ended, by exit status.
std::string_view StateStatusOf(platform::ExitStatus status);

}  // namespace lectern::app
