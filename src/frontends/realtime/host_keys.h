// Keys that a front-end a person watches keeps for itself, and the commands that follow F12. The
// window, the terminal and the browser ask the same functions, so a person finds the same host
// keys wherever the lesson plays.
#pragma once

#include <cstdint>

#include "platform/pc_keys.h"

namespace lectern::frontends::realtime {

// The original player read the keyboard through the BIOS call that drops F11, F12 and Alt+Enter,
// so no lesson can have been waiting for them.
enum class HostKey : uint8_t {
  None,
  ToggleFullscreen,
  Prefix
};  // Alt+Enter and F11; F12 starts a command
HostKey HostKeyFor(platform::PcKey key, platform::HeldModifiers held);

// What the key after F12 asks for, by key position. Any other key does nothing, and reaches
// nothing.
enum class HostCommand : uint8_t { None, Screenshot, Paste, Help, Quit };
HostCommand HostCommandFor(platform::PcKey key);

}  // namespace lectern::frontends::realtime
