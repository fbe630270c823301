// The PC keyboard buffer and the 10 ms timer step. The BIOS buffer holds 15 keys; a key is a
// character and a scan code, and the player reads it as one byte, or as 0 then the scan code for
// an extended key (a key whose character is 0).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/host.h"

namespace lectern::platform {

struct Machine;

inline constexpr int kKeyBufferKeys = 15;

struct Key {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scan = 0;       // the scan code; read by the player only for extended keys
  bool operator==(const Key&) const = default;
};

// What the player did last at the keyboard or timer; a key test that finds nothing right after
// another one is a spin poll, the moment a busy-waiting player is idle.
enum class LastKeyboardOp : uint8_t { Other, EmptyTest };

struct Keyboard {
  std::array<Key, kKeyBufferKeys> keys{};
  int head = 0;                         // index of the oldest key
  int count = 0;                        // keys waiting
  std::optional<uint8_t> pending_scan;  // second byte of an extended key already half read
  LastKeyboardOp last_op = LastKeyboardOp::Other;
  // Set while the player runs a loop that only a key ends (a blinking message, the line editor's
  // cursor): its wait steps then wait for the learner, as a blocking read does, and not for time
  // to pass. A Host may hold its keys back until such a moment.
  bool awaiting_key = false;
};

// True when the player waits for the learner at this idle moment: in a blocking read, or in a
// loop that only a key ends, with no key waiting yet.
bool AwaitsKey(const Keyboard& keyboard, IdleKind kind);

// Puts a key into the buffer as the keyboard interrupt would. Returns false, dropping the key,
// when the buffer is full.
bool PushKey(Keyboard& keyboard, Key key);
// Keys in the buffer, not counting a half-read extended key.
int KeysWaiting(const Keyboard& keyboard);

// True when a key (or the second byte of one) is waiting. Never blocks, but a test that finds
// nothing right after another such test is a spin poll: the clock advances 1 ms and the Host
// gets an idle moment before the answer.
bool KeyPressed(Machine& pc);
// Reads one byte of a key, blocking: while none is waiting the Host gets idle moments (and must
// deliver a key or end the run).
uint8_t ReadKey(Machine& pc);
// One 10 ms wait step: the clock advances 10 ms and the Host gets an idle moment.
void WaitStep(Machine& pc);

}  // namespace lectern::platform
