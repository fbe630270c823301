#include "frontends/window/x_errors.h"

#include <SDL.h>
// Types and constants only: the library itself is opened at run time, as SDL opens it.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace lectern::frontends::window {
namespace {

// Xlib's own handler, which prints the error and ends the process with status 1. Process-wide,
// as the handler is: Xlib keeps one for the whole process.
XErrorHandler xlib_handler = nullptr;

// SDL wakes its own event wait by sending a message to the window over a second connection to
// the X server. The server may take such a message after the window was destroyed on the first
// connection (when the run ends, in the moment between the last event and the window's end),
// and answers it with BadWindow, which Xlib's handler turns into an exit with status 1 after a
// lesson that ended well. That message lost is no fault; every other error goes to Xlib's handler.
int PassPostsToClosedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return xlib_handler != nullptr ? xlib_handler(display, error) : 0;
}

}  // namespace

void ToleratePostsToClosedWindows() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) {
    SDL_ClearError();
    return;
  }
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  const auto set = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
  // Installed before SDL's video starts, so that SDL, which puts back the handler it found when
  // it stops, puts back this one, and its own handler passes errors on to it meanwhile.
  if (set != nullptr) xlib_handler = set(PassPostsToClosedWindows);
}

}  // namespace lectern::frontends::window
