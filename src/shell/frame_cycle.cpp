#include "shell/frame_cycle.h"

#include <array>

#include "shell/frame_elements.h"

namespace lectern::shell {
namespace {

// The order of a frame's elements on the screen.
constexpr std::array<FrameStep, 6> kFrameElements = {PrepareScreen, ShowTextWindows, ShowPicWindow,
                                                     ShowCounters,  RunInputFields,  ShowFrameName};

// What a pass does after the elements: the operations run on what the key loop decided, and the
// exits test the counters as the operations left them.
constexpr std::array<FrameStep, 4> kAfterElements = {RunKeyLoop, RemoveFrameWindows, RunCounterOps,
                                                     FollowExits};

// Every frame starts with no key read, no key decision and no temporary window.
void BeginFrame(Player& player) {
  player.keys.KeyCode = 0;
  player.keys.KeyChar = 0;
  player.frame_keys = logic::FrameKeys{};
  player.frame_choice = {.cause = logic::FrameCause::Unchanged};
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
