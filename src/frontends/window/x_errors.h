// The X server's errors, as far as the window needs a say in them.
#pragma once

namespace lectern::frontends::window {

// Installs, once per process and before SDL opens its X connections, a handler that lets a
// message to a window that is already gone pass without ending the process. Nothing happens
// where there is no X library (a desktop without X).
void ToleratePostsToClosedWindows();

}  // namespace lectern::frontends::window
