#include "shell/frame_cycle.h"

#include <array>

#include "shell/frame_elements.h"

namespace lectern::shell {
namespace {

// The order of a frame's elements on the screen. The picture window, counter displays and input
// fields take their places after the text windows, before the name.
constexpr std::array<FrameStep, 3> kFrameElements = {PrepareScreen, ShowTextWindows, ShowFrameName};

// What a pass does after the elements. Counter operations take their place before the exits.
constexpr std::array<FrameStep, 3> kAfterElements = {RunKeyLoop, RemoveFrameWindows, FollowExits};

// Every frame starts with no key read, no key decision and no temporary window.
void BeginFrame(Player& player) {
  player.keys.KeyCode = 0;
  player.keys.KeyChar = 0;
  player.frame_keys = logic::FrameKeys{};
  player.RestorePicWin = false;
  player.TextWindowTemporary = false;
}

}  // namespace

void RunFrame(Player& player) {
  BeginFrame(player);
  ShowFrameElements(player);
  for (const FrameStep step : kAfterElements) step(player);
}

void ShowFrameElements(Player& player) {
  for (const FrameStep element : kFrameElements) element(player);
}

}  // namespace lectern::shell
