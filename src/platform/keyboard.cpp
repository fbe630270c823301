#include "platform/keyboard.h"

#include "platform/errors.h"
#include "platform/machine.h"

namespace lectern::platform {
namespace {

// Hands the Host an idle moment, unless the lesson has ended: after the last pass shut-down
// still empties the buffer, and no new key may arrive then.
void GiveIdleMoment(Machine& pc, IdleKind kind) {
  if (pc.host != nullptr && !pc.lesson_ended) pc.host->Idle(pc, kind);
}

}  // namespace

bool PushKey(Keyboard& keyboard, Key key) {
  if (keyboard.count == kKeyBufferKeys) return false;
  keyboard.keys[(keyboard.head + keyboard.count) % kKeyBufferKeys] = key;
  ++keyboard.count;
  return true;
}

int KeysWaiting(const Keyboard& keyboard) {
  return keyboard.count;
}

bool AwaitsKey(const Keyboard& keyboard, IdleKind kind) {
  if (kind == IdleKind::BlockingRead) return true;
  return keyboard.awaiting_key && keyboard.count == 0 && !keyboard.pending_scan;
}

bool KeyPressed(Machine& pc) {
  Keyboard& keyboard = pc.keyboard;
  const auto waiting = [&] { return keyboard.pending_scan.has_value() || keyboard.count > 0; };
  if (!waiting() && keyboard.last_op == LastKeyboardOp::EmptyTest) {
    pc.clock_ms += 1;
    GiveIdleMoment(pc, IdleKind::SpinPoll);
  }
  const bool answer = waiting();
  keyboard.last_op = answer ? LastKeyboardOp::Other : LastKeyboardOp::EmptyTest;
  return answer;
}

uint8_t ReadKey(Machine& pc) {
  Keyboard& keyboard = pc.keyboard;
  keyboard.last_op = LastKeyboardOp::Other;
  if (keyboard.pending_scan) {
    const uint8_t scan = *keyboard.pending_scan;
    keyboard.pending_scan.reset();
    return scan;
  }
  while (keyboard.count == 0) {
    // With nobody to type, waiting would last for ever: the run ends as a used-up script does.
    if (pc.host == nullptr || pc.lesson_ended) throw RunEnded{ExitStatus::InputExhausted};
    pc.host->Idle(pc, IdleKind::BlockingRead);
  }
  const Key key = keyboard.keys[keyboard.head];
  keyboard.head = (keyboard.head + 1) % kKeyBufferKeys;
  --keyboard.count;
  if (key.character == 0) keyboard.pending_scan = key.scan;
  return key.character;
}

void WaitStep(Machine& pc) {
  pc.keyboard.last_op = LastKeyboardOp::Other;
  pc.clock_ms += 10;
  GiveIdleMoment(pc, IdleKind::WaitStep);
}

}  // namespace lectern::platform
