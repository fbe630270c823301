/*
 * Exercises the key buffer and the idle accounting of the keyboard calls. PushKey fills
 * pc.keyboard, and ReadKey and KeyPressed drain or test it. When the buffer is empty they may pass
 * control to the host attached through pc.host, whose Idle can push a key for the waiting read.
 * The tests follow that path through the recorded idle kinds and pc.clock_ms.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"

namespace lectern::platform {
namespace {

// Records the idle moments it is given and types a queue of keys at blocking reads.
class RecordingHost : public Host {
 public:
  void Idle(Machine& pc, IdleKind kind) override {
    moments.push_back(kind);
    if (kind == IdleKind::BlockingRead) {
      // With nothing left to type, a blocking read could not finish, so the exception is what gets
      // control out of ReadKey.
      if (to_type.empty()) throw RunEnded{ExitStatus::InputExhausted};
      PushKey(pc.keyboard, to_type.front());
      to_type.erase(to_type.begin());
    }
  }
  std::vector<IdleKind> moments;
  std::vector<Key> to_type;
};

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
  Keyboard keyboard;
  for (int i = 0; i < kKeyBufferKeys; ++i) {
    EXPECT_TRUE(PushKey(keyboard, Key{static_cast<uint8_t>('a' + i), 0}));
  }
  EXPECT_FALSE(PushKey(keyboard, Key{'z', 0}));
  EXPECT_EQ(KeysWaiting(keyboard), kKeyBufferKeys);

  Machine pc;
  pc.keyboard = keyboard;
  for (int i = 0; i < kKeyBufferKeys; ++i) EXPECT_EQ(ReadKey(pc), 'a' + i);
  EXPECT_FALSE(KeyPressed(pc));
}

TEST(KeyboardBuffer, ExtendedKeyIsOneEntryReadAsZeroThenScanCode) {
  Machine pc;
  RecordingHost host;
  pc.host = &host;
  PushKey(pc.keyboard, Key{0, 0x3B});
  PushKey(pc.keyboard, Key{'x', 0x2D});
  EXPECT_EQ(KeysWaiting(pc.keyboard), 2);
  // A zero announces an extended key. The next read gives its scan code, 0x3B here, before 'x'
  // gets its turn.
  EXPECT_EQ(ReadKey(pc), 0);
  EXPECT_TRUE(KeyPressed(pc));  // the second half is still waiting
  EXPECT_EQ(ReadKey(pc), 0x3B);
  EXPECT_EQ(ReadKey(pc), 'x');
  EXPECT_TRUE(host.moments.empty());
}

TEST(KeyboardIdle, OnlyASecondEmptyTestInARowIsASpinPoll) {
  Machine pc;
  RecordingHost host;
  pc.host = &host;
  EXPECT_FALSE(KeyPressed(pc));  // first empty test: not idle yet
  EXPECT_EQ(pc.clock_ms, 0u);
  EXPECT_FALSE(KeyPressed(pc));
  EXPECT_FALSE(KeyPressed(pc));
  // Three empty tests cost 2 ms, since the first is free. The wait step then adds 10, giving 12.
  EXPECT_EQ(pc.clock_ms, 2u);
  WaitStep(pc);  // a wait step breaks the run of tests
  EXPECT_EQ(pc.clock_ms, 12u);
  EXPECT_FALSE(KeyPressed(pc));
  EXPECT_EQ(pc.clock_ms, 12u);
  EXPECT_EQ(host.moments,
            (std::vector<IdleKind>{IdleKind::SpinPoll, IdleKind::SpinPoll, IdleKind::WaitStep}));
}

TEST(KeyboardIdle, BlockingReadWaitsForTheHostAndEndsWithoutOne) {
  Machine pc;
  RecordingHost host;
  host.to_type = {Key{'q', 0x10}};
  pc.host = &host;
  EXPECT_EQ(ReadKey(pc), 'q');
  EXPECT_EQ(host.moments, std::vector<IdleKind>{IdleKind::BlockingRead});
  EXPECT_THROW(ReadKey(pc), RunEnded);

  Machine alone;
  EXPECT_THROW(ReadKey(alone), RunEnded);
}

TEST(KeyboardIdle, AfterTheLessonEndedTheHostIsNotAsked) {
  Machine pc;
  RecordingHost host;
  pc.host = &host;
  pc.lesson_ended = true;
  EXPECT_FALSE(KeyPressed(pc));
  EXPECT_FALSE(KeyPressed(pc));
  WaitStep(pc);
  EXPECT_TRUE(host.moments.empty());
}

}  // namespace
}  // namespace lectern::platform
