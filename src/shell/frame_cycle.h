// One pass of the main loop: show the frame, wait for the learner as its exit keys ask, clean up
// the windows that last one frame, compute, and choose the next frame.
#pragma once

#include "shell/player.h"

namespace lectern::shell {

// Runs the frame whose record is in the MOM current-record buffer and leaves the next frame's
// number in CurrentFrame.
void RunFrame(Player& player);
// The frame's elements, from the screen's preparation to its name.
void ShowFrameElements(Player& player);

}  // namespace lectern::shell
