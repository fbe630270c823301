#include "app/explore_run.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frontends/headless/headless_host.h"
#include "frontends/headless/key_script.h"
#include "platform/errors.h"
#include "shell/main_loop.h"
#include "shell/player.h"

namespace lectern::app {
namespace {

// The headless front-end as `lectern --keys-file` uses it, plus a bound on the passes after the
// last key: a frame that never waits again would otherwise run until the idle limit, or for
// ever when it does not even test the keyboard.
class BoundedHost final : public platform::Host {
 public:
  BoundedHost(std::vector<frontends::headless::ScriptToken> tokens, uint64_t pass_limit,
              const shell::Player& player)
      : inner_(std::move(tokens)), pass_limit_(pass_limit), player_(player) {}

  void Idle(platform::Machine& pc, platform::IdleKind kind) override { inner_.Idle(pc, kind); }
  void PassStarted(platform::Machine&) override {
    if (!inner_.ScriptUsedUp()) return;
    if (++passes_after_script_ > pass_limit_) {
      throw platform::RunEnded{platform::ExitStatus::MaxPasses};
    }
    // A frame that passes on without waiting is never a state of its own; it is still reached.
    if (std::find(passed_.begin(), passed_.end(), player_.CurrentFrame) == passed_.end()) {
      passed_.push_back(player_.CurrentFrame);
    }
  }
  // The frames of the passes after the last key, each once, in the order they ran.
  std::vector<int16_t>& passed() { return passed_; }

 private:
  frontends::headless::HeadlessHost inner_;
  uint64_t pass_limit_;
  uint64_t passes_after_script_ = 0;
  const shell::Player& player_;
  std::vector<int16_t> passed_;
};

}  // namespace

tools::explore::RunView RunExploreScript(const tools::explore::LessonImage& lesson,
                                         const std::string& script,
                                         const tools::explore::RunOptions& options,
                                         bool want_frame_names,
                                         const std::function<bool(uint64_t)>& wants_screen) {
  platform::Machine pc;
  pc.directory = lesson.directory;
  pc.files = lesson.files;
  shell::RunOptions run_options;
  run_options.seed = options.seed;
  shell::Player player(pc, run_options);
  BoundedHost host(frontends::headless::ParseKeyScript(script).tokens, options.pass_limit, player);
  pc.host = &host;
  const shell::RunOutcome outcome = shell::RunLesson(player);
  return tools::explore::ViewOfRun(player, outcome, std::move(host.passed()), options,
                                   want_frame_names, wants_screen);
}

}  // namespace lectern::app
