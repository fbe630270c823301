// A person's keys reach the player one per idle moment, and a recording of them replays
// headless at the very same moments with the same clock. Checked at the level of idle moments
// (every timing case the feed handles) and on a real lesson whose passes depend on timing.
#include "frontends/realtime/key_feed.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/headless_host.h"
#include "frontends/headless/key_script.h"
#include "lesson_builder.h"
#include "platform/errors.h"
#include "platform/key_names.h"
#include "shell/main_loop.h"
#include "shell/player.h"

namespace lectern::frontends::realtime {
namespace {

using platform::IdleKind;
using platform::Key;
using platform::Machine;

const Key kEnter = platform::OrdinaryKey(13);
const Key kA = platform::OrdinaryKey('a');
const Key kF1{0, 0x3B};

// One idle moment of a player: its kind, the keys the person typed just before it, and for a
// blocking read how long the person took.
struct Moment {
  IdleKind kind;
  std::vector<Key> typed;
  uint64_t read_waited_ms = 0;
};

// What a moment left: the clock, and the keys in the buffer.
struct Seen {
  uint64_t clock_ms;
  int keys_waiting;
  bool operator==(const Seen&) const = default;
};

void Advance(Machine& pc, IdleKind kind) {
  if (kind == IdleKind::SpinPoll) pc.clock_ms += 1;
  if (kind == IdleKind::WaitStep) pc.clock_ms += 10;
}

std::vector<Seen> PlayInWindow(const std::vector<Moment>& moments, KeyRecording& recording) {
  Machine pc;
  KeyFeed feed(&recording);
  std::vector<Seen> seen;
  for (const Moment& moment : moments) {
    Advance(pc, moment.kind);
    feed.BeginMoment(pc.clock_ms);
    for (const Key& key : moment.typed) feed.Type(key);
    if (moment.kind == IdleKind::BlockingRead) {
      pc.clock_ms = feed.BlockingReadClock(pc.clock_ms, moment.read_waited_ms);
    }
    feed.HandOver(pc);
    seen.push_back({pc.clock_ms, platform::KeysWaiting(pc.keyboard)});
  }
  return seen;
}

std::vector<Seen> Replay(const std::vector<Moment>& moments, const std::string& script) {
  auto parsed = headless::ParseKeyScript(script);
  EXPECT_TRUE(parsed.ok()) << parsed.error << "\n" << script;
  headless::HeadlessHost host(std::move(parsed.tokens));
  Machine pc;
  std::vector<Seen> seen;
  for (const Moment& moment : moments) {
    Advance(pc, moment.kind);
    host.Idle(pc, moment.kind);
    seen.push_back({pc.clock_ms, platform::KeysWaiting(pc.keyboard)});
  }
  return seen;
}

struct TimingCase {
  std::string what;
  std::vector<Moment> moments;
  friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.what; }
};

class RecordingTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(RecordingTiming, ReplaysAtTheSameMomentsWithTheSameClock) {
  KeyRecording recording;
  const std::vector<Seen> played = PlayInWindow(GetParam().moments, recording);
  EXPECT_EQ(Replay(GetParam().moments, recording.Text()), played) << recording.Text();
}

constexpr IdleKind kPoll = IdleKind::SpinPoll;
constexpr IdleKind kStep = IdleKind::WaitStep;
constexpr IdleKind kRead = IdleKind::BlockingRead;

INSTANTIATE_TEST_SUITE_P(
    Window, RecordingTiming,
    ::testing::Values(
        TimingCase{"a key at the very first moment", {{kRead, {kEnter}}, {kPoll, {}}}},
        TimingCase{"keys between spin polls",
                   {{kPoll, {}},
                    {kPoll, {}},
                    {kPoll, {kA}},
                    {kPoll, {}},
                    {kPoll, {}},
                    {kPoll, {kEnter}},
                    {kPoll, {}}}},
        TimingCase{
            "keys typed together go to moments one after another",
            {{kStep, {}}, {kStep, {kA, kEnter, kF1}}, {kStep, {}}, {kPoll, {}}, {kStep, {}}}},
        TimingCase{"a blocking read that waited moves the clock on",
                   {{kStep, {}}, {kRead, {kEnter}, 250}, {kRead, {kA}, 40}, {kStep, {}}}},
        TimingCase{"a blocking read right after a key, without waiting",
                   {{kPoll, {kA}}, {kRead, {kEnter}, 0}, {kStep, {}}}},
        TimingCase{"a blocking read right after an empty wait step, without waiting",
                   {{kStep, {kA}}, {kStep, {}}, {kRead, {kEnter}, 0}, {kPoll, {}}}},
        TimingCase{
            "a blocking read after empty moments, having waited",
            {{kRead, {kA}, 5}, {kPoll, {}}, {kStep, {}}, {kRead, {kF1}, 3}, {kRead, {kEnter}, 0}}}),
    [](const ::testing::TestParamInfo<TimingCase>& info) {
      std::string name;
      for (char ch : info.param.what)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(KeyFeed, APasteWaitsForRoomAndLosesNoKey) {
  Machine pc;
  KeyFeed feed;
  for (int i = 0; i < 20; ++i) feed.Paste(platform::OrdinaryKey(static_cast<uint8_t>('a' + i)));
  for (int moment = 0; moment < 30; ++moment) {
    feed.BeginMoment(pc.clock_ms += 1);
    feed.HandOver(pc);
  }
  EXPECT_EQ(platform::KeysWaiting(pc.keyboard), platform::kKeyBufferKeys);
  EXPECT_EQ(feed.PastedKeys(), 5u);
  // The player reads; the rest follow in order.
  std::string read;
  for (int moment = 0; moment < 30; ++moment) {
    while (platform::KeysWaiting(pc.keyboard) > 0) read += static_cast<char>(platform::ReadKey(pc));
    feed.BeginMoment(pc.clock_ms += 1);
    feed.HandOver(pc);
  }
  EXPECT_EQ(read, "abcdefghijklmnopqrst");
}

TEST(KeyFeed, ATypedKeyIntoAFullBufferIsDroppedAsOnAPc) {
  Machine pc;
  KeyFeed feed;
  for (int i = 0; i < platform::kKeyBufferKeys; ++i) platform::PushKey(pc.keyboard, kA);
  feed.Type(kEnter);
  feed.BeginMoment(1);
  EXPECT_TRUE(feed.HandOver(pc));
  EXPECT_FALSE(feed.HasTypedKeys());
  EXPECT_EQ(platform::KeysWaiting(pc.keyboard), platform::kKeyBufferKeys);
}

// A person at the window, scripted by idle moment: at moment N these keys are typed, and a
// blocking read at that moment took this long. It uses the feed exactly as the window does.
class ScriptedPerson : public platform::Host {
 public:
  struct Action {
    int moment;
    std::vector<Key> typed;
    uint64_t read_waited_ms = 0;
  };
  ScriptedPerson(std::vector<Action> actions, KeyRecording& recording)
      : actions_(std::move(actions)), feed_(&recording) {}

  void Idle(Machine& pc, IdleKind kind) override {
    // A lesson that never reads the last keys would run for ever.
    if (moment_ > 100000) throw platform::RunEnded{platform::ExitStatus::MaxPasses};
    feed_.BeginMoment(pc.clock_ms);
    uint64_t waited_ms = 0;
    for (const Action& action : actions_) {
      if (action.moment != moment_) continue;
      for (const Key& key : action.typed) feed_.Type(key);
      waited_ms = action.read_waited_ms;
    }
    ++moment_;
    if (kind == IdleKind::BlockingRead) {
      // Nobody types any more: the run ends as a used-up script ends it.
      if (!feed_.HasKeyFor(pc.keyboard)) {
        throw platform::RunEnded{platform::ExitStatus::InputExhausted};
      }
      pc.clock_ms = feed_.BlockingReadClock(pc.clock_ms, waited_ms);
    }
    feed_.HandOver(pc);
  }
  void PassStarted(Machine& pc) override { pass_clocks_ms.push_back(pc.clock_ms); }

  // The player's clock at each pass start.
  std::vector<uint64_t> pass_clocks_ms;

 private:
  std::vector<Action> actions_;
  KeyFeed feed_;
  int moment_ = 0;
};

TEST(KeyFeed, ARecordedSessionReplaysHeadlessPassForPass) {
  // The lesson starts with a blinking message (its settings file is short) and then loops on a
  // frame that never waits, so the number of passes depends on when each key came.
  testing::LessonBuilder lesson("AUTHOR");
  lesson.WithoutDefaults();
  store::MomFields looping;
  looping.Name = "LOOPS";
  looping.XkyIndex = lesson.ExitKeys(
      {{.Code = 0, .Char = 128, .TargetFrame = 0}, {.Code = 0, .Char = 13, .TargetFrame = 1}});
  store::MomFields waiting;
  waiting.Name = "WAITS";
  waiting.XkyIndex = lesson.ExitKeys(
      {{.Code = 0, .Char = 'A', .TargetFrame = 0}, {.Code = 27, .Char = 27, .TargetFrame = -1}});
  lesson.AddFrame(looping);
  lesson.AddFrame(waiting);
  lesson.Write();
  std::ofstream(lesson.directory() / "DEFAULTS", std::ios::binary) << "short";

  std::ostringstream window_trace;
  shell::RunOptions window_options;
  window_options.trace = &window_trace;
  KeyRecording recording;
  ScriptedPerson person({{23, {kA}},
                         {140, {kEnter}},
                         {141, {kA}, 250},
                         {200, {kEnter, kA}},
                         {230, {kEnter}},
                         {231, {platform::OrdinaryKey(27)}, 40}},
                        recording);
  Machine pc;
  pc.directory = lesson.directory();
  pc.host = &person;
  shell::Player player(pc, window_options);
  const shell::RunOutcome outcome = shell::RunLesson(player);
  ASSERT_FALSE(outcome.fatal) << *outcome.fatal;
  ASSERT_GT(person.pass_clocks_ms.size(), 100u) << "the looping frame should have run many passes";

  // The replay: the headless host, which also notes the clock at each pass start.
  class ClockedReplay : public headless::HeadlessHost {
   public:
    using HeadlessHost::HeadlessHost;
    void PassStarted(Machine& replay_pc) override { pass_clocks_ms.push_back(replay_pc.clock_ms); }
    std::vector<uint64_t> pass_clocks_ms;
  };
  const headless::ParsedKeyScript script = headless::ParseKeyScript(recording.Text());
  ASSERT_TRUE(script.ok()) << script.error << "\n" << recording.Text();
  std::ostringstream replay_trace;
  shell::RunOptions replay_options;
  replay_options.trace = &replay_trace;
  ClockedReplay replay(script.tokens);
  Machine replay_pc;
  replay_pc.directory = lesson.directory();
  replay_pc.host = &replay;
  shell::Player replay_player(replay_pc, replay_options);
  const shell::RunOutcome replayed = shell::RunLesson(replay_player);
  EXPECT_EQ(platform::ExitCode(replayed.status), platform::ExitCode(outcome.status));
  EXPECT_EQ(replay_trace.str(), window_trace.str()) << recording.Text();
  EXPECT_EQ(replay.pass_clocks_ms, person.pass_clocks_ms) << recording.Text();
  EXPECT_EQ(replay_pc.clock_ms, pc.clock_ms);
}

}  // namespace
}  // namespace lectern::frontends::realtime
