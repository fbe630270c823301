// Pages of text that the window shows in place of the lesson's screen: the host-key list, a fatal
// error, a folder without a lesson. They are drawn as an 80 x 25 text screen through the shared
// renderer, so they look like the rest of the program.
#pragma once

#include <string>
#include <vector>

#include "platform/render.h"

namespace lectern::frontends::window {

// Lines of UTF-8 text, wrapped at word boundaries to the screen's width, centred on the screen as
// a block. Characters that code page 437 lacks show as '?'. Lines beyond the screen are cut.
platform::RgbImage RenderNotice(const std::vector<std::string>& lines);

// The same lines in a box over a picture (the lesson's screen, at half brightness around the
// box), at the text screen's size.
platform::RgbImage RenderOverlay(const platform::RgbImage& under,
                                 const std::vector<std::string>& lines);

// The lines of the host-key list.
std::vector<std::string> HostKeyHelpLines();

}  // namespace lectern::frontends::window
