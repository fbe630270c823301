// The key convention of the player: after a read, KeyChar holds the character (0 for an extended
// key) and KeyCode the scan code of an extended key, 27 for Esc, otherwise 0.
#pragma once

#include <cstdint>

namespace lectern::platform {
struct Machine;
}

namespace lectern::screen {

// The key last read and the editor's typing mode, shared by the frame cycle, the exit keys and
// the line editor.
struct KeyState {
  uint8_t KeyChar = 0;
  uint8_t KeyCode = 0;
  uint8_t PrevKeyChar = 0;
  bool InsertMode = true;
};

bool KeyWaiting(platform::Machine& pc);
// Reads a key (waiting if none is there), leaves its character in KeyChar and returns its code
// (platform/key_bytes.h has the convention).
uint8_t ReadKeyCode(KeyState& keys, platform::Machine& pc);
// ReadKeyCode into KeyCode, with KeyChar upper-cased.
void GetKey(KeyState& keys, platform::Machine& pc);
// Waits n steps of 10 ms, each skipped once a key is waiting; the key is not read.
void WaitOrKey(platform::Machine& pc, uint8_t n);

// Marks, for its lifetime, a loop that runs until a key arrives (platform::Keyboard's
// awaiting_key), so that a Host can tell waiting for the learner from waiting for time.
class AwaitingKey {
 public:
  explicit AwaitingKey(platform::Machine& pc);
  ~AwaitingKey();
  AwaitingKey(const AwaitingKey&) = delete;
  AwaitingKey& operator=(const AwaitingKey&) = delete;

 private:
  platform::Machine& pc_;
  bool before_;
};

}  // namespace lectern::screen
