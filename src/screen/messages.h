// How the player tells the learner about a problem: a line that blinks until a key is pressed,
// in place or in a small framed box at the top left. None of them reads the key; the caller's
// next key read sees it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "screen/learner_messages.h"
#include "screen/screen_state.h"

namespace lectern::screen {

struct WindowStacks;

// The screen a message box goes on: its state, the window stack that saves what lies under the
// box, and the machine. The layers above the screen pass this one view to report a problem.
struct Display {
  WindowStacks& stacks;
  ScreenState& s;
  platform::Machine& pc;
};

// Shows the text at the cell for 300 ms and hides it for 300 ms until a key is waiting; the text
// is blanked when it returns. Texts are held to their first 127 characters.
void BlinkText(ScreenState& s, platform::Machine& pc, int16_t col, int16_t row,
               std::string_view text);
// BlinkText centred on the row, the odd column going to the right.
void BlinkCentred(ScreenState& s, platform::Machine& pc, std::string_view text, int16_t row);
// Blinks the text in a framed three-row box at the top left corner and then closes the box,
// leaving the screen as it was.
void ShowMessage(const Display& display, std::string_view text);
// ShowMessage of one of the learner's messages, with its values (screen/learner_messages.h).
void ShowMessage(const Display& display, LearnerMessage message,
                 std::initializer_list<std::string_view> values = {});

}  // namespace lectern::screen
