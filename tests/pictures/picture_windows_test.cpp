// Picture windows: the values and names of PIC entries, and windows played end to end through
// the headless front-end, looked at pixel by pixel and as reviewed pictures.
#include "pictures/picture_windows.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/real48.h"

namespace lectern::pictures {
namespace {

logic::Counters CountersWith(std::initializer_list<std::pair<int, double>> values) {
  logic::Counters counters;
  for (const auto& [index, value] : values) {
    counters.values[static_cast<size_t>(index)] = platform::DoubleToReal48(value);
  }
  return counters;
}

TEST(PicValue, TakesPlainValuesAsTheyAreAndCountersFromTenThousandOn) {
  const logic::Counters counters =
      CountersWith({{0, 7}, {5, 2.5}, {6, -2.5}, {7, 70000}, {8, -1e30}, {255, 12}});
  struct Case {
    int16_t v;
    int16_t value;
  };
  for (const Case c : {Case{0, 0}, Case{-5, -5}, Case{9999, 9999}, Case{10000, 7},
                       Case{10005, 3},              // halves away from zero
                       Case{10006, -3},             //
                       Case{10007, 70000 - 65536},  // the low 16 bits, signed
                       Case{10008, 0},              // -1e30 is a multiple of 65536 in doubles
                       Case{10255, 12}, Case{10256, 10256},  // no such counter: the number itself
                       Case{32767, 32767}}) {
    EXPECT_EQ(PicValue(counters, c.v), c.value) << c.v;
  }
}

TEST(PicFileName, PutsTheNumberOrCounterOfTheReferenceIntoTheName) {
  const logic::Counters counters =
      CountersWith({{13, 2.5}, {1, 123}, {0, -0.3}, {3, -4.5}, {255, 9}, {2, 1e15}});
  struct Case {
    const char* name;
    const char* resolved;
  };
  for (const Case c : {Case{"CAR", "CAR"}, Case{"CAR(B3)", "CAR(3)"}, Case{"CAR(7)", "CAR(7)"},
                       Case{"CAR(B3", "CAR(3)"},      // no closing parenthesis
                       Case{"PICT(A1)", "PICT(123"},  // cut to 8 characters
                       Case{"X(A0)", "X(0)"},         // rounds to 0: no sign
                       Case{"X(A3)", "X(-5)"},        // halves away from zero
                       Case{"X(Z5)", "X(9)"},         // counter 255
                       Case{"X(Z9)", "X(-5)"},        // wraps to counter 3
                       Case{"X(B3xyz)", "X(3)"},      // only two characters count
                       Case{"X(-2.5)", "X(-3)"},      // a number, rounded
                       Case{"X(1e2)", "X(100)"},      //
                       Case{"X(A2)", "X(100000"},     // 1e15, cut
                       Case{"X()", "X()"},            // names nothing: as it stands
                       Case{"X(A)", "X(A)"},          //
                       Case{"X(", "X("}}) {
    EXPECT_EQ(PicFileName(counters, c.name), c.resolved) << c.name;
  }
}

}  // namespace
}  // namespace lectern::pictures
