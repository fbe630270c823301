#include "frontends/headless/headless_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"

namespace lectern::frontends::headless {
namespace {

using platform::KeyPressed;
using platform::KeysWaiting;
using platform::ReadKey;
using platform::WaitStep;

// Notes each output with the virtual time it was asked for.
class RecordingOutputs : public ScriptOutputs {
 public:
  explicit RecordingOutputs(const platform::Machine& pc) : pc_(pc) {}
  void Screenshot(const std::string& path) override { Note("shot", path); }
  void TextDump(const std::string& path) override { Note("dump", path); }
  void State(const std::string& path) override { Note("state", path); }
  std::vector<std::string> log;

 private:
  void Note(const std::string& what, const std::string& path) {
    log.push_back(what + " " + path + " @" + std::to_string(pc_.clock_ms));
  }
  const platform::Machine& pc_;
};

class HeadlessHostTest : public testing::Test {
 public:
  // Runs the player's side against a script; outputs are recorded.
  void Start(std::string_view script, uint64_t idle_limit_ms = kDefaultIdleLimitMs) {
    const ParsedKeyScript parsed = ParseKeyScript(script);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    host_.emplace(parsed.tokens, idle_limit_ms, &outputs_);
    pc_.host = &*host_;
  }

  // The exit status if the call ended the run, nothing if it returned.
  static std::optional<int> EndStatus(const std::function<void()>& call) {
    try {
      call();
    } catch (const platform::RunEnded& ended) {
      return platform::ExitCode(ended.status);
    }
    return std::nullopt;
  }

  // Spins on the key test as a busy-waiting player does, until a key is waiting.
  void SpinUntilKey() {
    for (int i = 0; i < 100000 && !KeyPressed(pc_); ++i) {
    }
  }

  bool PushKeyForTest(char c) {
    return platform::PushKey(pc_.keyboard, {static_cast<uint8_t>(c), 0});
  }

  void StepUntilKey() {
    for (int i = 0; i < 100000 && KeysWaiting(pc_.keyboard) == 0; ++i) WaitStep(pc_);
  }

