/*
 * Turns the platform's key bytes into a character and a code, and offers waits that a key cuts
 * short or that mark themselves as key waits.
 */
#include "screen/keyboard.h"

#include "platform/key_bytes.h"
#include "platform/machine.h"

namespace lectern::screen {

bool KeyWaiting(platform::Machine& pc) {
  return platform::KeyPressed(pc);
}

uint8_t ReadKeyCode(KeyState& keys, platform::Machine& pc) {
  keys.KeyChar = platform::ReadKey(pc);
  // A first byte of 0 announces an extended key, whose scan code is the next byte.
  if (keys.KeyChar == 0) return platform::ReadKey(pc);
  return platform::KeyBytesOf({keys.KeyChar, 0}, platform::KeyLetters::AsTyped).code;
}

void GetKey(KeyState& keys, platform::Machine& pc) {
  keys.KeyCode = ReadKeyCode(keys, pc);
  keys.KeyChar = platform::UpCase(keys.KeyChar);
}

void WaitOrKey(platform::Machine& pc, uint8_t n) {
  for (int i = 0; i < n; ++i) {
    if (!KeyWaiting(pc)) platform::WaitStep(pc);
  }
}

AwaitingKey::AwaitingKey(platform::Machine& pc) : pc_(pc), before_(pc.keyboard.awaiting_key) {
  pc_.keyboard.awaiting_key = true;
}

// Putting back the earlier value lets markers nest.
AwaitingKey::~AwaitingKey() {
  pc_.keyboard.awaiting_key = before_;
}

}  // namespace lectern::screen
