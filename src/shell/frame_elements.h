// The elements a frame shows and the steps of its cycle. Each has the one form FrameStep: it works
// on the player's state alone, reading the frame from the MOM current-record buffer and leaving
// what later steps need in the player (CurrentFrame, the frame keys, the temporary-window flags).
// A new element is one such function and one place in the frame cycle's lists.
#pragma once

#include "shell/player.h"

namespace lectern::shell {

using FrameStep = void (*)(Player&);

// The player's screen, as the layers below the shell take it to report a problem.
screen::Display Display(Player& player);

// Frame elements, in the order the frame shows them.

// Clears the screen, sets the screen mode and the background colour, as the MOM record asks.
void PrepareScreen(Player& player);
// The text windows of the frame, when it has any.
void ShowTextWindows(Player& player);
// The counter values the frame's display records show, as they stand before this frame's
// operations run.
void ShowCounters(Player& player);
// The frame's picture window, when it has one.
void ShowPicWindow(Player& player);
// The frame's input fields, when it has any: shown, then typed into as each field asks.
void RunInputFields(Player& player);
// The frame's name at the place the settings give, when they ask for it.
void ShowFrameName(Player& player);

// Steps of the cycle after the elements.

// Waits for the learner as the frame's exit keys ask and takes the exit keys and global keys.
void RunKeyLoop(Player& player);
// Takes down the picture window and text window that last for this frame only.
void RemoveFrameWindows(Player& player);
// The frame's counter operations, also after a global key has decided.
void RunCounterOps(Player& player);
// The exits by counter value, unless a global key has already decided.
void FollowExits(Player& player);

}  // namespace lectern::shell
