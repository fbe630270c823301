#include "shell/main_loop.h"

#include "pictures/background_screen.h"
#include "pictures/picture_reader.h"
#include "platform/errors.h"
#include "platform/shown_text.h"
#include "screen/keyboard.h"
#include "screen/messages.h"
#include "screen/screen_modes.h"
#include "screen/text_output.h"
#include "screen/window_stack.h"
#include "shell/frame_cycle.h"
#include "shell/run_report.h"

namespace lectern::shell {

namespace {

// The title or credits picture of the lesson folder, drawn from the top left corner of the screen
// in copy mode. Returns whether it was drawn. In text mode a picture is read but not drawn: there
// is no graphics screen to put it on, so the text screen stays as it was and the picture counts as
// not shown (the busy line then goes up and comes down as without one).
bool ShowStartUpPicture(Player& player, const screen::Display& display, const char* name) {
  pictures::PictureState& p = player.pictures;
  const std::string path = (player.WorkDir / name).string();
  if (!pictures::ReadIMGFile(display, p.library, path, pictures::ImgOrigin::File, p.ImgBuf)) {
    return false;
  }
  if (!player.screen.GraphicsActive) return false;
  player.pc.graphics.PutImage(0, 0, p.ImgBuf, static_cast<uint8_t>(platform::PutOp::Copy));
  return true;
}

}  // namespace

void StartUp(Player& player) {
  platform::Machine& pc = player.pc;
  screen::ScreenState& s = player.screen;
  const screen::Display display{player.window_stacks, s, pc};

  screen::SetupTextScreen(s, pc);
  screen::ResetWindowStacks(player.window_stacks, pc);
  if (ReadDefaults(player.settings, *pc.files, pc.directory, s.ScreenColumns) ==
      DefaultsStatus::Short) {
    screen::ShowMessage(display, screen::LearnerMessage::DefaultsSizeWrong);
  }
  if (player.settings.StartScreenMode() < 6) {
    screen::SetGraphicsMode(s, pc, screen::ModeChange::StartUp, player.settings.StartScreenMode());
  }
  screen::LoadFonts(player.fonts, display, *pc.files, pc.directory / "FONTS");
  screen::ResetTextArea(s, pc);
  pictures::InitImg(display, player.pictures);

  player.random.seed = player.options.seed  ? *player.options.seed
                       : pc.host != nullptr ? pc.host->ClockSeed(pc)
                                            : 0u;
  numbers::ResetCounters(player.counters);
  player.WorkDir = pc.directory;
  player.keys = screen::KeyState{};

  screen::EraseScreen(s, pc);
  // When no title picture is shown, a line of dots tells that the player is busy loading.
  if (!ShowStartUpPicture(player, display, "TITLE")) {
    screen::WriteAt(s, pc, 1, 25, screen::EntryOf(screen::LearnerMessage::Busy).text);
  }
  pictures::ReadILBFile(pc, player.pictures.library,
                        player.WorkDir / (player.settings.ProgramName() + ".ILB"));
  // Over the title, without clearing the screen first.
  const bool credits_shown = ShowStartUpPicture(player, display, "CREDITS");

  const std::filesystem::path base = player.WorkDir / player.settings.ProgramName();
  store::LoadLessonProgram(player.store, *pc.files, base);
  for (const std::string& note : player.store.files_read_in_part) pc.host_warnings.push_back(note);
  store::LoadFrameNames(player.frame_names, player.store, *pc.files, base);
  // The credits picture covers the dots; without it they are taken away once loading is done.
  if (!credits_shown) screen::ClearToEnd(s, pc, 1, 25);
}

void RunPass(Player& player) {
  store::FetchRecord(player.store, player.CurrentFrame, "MOM");
  store::ResolveVariantFrame(player.frame_names, player.store);
  ++player.passes;
  player.pass_frame = player.CurrentFrame;
  if (player.options.trace != nullptr) *player.options.trace << TraceLine(player) << std::flush;
  if (player.pc.host != nullptr) player.pc.host->PassStarted(player.pc);
  RunFrame(player);
}

void MainLoop(Player& player) {
  player.CurrentFrame = player.settings.StartFrame();
  do {
    RunPass(player);
    if (player.options.max_passes != 0 && player.passes >= player.options.max_passes &&
        player.CurrentFrame != -1) {
      throw platform::RunEnded{platform::ExitStatus::MaxPasses};
    }
  } while (player.CurrentFrame != -1);
  if (player.options.trace != nullptr) *player.options.trace << TraceEndLine(player) << std::flush;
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
    // The line names a file and what is wrong with it, and both may hold a lesson's bytes.
    outcome.fatal = platform::ShownMessage(path + ": " + fatal.what());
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
