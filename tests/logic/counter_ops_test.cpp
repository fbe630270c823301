// The counter operations on records held in a store built in memory: every operator with its
// operand given and with it taken from a counter, the chain they run along, and what a result
// past the six-byte range becomes.
#include "logic/counter_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/scripted_screen.h"
#include "platform/machine.h"
#include "screen/window_stack.h"
#include "store/record_bytes.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

constexpr uint8_t kReference = 0x80;
const double kLargest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);

double Stored(double x) {
  return platform::Real48ToDouble(platform::DoubleToReal48(x));
}

class CounterOps : public ::testing::Test {
 protected:
  // Replaces the CTR file with the records, each linked to the next in list order.
  void Chain(std::vector<store::CtrFields> ops) {
    auto& bytes = store_.kinds[store::KindIndex(store::FileKind::CTR)].records;
    bytes.clear();
    for (size_t i = 0; i < ops.size(); ++i) {
      ops[i].NextOp = i + 1 < ops.size() ? static_cast<int16_t>(i + 1) : int16_t{-1};
      const auto record = store::BuildRecord(ops[i]);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }
  static store::CtrFields Op(uint8_t counter, uint8_t op, double operand) {
    store::CtrFields f;
    f.CounterIndex = counter;
    f.Operator = op;
    f.Operand = operand;
    return f;
  }
  void Set(int counter, double value) {
    counters_.values[static_cast<size_t>(counter)] = platform::DoubleToReal48(value);
  }
  double Get(int counter) const {
    return platform::Real48ToDouble(counters_.values[static_cast<size_t>(counter)]);
  }
  void Run(OperationInputs inputs = {}) {
    RunCounterOps(store_, counters_, random_, {stacks_, screen_, pc_}, 0, inputs);
  }

  store::RecordStore store_;
  numbers::Counters counters_;
  platform::Random random_{.seed = 1};
  platform::Machine pc_;
  screen::ScreenState screen_;
  screen::WindowStacks stacks_;
};

TEST_F(CounterOps, EachOperatorWithItsOperandGivenOrTakenFromACounter) {
  struct Case {
    uint8_t op;
    double v;
    double before;  // counter 1
    double after;
  };
  const double pi = platform::Real48ToDouble({130, 33, 162, 218, 15, 73});
  const Case cases[] = {
      {'=', 5, 2, 5},
      {'+', 5, 2, 7},
      {'-', 5, 2, -3},
      {'*', 5, 2, 10},
      {'/', 4, 2, 0.5},
      {'/', 0, 2, 2},  // division by zero leaves the counter
      {'/', 0.5, 3, 6},
      {'S', 0, 9, 0},
      {'S', Stored(pi / 2), 9, 1},
      {'C', 0, 9, 1},
      {'T', 1, 9, Stored(std::atan(1.0))},
      {'T', -1e30, 9, Stored(-std::atan(1e30))},
      {'P', 123, 9, pi},
      {'A', -3, 9, 3},
      {'A', 3, 9, 3},
      {'N', Stored(-2.7), 9, -2},
      {'N', Stored(2.7), 9, 2},
      {'F', Stored(-2.7), 9, Stored(Stored(-2.7) + 2)},
      {'O', Stored(2.45), 9, 3},
      {'O', Stored(2.35), 9, 2},
      {'O', Stored(-2.45), 9, -3},
      {'R', 1, 9, 1},
      {'R', 0, 9, 1},
      {'R', 65536, 9, 1},  // taken modulo 65536
      {'X', 5, 9, 0},      // no picture has been drawn
      {'Y', 5, 9, 0},
      // No operations: the records of exit tests and displays, unknown and lower-case letters.
      {'E', 5, 9, 9},
      {'D', 5, 9, 9},
      {'0', 5, 9, 9},
      {'9', 5, 9, 9},
      {'s', 5, 9, 9},
      {'Q', 5, 9, 9},
      {0, 5, 9, 9},
  };
  for (const bool reference : {false, true}) {
    for (const Case& c : cases) {
      // With bit 7 the operand names counter 200, which holds v.
      Chain({Op(1, static_cast<uint8_t>(c.op | (reference ? kReference : 0)),
                reference ? 200 : c.v)});
      Set(1, c.before);
      Set(200, c.v);
      Run();
      EXPECT_EQ(Get(1), c.after) << c.op << (reference ? " from a counter" : "");
    }
  }
}

TEST_F(CounterOps, PiIsStoredWithTheOldPlayersBytes) {
  Chain({Op(4, 'P', 0)});
  Run();
  EXPECT_EQ(counters_.values[4], (platform::Real48{130, 33, 162, 218, 15, 73}));
}

TEST_F(CounterOps, KXAndYReadTheFramesInputsWhateverTheOperand) {
  Chain({Op(1, 'K', 0), Op(2, 'K' | kReference, 999), Op(3, 'X', 0), Op(4, 'Y' | kReference, -5)});
  Run({.exitKeyOrdinal = 2, .LastImgX = -7, .LastImgY = 300});
  EXPECT_EQ(Get(1), 2);
  EXPECT_EQ(Get(2), 2);  // the reference names no counter, but K does not read it
  EXPECT_EQ(Get(3), -7);
  EXPECT_EQ(Get(4), 300);
}

TEST_F(CounterOps, ALaterRecordSeesWhatAnEarlierOneStored) {
  Set(2, 10);
  Chain({Op(1, '=', 5), Op(2, '+' | kReference, 1), Op(1, '*' | kReference, 1)});
  Run();
  EXPECT_EQ(Get(2), 15);  // grew by the new value of counter 1
  EXPECT_EQ(Get(1), 25);  // counter 1 times itself
}

TEST_F(CounterOps, ACounterReferenceRoundsHalfAwayFromZeroOrNamesNoCounter) {
  struct Case {
    double operand;
    double after;  // counter 1, which starts at 9
  };
  // Counter 0 holds 100, counter 255 holds 255, counter 3 holds 3, counter 2 holds 2.
  const Case cases[] = {
      {2.5, 3},   {2.49, 2}, {-0.4, 100}, {254.5, 255}, {255.4, 255},
      {255.5, 9}, {-0.5, 9}, {-1, 9},     {1e30, 9},    {4294967298.0, 9},
  };
  for (const Case& c : cases) {
    Chain({Op(1, '=' | kReference, c.operand)});
    Set(0, 100);
    Set(2, 2);
    Set(3, 3);
    Set(255, 255);
    Set(1, 9);
    Run();
    EXPECT_EQ(Get(1), c.after) << c.operand;
  }
}

TEST_F(CounterOps, RandomDrawsEveryWholeNumberFromOneToTheRoundedOperand) {
  std::set<double> seen;
  for (int i = 0; i < 300; ++i) {
    Chain({Op(1, 'R', 5.6)});  // rounds to 6
    Run();
    seen.insert(Get(1));
  }
  EXPECT_EQ(seen, (std::set<double>{1, 2, 3, 4, 5, 6}));
  // A negative operand is taken modulo 65536 as well: -65535 gives 1, so only 1 comes out.
  Chain({Op(1, 'R', -65535)});
  Run();
  EXPECT_EQ(Get(1), 1);
  // The same seed draws the same numbers.
  platform::Random a{.seed = 77};
  platform::Random b{.seed = 77};
  Chain({Op(1, 'R', 1000)});
  random_ = a;
  Run();
  const double first = Get(1);
  random_ = b;
  Run();
  EXPECT_EQ(Get(1), first);
}

TEST_F(CounterOps, ResultsPastTheRangeBecomeTheLargestValueOfTheirSign) {
  Set(1, kLargest);
  Set(2, -kLargest);
  Set(3, std::ldexp(1.0, -120));
  Chain({Op(1, '*', 10), Op(2, '+', -kLargest), Op(3, '/', 1e30), Op(4, '=', 1)});
  Run();
  EXPECT_EQ(Get(1), kLargest);
  EXPECT_EQ(Get(2), -kLargest);
  EXPECT_EQ(Get(3), 0);  // far below the smallest value: zero
  EXPECT_EQ(Get(4), 1);  // and the chain goes on
}

TEST_F(CounterOps, AChainRunsEachRecordOnceAndAtMost256Records) {
  // A chain that links back to its first record runs it once.
  Chain({Op(1, '+', 1), Op(2, '+', 1)});
  store::WriteInt16(store_.kinds[store::KindIndex(store::FileKind::CTR)].records, 10 + 8, 0);
  Run();
  EXPECT_EQ(Get(1), 1);
  EXPECT_EQ(Get(2), 1);
  // A link past the end of the file ends it too.
  store::WriteInt16(store_.kinds[store::KindIndex(store::FileKind::CTR)].records, 10 + 8, 2);
  Run();
  EXPECT_EQ(Get(1), 2);
  // 300 records in a row: the first 256 run.
  Chain(std::vector<store::CtrFields>(300, Op(5, '+', 1)));
  Run();
  EXPECT_EQ(Get(5), 256);
}

TEST(ReadTypedNumber, OnlyTheNumbersFormGivesANumber) {
  struct Case {
    std::string text;
    double value;
  };
  const std::vector<Case> cases = {
      {"12.5", 12.5},
      {"  7", 7},
      {"1e3", 1000},
      {"-3", -3},
      {"+4", 4},
      {"007", 7},
      {"0.25E-2", 0.0025},
      {"2e+2", 200},
      {"1e0038", 1e38},
      {"1e-38", 1e-38},
      {"-1.5e10", -1.5e10},
      // Not the form.
      {"12.5 ", 0},
      {".5", 0},
      {"5.", 0},
      {"", 0},
      {"    ", 0},
      {"\t7", 0},
      {"1e", 0},
      {"1e+", 0},
      {"--1", 0},
      {"+-1", 0},
      {"- 1", 0},
      {"1.2.3", 0},
      {"1,5", 0},
      {"0x10", 0},
      {"inf", 0},
      {"nan", 0},
      {std::string("7\0", 2), 0},
      // A power of ten past 63, and numbers outside the six-byte range.
      {"1e64", 0},
      {"1e-64", 0},
      {"1e39", 0},
      {"-2e38", 0},
      {"1e-39", 0},
      {std::string(41, '9'), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTypedNumber(c.text), c.value) << '"' << c.text << '"';
}

// Operation I on three fields: 0 starts at its item 2, 1 at the item counter 3 names, 2 has no
// records. Their one DAT record holds "12.5", "  42" and "abc" in slots of 10.
class TypedNumberOperation : public ::testing::Test {
 protected:
  explicit TypedNumberOperation(std::string_view script = "") : screen_(script) {
    store::InpFields field;
    field.ItemWidth = 10;
    field.FirstData = 0;
    std::vector<store::InpFields> fields(3, field);
    fields[0].FirstItem = 2;
    fields[1].FirstItem = -3;
    fields[2].FirstData = -1;
    for (const auto& f : fields) Append(store::FileKind::INP, store::BuildRecord(f));
    store::DatFields data;
    std::fill(data.Items.begin(), data.Items.begin() + 30, uint8_t{0});
    for (const auto& [at, text] : {std::pair{0, "12.5"}, {10, "  42"}, {20, "abc"}}) {
      std::copy_n(text, std::strlen(text), data.Items.begin() + at);
    }
    Append(store::FileKind::DAT, store::BuildRecord(data));
  }
  void Append(store::FileKind kind, const std::vector<uint8_t>& record) {
    auto& bytes = store_.kinds[store::KindIndex(kind)].records;
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  // Runs one I record into counter 1, which starts at 9.
  double RunI(uint8_t op, double operand) {
    counters_.values[1] = platform::DoubleToReal48(9);
    std::vector<uint8_t> record = store::BuildRecord(
        store::CtrFields{.Operand = operand, .CounterIndex = 1, .Operator = op, .NextOp = -1});
    store_.kinds[store::KindIndex(store::FileKind::CTR)].records = record;
    RunCounterOps(store_, counters_, random_, {screen_.stacks, screen_.s, screen_.pc}, 0, {});
    return platform::Real48ToDouble(counters_.values[1]);
  }

  store::RecordStore store_;
  numbers::Counters counters_;
  platform::Random random_{.seed = 1};
  testing::ScriptedScreen screen_;
};

TEST_F(TypedNumberOperation, ReadsTheFirstItemOfTheFieldThatVNames) {
  struct Case {
    const char* what;
    uint8_t op;
    double operand;
    double counter3;
    double after;
  };
  const Case cases[] = {
      {"the field's own first item", 'I', 0, 0, 42},
      {"v rounded", 'I', 0.4, 0, 42},
      {"a first item from a counter", 'I', 1, 0.6, 12.5},
      {"a counter's first item rounded", 'I', 1.4, 2.6, 0},  // item 3 holds "abc"
      {"a first item of 0", 'I', 1, 0.2, 0},
      {"a field without records", 'I', 2, 0, 0},
      {"v from a counter", 'I' | kReference, 3, 0.5, 12.5},  // counter 3 names field 1
      {"v naming no record", 'I', 3, 0, 9},
      {"v rounding to -1", 'I', -0.6, 0, 9},
      {"v naming no counter", 'I' | kReference, 300, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    counters_.values[3] = platform::DoubleToReal48(c.counter3);
    // The INP buffer holds field 2 before and after.
    ASSERT_TRUE(store::FetchRecord(store_, 2, "INP"));
    EXPECT_EQ(RunI(c.op, c.operand), c.after);
    EXPECT_EQ(store::inp::FirstData(store_.Current(store::FileKind::INP)), -1);
    EXPECT_EQ(store_.kinds[store::KindIndex(store::FileKind::INP)].current_number, 2);
  }
}

class TypedNumberOperationMessage : public TypedNumberOperation {
 protected:
  TypedNumberOperationMessage() : TypedNumberOperation("wait:100 dump:message Enter") {}
};

TEST_F(TypedNumberOperationMessage, AVOfMinusOneOrLessIsReportedAndChangesNothing) {
  EXPECT_EQ(RunI('I', -1), 9);
  const auto& captures = screen_.outputs.captures;
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_NE(captures[0].lines.at(1).find("CANNOT READ COUNTER FROM INPUTFILE"), std::string::npos)
      << captures[0].lines.at(1);
}

}  // namespace
}  // namespace lectern::logic
