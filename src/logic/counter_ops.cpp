#include "logic/counter_ops.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "logic/counter_records.h"
#include "logic/data_records.h"
#include "numbers/number_format.h"
#include "store/coded_fields.h"
#include "store/record_chains.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

using Operation = store::CounterOperator;

// pi as the old player stored it, byte for byte.
constexpr platform::Real48 kPi = {130, 33, 162, 218, 15, 73};

// R draws from 0 to n - 1, with n the operand rounded and taken modulo 65536. fmod is exact at
// every magnitude, so a huge or negative operand still gives a definite n (-1 gives 65535).
uint16_t RandomRange(double v) {
  double n = std::fmod(std::round(v), 65536.0);
  if (n < 0) n += 65536.0;
  return static_cast<uint16_t>(n);
}

// The result of the operation on counter value c, or nothing when the counter keeps its value.
// `v` is the operand; operand_known is false when it names no counter.
std::optional<double> Apply(Operation op, double c, bool operand_known, double v,
                            platform::Random& random, const OperationInputs& inputs) {
  // These do not read the operand, so they work whatever it holds, a counter reference included.
  switch (op) {
    case Operation::Pi:
      return platform::Real48ToDouble(kPi);
    case Operation::ExitKey:
      return inputs.exitKeyOrdinal;
    case Operation::PictureX:
      return inputs.LastImgX;
    case Operation::PictureY:
      return inputs.LastImgY;
    default:
      break;
  }
  // An operand that names no counter (a reference that does not round to 0 to 255) gives the
  // operation nothing definite to work on, so the counter keeps its value: nothing is read from
  // outside the counters.
  if (!operand_known) return std::nullopt;
  switch (op) {
    case Operation::Set:
      return v;
    case Operation::Add:
      return c + v;
    case Operation::Subtract:
      return c - v;
    case Operation::Multiply:
      return c * v;
    case Operation::Divide:
      // Division by zero leaves the counter as it is, without a word.
      if (v == 0) return std::nullopt;
      return c / v;
    case Operation::Sine:
      return std::sin(v);
    case Operation::Cosine:
      return std::cos(v);
    case Operation::ArcTangent:
      return std::atan(v);
    case Operation::Absolute:
      return std::fabs(v);
    case Operation::WholePart:
      return std::trunc(v);
    case Operation::Fraction:
      return v - std::trunc(v);
    case Operation::Round:
      return platform::Real48ToDouble(numbers::RoundDecimals(v, 0));
    case Operation::Random:
      return 1.0 + platform::RandomBelow(random, RandomRange(v));
    default:
      return std::nullopt;
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Operation I: the number in the first item of input field v (a record number of the INP file).
std::optional<double> TypedNumber(store::RecordStore& store, const numbers::Counters& counters,
                                  const screen::Display& display, double v) {
  if (v <= -1) {
    screen::ShowMessage(display, screen::LearnerMessage::CannotReadCounterFromInput);
    return std::nullopt;
  }
  // A v that names no INP record (from -1 to -0.5, which rounds to -1, or past the end of the
  // file) has no field to read: the counter keeps its value as for a v of -1 or less, but without
  // the message, as fetches past the end of other kinds pass in silence. Reading the field that
  // the buffer happened to hold would give a number from an unrelated field.
  const double n = std::round(v);
  if (!(n >= 0 && n < static_cast<double>(store.Count(store::FileKind::INP)) && n <= 32767)) {
    return std::nullopt;
  }
  store::SaveCurrent(store, store::FileKind::INP);
  store::FetchRecord(store, static_cast<int16_t>(n), "INP");
  const int16_t first =
      ResolveItem(counters, store::inp::FirstItem(store.Current(store::FileKind::INP)));
  // Read before anything fetches DAT again: the text lies in that buffer.
  const std::string_view text = GetDataItem(store, first);
  store::RestoreCurrent(store, store::FileKind::INP);
  return ReadTypedNumber(text);
}

}  // namespace

double ReadTypedNumber(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  std::string_view number = text.substr(start);
  size_t at = 0;
  const auto sign = [&] {
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
  };
  const auto digits = [&] {
    const size_t from = at;
    while (at < number.size() && IsDigit(number[at])) ++at;
    return number.substr(from, at - from);
  };
  sign();
  if (digits().empty()) return 0;
  if (at < number.size() && number[at] == '.') {
    ++at;
    if (digits().empty()) return 0;
  }
  if (at < number.size() && (number[at] == 'E' || number[at] == 'e')) {
    ++at;
    sign();
    const std::string_view power = digits();
    if (power.empty()) return 0;
    int value = 0;
    for (const char digit : power) value = std::min(value * 10 + (digit - '0'), 64);
    if (value > 63) return 0;
  }
  if (at != number.size()) return 0;
  // from_chars takes no plus sign in front, and reads the rest as checked above, in any locale.
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc{} || end != number.data() + number.size()) return 0;
  // Outside the six-byte range: above (2 - 2^-39) * 2^126, or below 2^-128 but not zero.
  const double magnitude = std::fabs(value);
  const double largest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
  const double smallest = std::ldexp(1.0, -128);
  if (magnitude > largest || (magnitude != 0 && magnitude < smallest)) return 0;
  return value;
}

void RunCounterOps(store::RecordStore& store, numbers::Counters& counters, platform::Random& random,
                   const screen::Display& display, int16_t first, const OperationInputs& inputs) {
  WalkCtrChain(store, display, first, [&](std::span<const uint8_t> record) {
    const uint8_t byte = store::ctr::Operator(record);
    const auto letter = static_cast<uint8_t>(byte & ~kOperandIsCounter);
    // E, D and the digits are no operations, with bit 7 or without; nor is any other byte.
    if (!store::IsOperation(letter)) return true;
    double v = store::ctr::Operand(record);
    bool operand_known = true;
    if ((byte & kOperandIsCounter) != 0) {
      const std::optional<int> number = CounterNumber(v);
      operand_known = number.has_value();
      v = number ? numbers::CounterValue(counters, *number) : 0.0;
    }
    const int c = store::ctr::CounterIndex(record);
    const auto operation = static_cast<Operation>(letter);
    std::optional<double> result;
    if (operation != Operation::TypedNumber) {
      result =
          Apply(operation, numbers::CounterValue(counters, c), operand_known, v, random, inputs);
    } else if (operand_known) {
      result = TypedNumber(store, counters, display, v);
    }
    // The arithmetic is done in doubles; the stored result is the nearest six-byte real. None of
    // the operations can leave the doubles' range from six-byte operands, but a result past the
    // six-byte range (about 1.7e38) becomes the largest value of its sign, and one below its
    // smallest (2.9e-39) goes to zero or to that smallest value, whichever is nearer.
    if (result) counters.values[static_cast<size_t>(c)] = platform::DoubleToReal48(*result);
    return true;
  });
}

}  // namespace lectern::logic
