// Which frame comes next: exit keys with their two defaults, the global keys, and the exits by
// counter value, on records held in a store built in memory.
#include "logic/exits.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "screen/window_stack.h"
#include "store/record_bytes.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

struct KeyEntry {
  uint8_t code;
  uint8_t character;
  int16_t target;
};

// An XKY chain in list order from record 0, a store with nothing else, and settings whose first
// global key is Ctrl+S leading to frame 99.
class ExitKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    store::SetBuiltInDefaults(settings_, 80);
    settings_.bytes[5 + 2] = 99;  // first global key: (0, Ctrl+S) -> 99
    settings_.bytes[5 + 3] = 0;
  }

  void Chain(const std::vector<KeyEntry>& entries) {
    auto& bytes = store_.kinds[store::KindIndex(store::FileKind::XKY)].records;
    bytes.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
      store::XkyFields key;
      key.Code = entries[i].code;
      key.Char = entries[i].character;
      key.TargetFrame = entries[i].target;
      key.NextKey = i + 1 < entries.size() ? static_cast<int16_t>(i + 1) : -1;
      const auto record = store::BuildRecord(key);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }

  // Runs MatchExitKeys for the last key (code, char); returns whether it decided.
  bool Match(uint8_t code, uint8_t character, bool key_read) {
    keys_.KeyCode = code;
    keys_.KeyChar = character;
    const KeyDecision decision = MatchExitKeys(store_, settings_, keys_, 0, key_read);
    next_ = decision.next_frame.value_or(7);  // 7: the current frame
    frame_keys_ = {decision.global_key_taken, decision.exitKeyOrdinal};
    return decision.next_frame.has_value();
  }

  store::RecordStore store_;
  store::Settings settings_;
  screen::KeyState keys_;
  int16_t next_ = 7;
  FrameKeys frame_keys_;
};

TEST_F(ExitKeys, DecideByRecordDefaultOrGlobalKey) {
  struct Case {
    const char* what;
    std::vector<KeyEntry> chain;
    uint8_t code, character;
    bool key_read;
    bool decided;
    int16_t next;
    int16_t ordinal;
    bool global;
  };
  const std::vector<Case> cases = {
      {"F1 matches its record", {{0, 'A', 1}, {0x3B, 0, 2}}, 0x3B, 0, true, true, 2, 2, false},
      {"lower case typed matches upper case", {{0, 'Q', 3}}, 0, 'q', true, true, 3, 1, false},
      {"a lower-case record never matches", {{0, 'q', 3}}, 0, 'q', true, false, 7, 1, false},
      {"Esc is code 27 and char 27", {{27, 27, 4}}, 27, 27, true, true, 4, 1, false},
      {"no key read matches (0, 0)", {{0, 'A', 1}, {0, 0, 5}}, 0, 0, false, true, 5, 2, false},
      {"nothing matches: keep waiting", {{0, 'A', 1}}, 0, 'B', true, false, 7, 1, false},
      {"the no-key default decides", {{0, 'A', 1}, {0, 128, 6}}, 0, 'B', true, true, 6, 2, false},
      {"the any-key default needs a key", {{0, 129, 6}}, 0, 0, false, false, 7, 1, false},
      {"the any-key default takes any key", {{0, 129, 6}}, 0, 'Z', true, true, 6, 1, false},
      {"the last default wins", {{0, 128, 6}, {0, 129, 8}}, 0, 'Z', true, true, 8, 2, false},
      {"a match hides later defaults", {{0, 'Z', 2}, {0, 129, 8}}, 0, 'z', true, true, 2, 1, false},
      {"a match overrides earlier defaults",
       {{0, 129, 8}, {0, 'Z', 2}},
       0,
       'Z',
       true,
       true,
       2,
       2,
       false},
      {"a global key beats a default", {{0, 129, 8}}, 0, 0x13, true, true, 99, 1, true},
      {"a record beats the global key", {{0, 0x13, 3}}, 0, 0x13, true, true, 3, 1, false},
      {"the global key when nothing matches", {{0, 'A', 1}}, 0, 0x13, true, true, 99, 1, true},
  };
  for (const Case& c : cases) {
    Chain(c.chain);
    EXPECT_EQ(Match(c.code, c.character, c.key_read), c.decided) << c.what;
    EXPECT_EQ(next_, c.next) << c.what;
    EXPECT_EQ(frame_keys_.exitKeyOrdinal, c.ordinal) << c.what;
    EXPECT_EQ(frame_keys_.global_key_taken, c.global) << c.what;
  }
}

TEST_F(ExitKeys, ChainsThatLoopOrPointPastTheFileEndTheWalk) {
  // Record 1 links back to record 0, and record 2 (past the file) would repeat record 1.
  Chain({{0, 'A', 1}, {0, 'B', 2}});
  auto& bytes = store_.kinds[store::KindIndex(store::FileKind::XKY)].records;
  const auto link = [&](size_t record, int16_t next) {
    store::WriteInt16(bytes, record * 6 + 2, next);
  };
  link(1, 0);
  EXPECT_FALSE(Match(0, 'C', true));
  EXPECT_EQ(frame_keys_.exitKeyOrdinal, 2);
  link(1, 5);  // record 5 does not exist
  EXPECT_FALSE(Match(0, 'C', true));
  EXPECT_EQ(frame_keys_.exitKeyOrdinal, 2);
  // A link to a lower record that has not been passed is followed.
  Chain({{0, 'A', 1}, {0, 'B', 2}, {0, 'C', 3}});
  link(0, 2);
  link(2, 1);
  EXPECT_TRUE(Match(0, 'B', true));
  EXPECT_EQ(next_, 2);
  EXPECT_EQ(frame_keys_.exitKeyOrdinal, 3);
}

