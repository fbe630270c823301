// Which of the adapter's two screens is showing: the text video memory, or the graphics frame
// buffer in its mode. Everything that shows or reports the screen asks this one function, so that
// a screenshot, a text dump, a state object and a front-end never disagree.
#pragma once

#include "platform/machine.h"

namespace lectern::platform {

enum class ShownScreen { Text, Graphics };

// The BIOS console draws into the frame buffer only once graphics is up; until then (and after
// CloseGraph) the adapter shows the text video memory.
inline ShownScreen ScreenShowing(const Machine& pc) {
  return pc.console.output == ConsoleOutput::Bios && pc.graphics.initialised()
             ? ShownScreen::Graphics
             : ShownScreen::Text;
}

}  // namespace lectern::platform
