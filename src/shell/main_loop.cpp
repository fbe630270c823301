#include "shell/main_loop.h"

#include "pictures/window_stack.h"
#include "platform/errors.h"
#include "screen/keyboard.h"
#include "screen/messages.h"
#include "screen/text_output.h"
#include "shell/frame_cycle.h"
#include "shell/run_report.h"

namespace lectern::shell {

void StartUp(Player& player) {
  platform::Machine& pc = player.pc;
  screen::ScreenState& s = player.screen;

  screen::SetupTextScreen(s, pc);
  pictures::ResetWindowStacks(player.window_stacks, pc);
  player.store.show_message = [&player](std::string_view message) {
    screen::ShowMessage(player.window_stacks, player.screen, player.pc, message);
  };
  if (ReadDefaults(player.settings, pc.directory, s.ScreenColumns) == DefaultsStatus::Short) {
    screen::ShowMessage(player.window_stacks, s, pc, "DEFAULTS filesize does not match recordsize");
  }
  if (player.settings.StartScreenMode() < 6) {
    screen::SetGraphicsMode(s, pc, true, player.settings.StartScreenMode());
  }
  screen::ResetTextArea(s, pc);

  player.random.seed = player.options.seed  ? *player.options.seed
                       : pc.host != nullptr ? pc.host->ClockSeed(pc)
                                            : 0u;
  logic::ResetCounters(player.counters);
  player.WorkDir = pc.directory;
  s.KeyCode = 0;
  s.KeyChar = 0;

  // The title and credits pictures and the picture library come with the picture reader.
  screen::EraseScreen(s, pc);

  store::LoadLessonProgram(player.store, player.WorkDir / player.settings.ProgramName());
  store::LoadFrameNames(player.frame_names, player.store,
                        player.WorkDir / player.settings.ProgramName());
}

void MainLoop(Player& player) {
  player.CurrentFrame = player.settings.StartFrame();
  do {
    store::FetchRecord(player.store, player.CurrentFrame, "MOM");
    store::ResolveVariantFrame(player.frame_names, player.store);
    ++player.passes;
    if (player.options.trace != nullptr) *player.options.trace << TraceLine(player) << std::flush;
    if (player.pc.host != nullptr) player.pc.host->PassStarted(player.pc);
    RunFrame(player);
    if (player.options.max_passes != 0 && player.passes >= player.options.max_passes &&
        player.CurrentFrame != -1) {
      throw platform::RunEnded{platform::ExitStatus::MaxPasses};
    }
  } while (player.CurrentFrame != -1);
  player.pc.lesson_ended = true;
}

RunOutcome RunLesson(Player& player) {
  RunOutcome outcome;
  try {
    StartUp(player);
    MainLoop(player);
  } catch (const platform::RunEnded& ended) {
    outcome.status = ended.status;
  } catch (const platform::FatalError& fatal) {
    outcome.status = platform::ExitStatus::FatalLessonError;
    const std::string path = fatal.path().empty() ? player.pc.directory.string() : fatal.path();
    outcome.fatal = path + ": " + fatal.what();
  }
  return outcome;
}

void ShutDown(Player& player) {
  platform::Machine& pc = player.pc;
  pc.lesson_ended = true;
  screen::EraseScreen(player.screen, pc);
  // Keys pressed while the lesson ends are swallowed, not left for whoever reads next.
  while (screen::KeyWaiting(pc)) player.screen.KeyCode = screen::ReadKeyCode(player.screen, pc);
  screen::RestoreCursor(pc);
  if (pc.graphics.initialised()) {
    pc.graphics.CloseGraph();
    pc.console.output = platform::ConsoleOutput::VideoMemory;
    player.screen.GraphicsActive = false;
  }
}

}  // namespace lectern::shell