TEST_F(ExitKeys, AFrameWaitsForAKeyUnlessItsFirstExitKeyIsTheNoKeyDefault) {
  struct Case {
    const char* what;
    std::vector<KeyEntry> chain;
    int16_t first;
    bool waits;
  };
  const std::vector<Case> cases = {
      {"no exit keys", {{0, 128, 6}}, -1, false},
      {"a key first", {{0, 'A', 1}, {0, 128, 6}}, 0, true},
      {"the no-key default first", {{0, 128, 6}, {0, 'A', 1}}, 0, false},
      {"the no-key default later in the chain", {{0, 'A', 1}, {0, 128, 6}}, 1, false},
      {"the any-key default first", {{0, 129, 6}}, 0, true},
  };
  for (const Case& c : cases) {
    Chain(c.chain);
    EXPECT_EQ(FrameWaitsForKey(store_, c.first), c.waits) << c.what;
  }
}

class Exits : public ::testing::Test {
 protected:
  template <class Fields>
  void Add(const Fields& fields) {
    auto& bytes = store_.kinds[store::KindIndex(Fields::kKind)].records;
    const auto record = store::BuildRecord(fields);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  void Test(uint8_t counter, double count, int16_t next) {
    store::CtrFields op;
    op.Operator = 'E';
    op.CounterIndex = counter;
    op.Operand = count;
    op.NextOp = next;
    Add(op);
  }
  void Exit(double low, double high, int16_t target, int16_t next) {
    store::XitFields exit;
    exit.Low = low;
    exit.High = high;
    exit.TargetFrame = target;
    exit.NextExit = next;
    Add(exit);
  }
  void SetCounter(int index, double value) {
    counters_.values[static_cast<size_t>(index)] = platform::DoubleToReal48(value);
  }
  int16_t Follow() {
    return FollowExits(store_, counters_, {stacks_, screen_, pc_}, 0, 0).value_or(7);
  }

  store::RecordStore store_;
  numbers::Counters counters_;
  platform::Machine pc_;
  screen::ScreenState screen_;
  screen::WindowStacks stacks_;
};

TEST_F(Exits, EachTestTakesItsCountOfExitsAlongOneChain) {
  // Counter 1 is tested against exits 0 and 1, counter 2 against exits 2, 3 and 4.
  Test(1, 2, 1);
  Test(2, 3, -1);
  Exit(0, 1, 10, 1);
  Exit(5, 5, 11, 2);
  Exit(0, 1, 12, 3);
  Exit(3, 2, 13, 4);  // low above high never matches
  Exit(4, 4, 14, -1);
  SetCounter(1, 9);
  SetCounter(2, 4);
  EXPECT_EQ(Follow(), 14);
  SetCounter(1, 5);
  EXPECT_EQ(Follow(), 11);
  SetCounter(1, 9);
  SetCounter(2, 3);
  EXPECT_EQ(Follow(), 7);  // nothing matches: the frame stays
}

TEST_F(Exits, BoundsAbove9999999NameCounters) {
  Test(0, 2, -1);
  Exit(10000003, 10000003, 20, 1);  // counter 3, both bounds
  Exit(9999999, 9999999, 21, -1);   // a plain number
  SetCounter(3, 42);
  SetCounter(0, 42);
  EXPECT_EQ(Follow(), 20);
  SetCounter(0, 9999999);
  EXPECT_EQ(Follow(), 21);
}

TEST_F(Exits, OnlyOperatorEIsAnExitTestAndAWalkEndsOnALoop) {
  store::CtrFields other;
  other.Operator = '+';
  other.NextOp = 1;
  Add(other);
  Test(0, 1, 0);      // links back to record 0
  Exit(1, 1, 30, 0);  // and the exit chain loops on itself
  SetCounter(0, 1);
  EXPECT_EQ(Follow(), 30);
  SetCounter(0, 2);
  EXPECT_EQ(Follow(), 7);
}

TEST_F(Exits, WithoutAnExitChainATestTakesNothing) {
  Test(0, 1, -1);
  Exit(0, 0, 40, -1);
  SetCounter(0, 0);
  // An earlier frame left its exit in the XIT buffer; this frame has none (XitIndex -1).
  store::FetchRecord(store_, 0, "XIT");
  EXPECT_FALSE(FollowExits(store_, counters_, {stacks_, screen_, pc_}, 0, -1).has_value());
  EXPECT_EQ(Follow(), 40);  // the same chain with its exits
}

TEST_F(Exits, AnExitTestWithBit7IsNoTest) {
  Test(0, 1, 1);
  store::CtrFields not_a_test;
  not_a_test.Operator = 'E' | 0x80;  // 197
  not_a_test.Operand = 1;
  not_a_test.CounterIndex = 1;
  Add(not_a_test);
  Exit(5, 5, 50, 1);
  Exit(0, 0, 51, -1);
  SetCounter(0, 9);
  // Only the first record takes an exit (and misses); the second would have matched exit 1.
  EXPECT_EQ(Follow(), 7);
}

}  // namespace
}  // namespace lectern::logic
