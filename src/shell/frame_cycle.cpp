#include "shell/frame_cycle.h"

#include "logic/exits.h"
#include "pictures/window_stack.h"
#include "platform/machine.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"

namespace lectern::shell {
namespace {

constexpr uint8_t kKeep = 0xFF;  // ScreenMode and BackColor: leave as it is

std::span<const uint8_t> Frame(const Player& player) {
  return player.store.Current(store::FileKind::MOM);
}

// The frame waits for a key when it has exit keys and the first one is not the no-key default.
bool FrameWaitsForKey(Player& player) {
  const int16_t first = store::XkyIndex(Frame(player));
  if (first == -1) return false;
  store::FetchRecord(player.store, first, "XKY");
  return store::xky::Char(player.store.Current(store::FileKind::XKY)) != store::kNoKeyDefault;
}

}  // namespace

void RunFrame(Player& player) {
  platform::Machine& pc = player.pc;
  screen::ScreenState& s = player.screen;
  logic::FrameKeys keys;  // global key taken flag and exitKeyOrdinal, fresh for every frame
  s.KeyCode = 0;
  s.KeyChar = 0;
  player.RestorePicWin = false;
  player.TextWindowTemporary = false;

  ShowFrameElements(player);

  bool waitForKey = FrameWaitsForKey(player);
  if (player.settings.FlushKeys() != 0) {
    while (screen::KeyWaiting(pc)) screen::GetKey(s, pc);
  }

  const int16_t exit_keys = store::XkyIndex(Frame(player));
  for (bool done = false; !done;) {
    if (screen::KeyWaiting(pc)) waitForKey = true;
    if (waitForKey) s.KeyCode = screen::ReadKeyCode(s, pc);
    if (exit_keys > -1) {
      done = logic::MatchExitKeys(player.store, player.settings, s, exit_keys, player.CurrentFrame,
                                  keys, waitForKey);
    } else {
      logic::MatchGlobalKeys(player.settings, s, player.CurrentFrame, keys);
      done = true;
    }
  }

  // The picture window was opened after the text window, so it goes first.
  if (player.RestorePicWin) pictures::PopGraphWin(player.window_stacks, s, pc);
  if (player.TextWindowTemporary) pictures::CloseWindow(player.window_stacks, s, pc);

  // Counter operations run here once they exist; the exits follow, unless a global key decided.
  const int16_t ctr = store::CtrIndex(Frame(player));
  if (ctr > -1 && !keys.global_key_taken) {
    logic::FollowExits(player.store, player.counters, ctr, store::XitIndex(Frame(player)),
                       player.CurrentFrame);
  }
}

void ShowFrameElements(Player& player) {
  platform::Machine& pc = player.pc;
  screen::ScreenState& s = player.screen;
  const auto frame = Frame(player);

  if (store::ClearScreen(frame) != 0) screen::EraseScreen(s, pc);
  if (store::ScreenMode(frame) != kKeep)
    screen::SetGraphicsMode(s, pc, false, store::ScreenMode(frame));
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
  // Text windows, picture windows, counter displays and input fields are shown here as they
  // arrive in the player.
  ShowFrameName(player);
}

void ShowFrameName(Player& player) {
  if (player.settings.ShowFrameNameFlag() == 0) return;
  platform::Machine& pc = player.pc;
  screen::ScreenState& s = player.screen;
  const int16_t columns = s.ScreenColumns;
  const int16_t row = player.settings.FrameNameRow();
  const std::string name = store::Name(Frame(player));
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

}  // namespace lectern::shell
