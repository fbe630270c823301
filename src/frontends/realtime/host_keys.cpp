/*
 * Maps key positions to host actions with two stateless switches, so the caller must remember that
 * a Prefix came and send the next key to HostCommandFor.
 */
#include "frontends/realtime/host_keys.h"

namespace lectern::frontends::realtime {

using platform::PcKey;

HostKey HostKeyFor(PcKey key, platform::HeldModifiers held) {
  switch (key) {
    case PcKey::F11:
      return HostKey::ToggleFullscreen;
    case PcKey::F12:
      return HostKey::Prefix;
    case PcKey::Enter:
    case PcKey::KeypadEnter:
      // Either Alt key will do; a plain Enter gives None, so it isn't claimed here.
      return (held.alt || held.alt_gr) ? HostKey::ToggleFullscreen : HostKey::None;
    default:
      return HostKey::None;
  }
}

HostCommand HostCommandFor(PcKey key) {
  switch (key) {
    case PcKey::S:
      return HostCommand::Screenshot;
    case PcKey::V:
      return HostCommand::Paste;
    case PcKey::H:
      return HostCommand::Help;
    case PcKey::Q:
      return HostCommand::Quit;
    default:
      return HostCommand::None;
  }
}

}  // namespace lectern::frontends::realtime
