#include "shell/main_loop.h"

#include "platform/errors.h"
#include "screen/keyboard.h"
#include "screen/messages.h"
#include "screen/screen_modes.h"
#include "screen/text_output.h"
#include "screen/window_stack.h"
#include "shell/frame_cycle.h"
#include "shell/run_report.h"

namespace lectern::shell {

void StartUp(Player& player) {
  platform::Machine& pc = player.pc;
  screen::ScreenState& s = player.screen;

  screen::SetupTextScreen(s, pc);
  screen::ResetWindowStacks(player.window_stacks, pc);
  if (ReadDefaults(player.settings, *pc.files, pc.directory, s.ScreenColumns) ==
      DefaultsStatus::Short) {
    screen::ShowMessage({player.window_stacks, s, pc},
                        "DEFAULTS filesize does not match recordsize");
  }
  if (player.settings.StartScreenMode() < 6) {
    screen::SetGraphicsMode(s, pc, screen::ModeChange::StartUp, player.settings.StartScreenMode());
  }
  screen::LoadFonts(player.fonts, {player.window_stacks, s, pc}, *pc.files, pc.directory / "FONTS");
  screen::ResetTextArea(s, pc);

  player.random.seed = player.options.seed  ? *player.options.seed
                       : pc.host != nullptr ? pc.host->ClockSeed(pc)
                                            : 0u;
  logic::ResetCounters(player.counters);
  player.WorkDir = pc.directory;
  player.keys = screen::KeyState{};

  // The title and credits pictures and the picture library come with the picture reader.
  screen::EraseScreen(s, pc);

  const std::filesystem::path base = player.WorkDir / player.settings.ProgramName();
  store::LoadLessonProgram(player.store, *pc.files, base);
  store::LoadFrameNames(player.frame_names, player.store, *pc.files, base);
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
  while (screen::KeyWaiting(pc)) player.keys.KeyCode = screen::ReadKeyCode(player.keys, pc);
  screen::RestoreCursor(pc);
  if (pc.graphics.initialised()) {
    pc.graphics.CloseGraph();
    pc.console.output = platform::ConsoleOutput::VideoMemory;
    player.screen.GraphicsActive = false;
  }
}

}  // namespace lectern::shell