  platform::Machine pc_;
  RecordingOutputs outputs_{pc_};
  std::optional<HeadlessHost> host_;
};

TEST_F(HeadlessHostTest, PutsOneKeyIntoTheBufferPerIdleMoment) {
  Start(R"("abc")");
  // The first empty key test is no idle moment; the second is a spin poll and brings a key.
  EXPECT_FALSE(KeyPressed(pc_));
  EXPECT_TRUE(KeyPressed(pc_));
  EXPECT_EQ(pc_.clock_ms, 1u);
  EXPECT_EQ(KeysWaiting(pc_.keyboard), 1);
  EXPECT_TRUE(KeyPressed(pc_));  // a waiting key is no idle moment either
  EXPECT_EQ(KeysWaiting(pc_.keyboard), 1);
  WaitStep(pc_);
  WaitStep(pc_);
  EXPECT_EQ(KeysWaiting(pc_.keyboard), 3);
  EXPECT_TRUE(host_->ScriptUsedUp());
  EXPECT_EQ(host_->LastTokenTakenMs(), 21u);
  EXPECT_EQ(ReadKey(pc_), 'a');
  EXPECT_EQ(ReadKey(pc_), 'b');
  EXPECT_EQ(ReadKey(pc_), 'c');
}

TEST_F(HeadlessHostTest, AKeyAfterAWaitComesAtTheFirstIdleMomentPastTheDeadline) {
  struct Case {
    std::string_view script;
    bool spin;  // spin polls (1 ms) or wait steps (10 ms)
    uint64_t key_at_ms;
  };
  const Case cases[] = {
      // Taken at the first wait step (10 ms): the deadline is 60 ms.
      {"wait:50 Enter", false, 60},
      // A deadline between two steps is met at the step after it.
      {"wait:45 Enter", false, 60},
      // Taken at the first spin poll (1 ms): the deadline is 6 ms.
      {"wait:5 Enter", true, 6},
      // Waits add up from the moment each is taken.
      {"wait:5 wait:5 Enter", true, 11},
      {"wait:0 Enter", true, 1},
  };
  for (const Case& c : cases) {
    pc_ = platform::Machine{};
    Start(c.script);
    if (c.spin) {
      SpinUntilKey();
    } else {
      StepUntilKey();
    }
    EXPECT_EQ(pc_.clock_ms, c.key_at_ms) << c.script;
    EXPECT_EQ(KeysWaiting(pc_.keyboard), 1) << c.script;
  }
}

TEST_F(HeadlessHostTest, ABlockingReadJumpsTheClockToTheDeadline) {
  Start("wait:500 Enter wait:1000 F1 Esc");
  EXPECT_EQ(ReadKey(pc_), 13);
  EXPECT_EQ(pc_.clock_ms, 500u);
  // An extended key is read as 0, then its scan code, which is waiting in between.
  EXPECT_EQ(ReadKey(pc_), 0);
  EXPECT_EQ(pc_.clock_ms, 1500u);
  EXPECT_TRUE(KeyPressed(pc_));
  EXPECT_EQ(ReadKey(pc_), 59);
  // No wait before Esc: it comes at once.
  EXPECT_EQ(ReadKey(pc_), 27);
  EXPECT_EQ(pc_.clock_ms, 1500u);
}

TEST_F(HeadlessHostTest, CarriesOutOutputsInOrderAtTheirMoment) {
  Start(R"(shot:a.png dump:b.txt "x" state:c.json wait:30 shot:d.png Alt+Y shot:e.png)");
  WaitStep(pc_);  // 10 ms: a, b, then the key ends the turn
  EXPECT_EQ(outputs_.log, (std::vector<std::string>{"shot a.png @10", "dump b.txt @10"}));
  WaitStep(pc_);  // 20 ms: c, and the wait
  EXPECT_EQ(outputs_.log.size(), 3u);
  WaitStep(pc_);
  WaitStep(pc_);
  EXPECT_EQ(outputs_.log.size(), 3u);
  WaitStep(pc_);  // 50 ms: the deadline
  EXPECT_EQ(outputs_.log, (std::vector<std::string>{"shot a.png @10", "dump b.txt @10",
                                                    "state c.json @20", "shot d.png @50"}));
  EXPECT_EQ(ReadKey(pc_), 'x');
  EXPECT_EQ(ReadKey(pc_), 0);
  EXPECT_EQ(ReadKey(pc_), 21);
  // Output tokens after the last key are still carried out before the run ends.
  EXPECT_EQ(EndStatus([&] { ReadKey(pc_); }), 3);
  EXPECT_EQ(outputs_.log.back(), "shot e.png @50");
}

TEST_F(HeadlessHostTest, OutputTokensWithoutOutputsAreTakenAndDoNothing) {
  HeadlessHost host(ParseKeyScript("shot:a.png dump:b state:c Enter").tokens, kDefaultIdleLimitMs,
                    nullptr);
  pc_.host = &host;
  EXPECT_EQ(ReadKey(pc_), 13);
  EXPECT_TRUE(host.ScriptUsedUp());
}

TEST_F(HeadlessHostTest, EndsAtABlockingReadOnceTheScriptIsUsedUp) {
  Start(R"("x")");
  EXPECT_EQ(ReadKey(pc_), 'x');
  EXPECT_EQ(EndStatus([&] { ReadKey(pc_); }), 3);

  // With no script at all the first blocking read ends the run.
  pc_ = platform::Machine{};
  Start("");
  EXPECT_EQ(EndStatus([&] { ReadKey(pc_); }), 3);
  EXPECT_EQ(pc_.clock_ms, 0u);
}

TEST_F(HeadlessHostTest, EndsAfterTheIdleLimitWhileThePlayerSpins) {
  Start(R"("x")", 100);
  SpinUntilKey();  // x is taken at 1 ms
  EXPECT_EQ(ReadKey(pc_), 'x');
  EXPECT_EQ(EndStatus([&] { SpinUntilKey(); }), 3);
  EXPECT_EQ(pc_.clock_ms, 101u);
}

TEST_F(HeadlessHostTest, IdleLimitCountsFromTimeZeroWithoutAScript) {
  Start("");
  EXPECT_EQ(EndStatus([&] { StepUntilKey(); }), 3);
  EXPECT_EQ(pc_.clock_ms, kDefaultIdleLimitMs);
}

TEST_F(HeadlessHostTest, IdleLimitDoesNotCutAWaitWithTokensAfterIt) {
  Start("wait:500 Enter", 100);
  EXPECT_EQ(EndStatus([&] { SpinUntilKey(); }), std::nullopt);
  EXPECT_EQ(pc_.clock_ms, 501u);
  EXPECT_EQ(host_->LastTokenTakenMs(), 501u);
}

TEST_F(HeadlessHostTest, DropsKeysThatFindTheBufferFull) {
  Start(R"("abcdefghijklmnopq" Enter)");
  for (int i = 0; i < 17; ++i) WaitStep(pc_);
  EXPECT_EQ(KeysWaiting(pc_.keyboard), platform::kKeyBufferKeys);
  std::string read;
  for (int i = 0; i < platform::kKeyBufferKeys; ++i) read += static_cast<char>(ReadKey(pc_));
  EXPECT_EQ(read, "abcdefghijklmno");
  // The dropped keys used their turns: the next one is Enter.
  EXPECT_EQ(ReadKey(pc_), 13);
}

TEST_F(HeadlessHostTest, SettleHoldsTheTokensAfterItUntilThePlayerWaitsForAKey) {
  Start("Enter settle shot:a.png F1");
  EXPECT_EQ(ReadKey(pc_), 13);
  // Wait steps of a pause (a picture drawn slowly, a blink that ends by itself) wait for time,
  // not for a key: the shot and F1 are held.
  for (int i = 0; i < 5; ++i) WaitStep(pc_);
  EXPECT_TRUE(outputs_.log.empty());
  EXPECT_EQ(KeysWaiting(pc_.keyboard), 0);
  // A loop that only a key ends (a blinking message, the editor's cursor) waits for the learner.
  pc_.keyboard.awaiting_key = true;
  WaitStep(pc_);
  EXPECT_EQ(outputs_.log, std::vector<std::string>{"shot a.png @60"});
  EXPECT_EQ(KeysWaiting(pc_.keyboard), 1);
}

TEST_F(HeadlessHostTest, SettleIsMetAtOnceByABlockingReadButNotWhileAKeyIsWaiting) {
  Start("settle shot:a.png Enter settle shot:b.png");
  EXPECT_EQ(ReadKey(pc_), 13);
  EXPECT_EQ(outputs_.log, std::vector<std::string>{"shot a.png @0"});
  // The key waiting is still to be read: the player does not wait for one yet.
  pc_.keyboard.awaiting_key = true;
  ASSERT_TRUE(PushKeyForTest('x'));
  WaitStep(pc_);
  EXPECT_EQ(outputs_.log.size(), 1u);
  EXPECT_EQ(ReadKey(pc_), 'x');
  WaitStep(pc_);
  EXPECT_EQ(outputs_.log.back(), "shot b.png @20");
}

TEST_F(HeadlessHostTest, SaysWhyItEndedTheRun) {
  struct Case {
    std::string_view script;
    std::function<void(HeadlessHostTest&)> player;
    StopCause cause;
  };
  const Case cases[] = {
      {R"("x")",
       [](HeadlessHostTest& t) {
         ReadKey(t.pc_);
         ReadKey(t.pc_);
       },
       StopCause::UsedUp},
      {"", [](HeadlessHostTest& t) { ReadKey(t.pc_); }, StopCause::UsedUp},
      {R"("x")",
       [](HeadlessHostTest& t) {
         t.StepUntilKey();
         ReadKey(t.pc_);
         t.StepUntilKey();
       },
       StopCause::IdleLimit},
      // A frame that never waits for a key holds a settle until the idle limit.
      {"settle Enter", [](HeadlessHostTest& t) { t.StepUntilKey(); }, StopCause::SettleHeld},
  };
  for (const Case& c : cases) {
    pc_ = platform::Machine{};
    Start(c.script, 100);
    EXPECT_EQ(host_->Stopped(), StopCause::None);
    EXPECT_EQ(EndStatus([&] { c.player(*this); }), 3) << c.script;
    EXPECT_EQ(host_->Stopped(), c.cause) << c.script;
  }
}

}  // namespace
}  // namespace lectern::frontends::headless
