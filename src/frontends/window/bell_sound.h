// The PC speaker's beep for character 7: a short square wave through SDL audio. The audio device
// is opened at the first beep, so a lesson that never beeps never touches the sound system, and
// a machine without sound simply stays silent.
#pragma once

#include <SDL.h>

namespace lectern::frontends::window {

class BellSound {
 public:
  BellSound() = default;
  BellSound(const BellSound&) = delete;
  BellSound& operator=(const BellSound&) = delete;
  ~BellSound();

  void Beep();

 private:
  bool tried_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_hz_ = 0;
};

}  // namespace lectern::frontends::window
