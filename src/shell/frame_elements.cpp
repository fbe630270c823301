/*
 * Carries out a frame step by step, each step reading the current MOM record and handing the work
 * to the screen, picture, store and logic layers. A negative index in the record means the frame
 * has no such element, and the step returns without touching anything. Steps talk to each other
 * through the player: the showing steps leave flags that decide which windows RemoveFrameWindows
 * takes down, and the key loop leaves the exit key ordinal for the counter operations. The next
 * frame is settled last, where a counter exit may replace the key loop's choice.
 */
#include "shell/frame_elements.h"

#include <span>
#include <string_view>

#include "logic/counter_display.h"
#include "logic/counter_ops.h"
#include "logic/exits.h"
#include "logic/input_fields.h"
#include "pictures/picture_windows.h"
#include "platform/machine.h"
#include "screen/keyboard.h"
#include "screen/screen_modes.h"
#include "screen/text_output.h"
#include "screen/text_windows.h"
#include "screen/window_stack.h"
#include "store/frame_record.h"

namespace lectern::shell {
namespace {

constexpr uint8_t kKeep = 0xFF;  // ScreenMode and BackColor: leave as it is

// Reads the record buffer, not CurrentFrame: once RunKeyLoop has put the next frame's number
// there, the later steps still work on the frame being shown.
std::span<const uint8_t> Frame(const Player& player) {
  return player.store.Current(store::FileKind::MOM);
}

}  // namespace

screen::Display Display(Player& player) {
  return {player.window_stacks, player.screen, player.pc};
}

void PrepareScreen(Player& player) {
  platform::Machine& pc = player.pc;
  screen::ScreenState& s = player.screen;
  const auto frame = Frame(player);

  // Erasing comes before the mode switch, so it acts on the screen the previous frame left.
  if (store::ClearScreen(frame) != 0) screen::EraseScreen(s, pc);
  if (store::ScreenMode(frame) != kKeep) {
    screen::SetGraphicsMode(s, pc, screen::ModeChange::Frame, store::ScreenMode(frame));
  }
  // Tested after the mode switch, so the mode now in force decides where the colour goes. In the
  // attribute, only the three background bits change: 0x07 with colour 9 gives 0x17, since 9 & 7
  // is 1.
  if (const uint8_t colour = store::BackColor(frame); colour != kKeep) {
    if (s.GraphicsActive && pc.graphics.GetGraphMode() < 4) {
      pc.graphics.SetBkColor(colour);
    } else {
      // On a text screen (and in the two-colour mode) the colour becomes the background of the
      // console's text attribute.
      pc.console.attribute =
          static_cast<uint8_t>((pc.console.attribute & 0x8F) | ((colour & 7) << 4));
    }
  }
}

void ShowTextWindows(Player& player) {
  const int16_t first = store::TxwIndex(Frame(player));
  if (first < 0) return;
  player.TextWindowTemporary =
      screen::ShowTextWindows(player.store, player.fonts, Display(player), first);
}

void ShowCounters(Player& player) {
  const int16_t first = store::CtrIndex(Frame(player));
  if (first < 0) return;
  logic::ShowCounters(player.store, player.counters, Display(player), first);
}

void ShowPicWindow(Player& player) {
  const int16_t piw = store::PiwIndex(Frame(player));
  if (piw < 0) return;
  player.RestorePicWin =
      pictures::ShowPicWindow(player.pictures, player.store, player.counters, Display(player), piw);
}

void RunInputFields(Player& player) {
  const int16_t first = store::InpIndex(Frame(player));
  if (first < 0) return;
  // Raised for the length of the call, so code reading the player meanwhile can tell that fields
  // are being filled in.
  player.InInputFields = true;
  logic::RunInputFields(player.store, player.counters, player.keys, Display(player), first);
  player.InInputFields = false;
}

void ShowFrameName(Player& player) {
  if (player.settings.ShowFrameNameFlag() == 0) return;
  platform::Machine& pc = player.pc;
  screen::ScreenState& s = player.screen;
  const int16_t columns = s.ScreenColumns;
  const int16_t row = player.settings.FrameNameRow();
  const std::string_view name = store::NameView(Frame(player));
  // With 80 columns the limit is 68: column 68 clears cells 68 to 79, while column 69 or more goes
  // to the right edge and clears 69 to 80, or 68 to 79 on row 25.
  if (player.settings.FrameNameColumn() > columns - 12) {
    // Cleared one cell further left on the bottom row, whose last cell must stay untouched.
    screen::ClearCells(s, pc, static_cast<int16_t>(row == 25 ? columns - 12 : columns - 12 + 1),
                       row, 12);
    screen::WriteRightEdge(s, pc, row, name);
  } else {
    screen::ClearCells(s, pc, player.settings.FrameNameColumn(), row, 12);
    screen::WriteAt(s, pc, player.settings.FrameNameColumn(), row, name);
  }
}

void RunKeyLoop(Player& player) {
  platform::Machine& pc = player.pc;
  screen::KeyState& keys = player.keys;

  const int16_t exit_keys = store::XkyIndex(Frame(player));
  bool waitForKey = logic::FrameWaitsForKey(player.store, exit_keys);
  if (player.settings.FlushKeys() != 0) {
    while (screen::KeyWaiting(pc)) screen::GetKey(keys, pc);
  }

  for (bool done = false; !done;) {
    // A waiting key switches waitForKey on for the rest of the loop. Until then a frame that does
    // not wait reads no key and matches on KeyCode as it stands.
    if (screen::KeyWaiting(pc)) waitForKey = true;
    if (waitForKey) keys.KeyCode = screen::ReadKeyCode(keys, pc);
    const logic::KeyDecision decision =
        exit_keys > -1
            ? logic::MatchExitKeys(player.store, player.settings, keys, exit_keys, waitForKey)
            : logic::MatchGlobalKeys(player.settings, keys);
    if (decision.next_frame) {
      player.CurrentFrame = *decision.next_frame;
      player.frame_choice = {.cause = decision.cause,
                             .key_code = keys.KeyCode,
                             .key_char = keys.KeyChar,
                             .record = decision.record};
    }
    player.frame_keys.exitKeyOrdinal = decision.exitKeyOrdinal;
    // Latched, unlike the ordinal above, which each turn overwrites; FollowExits is skipped once
    // it is set.
    if (decision.global_key_taken) player.frame_keys.global_key_taken = true;
    // Without exit keys the frame takes what the global keys say and goes on.
    done = exit_keys <= -1 || decision.next_frame.has_value();
  }
}

void RemoveFrameWindows(Player& player) {
  // The picture window was opened after the text window, so it goes first.
  if (player.RestorePicWin) screen::PopGraphWin(player.window_stacks, player.screen, player.pc);
  // In graphics mode both windows lie on the same stack, so swapping the two would put back the
  // wrong bitmap. The flags stay set until BeginFrame clears them, so a second call would pop
  // again.
  if (player.TextWindowTemporary) {
    screen::CloseWindow(player.window_stacks, player.screen, player.pc);
  }
}

void RunCounterOps(Player& player) {
  const int16_t first = store::CtrIndex(Frame(player));
  if (first < 0) return;
  logic::RunCounterOps(player.store, player.counters, player.random, Display(player), first,
                       {.exitKeyOrdinal = player.frame_keys.exitKeyOrdinal,
                        .LastImgX = player.pictures.LastImgX,
                        .LastImgY = player.pictures.LastImgY});
}

void FollowExits(Player& player) {
  const int16_t ctr = store::CtrIndex(Frame(player));
  if (ctr > -1 && !player.frame_keys.global_key_taken) {
    logic::ExitTaken taken;
    const std::optional<int16_t> next =
        logic::FollowExits(player.store, player.counters, Display(player), ctr,
                           store::XitIndex(Frame(player)), &taken);
    // Without a matching exit the key loop's choice stands; if that made none either, CurrentFrame
    // is unchanged and the same number runs again.
    if (next) {
      player.CurrentFrame = *next;
      player.frame_choice = {.cause = logic::FrameCause::CounterExit,
                             .record = taken.exit_record,
                             .counter = taken.counter,
                             .counter_value = taken.counter_value};
    }
  }
}

}  // namespace lectern::shell
