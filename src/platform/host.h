// The one interface between the emulated PC and a front-end. The player never waits or reads a
// clock itself: it tells the Host when it is idle, and the Host delivers keys (through PushKey on
// the machine's keyboard), shows the screen, sleeps, or ends the run by throwing RunEnded.
//
// Contract:
//  - Idle(SpinPoll): the player is busy-waiting on key tests. The machine's clock has already
//    advanced 1 ms. The Host may deliver keys; it should return soon.
//  - Idle(WaitStep): the player waits 10 ms. The clock has already advanced 10 ms. A real-time
//    Host sleeps until that much real time has passed since the previous step.
//  - Idle(BlockingRead): the player reads a key and none is waiting. The Host returns only when
//    at least one key is in the buffer (or throws RunEnded); it may move the clock forward.
//  - PassStarted(): a frame pass starts (its frame is fetched, it has not run yet). A real-time
//    Host keeps passes to its pace here and answers its person (close, host keys, the picture)
//    during frames that never wait; it may end the run by throwing RunEnded. Nothing is asked of
//    a Host that is not real-time.
//  - Bell(): a character 7 reached the console.
// A Host call runs on the player's thread and must not assume a thread of its own.
#pragma once

#include <cstdint>

namespace lectern::platform {

struct Machine;

enum class IdleKind { SpinPoll, WaitStep, BlockingRead };

class Host {
 public:
  virtual ~Host() = default;
  virtual void Idle(Machine& pc, IdleKind kind) = 0;
  virtual void PassStarted(Machine&) {}
  virtual void Bell(Machine&) {}
  // The seed of the player's random generator, taken "from the clock" at start-up: a headless
  // run uses its virtual clock so that it repeats exactly; a real-time Host may use the time of
  // day.
  virtual uint32_t ClockSeed(const Machine& pc);
};

}  // namespace lectern::platform
