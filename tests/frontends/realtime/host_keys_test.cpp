/*
 * Checks which key presses the host keeps for itself: HostKeyFor picks out the fullscreen and
 * prefix presses from a key and its held modifiers, and HostCommandFor turns the key that follows
 * the prefix into a command.
 */
#include "frontends/realtime/host_keys.h"

#include <gtest/gtest.h>

namespace lectern::frontends::realtime {
namespace {

using platform::HeldModifiers;
using platform::PcKey;

TEST(HostKeys, FullscreenAndThePrefixWhateverTheFrontEnd) {
  struct Case {
    const char* what = "";
    PcKey key = PcKey::Esc;
    HeldModifiers held;
    HostKey expected = HostKey::None;
  };
  // Ctrl on F11 and Shift on F12 change nothing, while Enter needs Alt or AltGr: with Ctrl alone
  // it gives None, and so does Alt with F10.
  const Case cases[] = {
      {"F11", PcKey::F11, {}, HostKey::ToggleFullscreen},
      {"Ctrl+F11", PcKey::F11, {.ctrl = true}, HostKey::ToggleFullscreen},
      {"Alt+Enter", PcKey::Enter, {.alt = true}, HostKey::ToggleFullscreen},
      {"AltGr+keypad Enter", PcKey::KeypadEnter, {.alt_gr = true}, HostKey::ToggleFullscreen},
      {"F12", PcKey::F12, {}, HostKey::Prefix},
      {"Shift+F12", PcKey::F12, {.shift = true}, HostKey::Prefix},
      {"Enter", PcKey::Enter, {}, HostKey::None},
      {"Ctrl+Enter", PcKey::Enter, {.ctrl = true}, HostKey::None},
      {"Alt+F10", PcKey::F10, {.alt = true}, HostKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostKeyFor(c.key, c.held), c.expected) << c.what;
    // What the host keeps never reaches the lesson as a key as well.
    if (c.expected != HostKey::None) {
      // Rows expecting None skip this, since the lesson may have a key for them.
      EXPECT_FALSE(platform::KeyForPress(c.key, c.held).has_value()) << c.what;
    }
  }
}

TEST(HostKeys, TheKeyAfterF12NamesACommandByItsLetter) {
  EXPECT_EQ(HostCommandFor(PcKey::S), HostCommand::Screenshot);
  EXPECT_EQ(HostCommandFor(PcKey::V), HostCommand::Paste);
  EXPECT_EQ(HostCommandFor(PcKey::H), HostCommand::Help);
  EXPECT_EQ(HostCommandFor(PcKey::Q), HostCommand::Quit);
  // F12 is here because a second prefix press must not count as a command.
  for (const PcKey other : {PcKey::A, PcKey::F12, PcKey::Esc, PcKey::Enter}) {
    EXPECT_EQ(HostCommandFor(other), HostCommand::None);
  }
}

}  // namespace
}  // namespace lectern::frontends::realtime
