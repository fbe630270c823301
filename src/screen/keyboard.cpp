#include "screen/keyboard.h"

#include "platform/machine.h"

namespace lectern::screen {

bool KeyWaiting(platform::Machine& pc) {
  return platform::KeyPressed(pc);
}

uint8_t ReadKeyCode(KeyState& keys, platform::Machine& pc) {
  keys.KeyChar = platform::ReadKey(pc);
  if (keys.KeyChar == 0) return platform::ReadKey(pc);
  if (keys.KeyChar == 27) return 27;
  return 0;
}

void GetKey(KeyState& keys, platform::Machine& pc) {
  keys.KeyCode = ReadKeyCode(keys, pc);
  keys.KeyChar = UpCase(keys.KeyChar);
}

void WaitOrKey(platform::Machine& pc, uint8_t n) {
  for (int i = 0; i < n; ++i) {
    if (!KeyWaiting(pc)) platform::WaitStep(pc);
  }
}

uint8_t UpCase(uint8_t ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}

}  // namespace lectern::screen
