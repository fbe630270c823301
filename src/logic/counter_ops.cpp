#include "logic/counter_ops.h"

#include <cmath>
#include <optional>

#include "logic/counter_records.h"
#include "logic/number_format.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

enum class Operation : uint8_t {
  Set = '=',
  Add = '+',
  Subtract = '-',
  Multiply = '*',
  Divide = '/',
  Sine = 'S',
  Cosine = 'C',
  ArcTangent = 'T',
  Pi = 'P',
  Absolute = 'A',
  WholePart = 'N',
  Fraction = 'F',
  Round = 'O',
  Random = 'R',
  ExitKey = 'K',
  TypedNumber = 'I',
  PictureX = 'X',
  PictureY = 'Y',
};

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
// `operand` is v, or nothing when the operand names no counter.
std::optional<double> Apply(Operation op, double c, std::optional<double> operand,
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
  if (!operand) return std::nullopt;
  const double v = *operand;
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
      return platform::Real48ToDouble(RoundDecimals(v, 0));
    case Operation::Random:
      return 1.0 + platform::RandomBelow(random, RandomRange(v));
    default:
      // I among them: the typed number needs the input fields' stored answers, which the player
      // does not keep yet; until then the counter is left as it is.
      return std::nullopt;
  }
}

bool IsOperation(uint8_t letter) {
  switch (static_cast<Operation>(letter)) {
    case Operation::Set:
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
    case Operation::Divide:
    case Operation::Sine:
    case Operation::Cosine:
    case Operation::ArcTangent:
    case Operation::Pi:
    case Operation::Absolute:
    case Operation::WholePart:
    case Operation::Fraction:
    case Operation::Round:
    case Operation::Random:
    case Operation::ExitKey:
    case Operation::TypedNumber:
    case Operation::PictureX:
    case Operation::PictureY:
      return true;
  }
  return false;
}

}  // namespace

void RunCounterOps(store::RecordStore& store, Counters& counters, platform::Random& random,
                   const screen::Display& display, int16_t first, const OperationInputs& inputs) {
  WalkCtrChain(store, display, first, [&](std::span<const uint8_t> record) {
    const uint8_t byte = store::ctr::Operator(record);
    const auto letter = static_cast<uint8_t>(byte & ~kOperandIsCounter);
    // E, D and the digits are no operations, with bit 7 or without; nor is any other byte.
    if (!IsOperation(letter)) return true;
    const double operand = store::ctr::Operand(record);
    std::optional<double> v = operand;
    if ((byte & kOperandIsCounter) != 0) {
      const std::optional<int> number = CounterNumber(operand);
      v = number ? std::optional<double>(CounterValue(counters, *number)) : std::nullopt;
    }
    const int c = store::ctr::CounterIndex(record);
    const std::optional<double> result =
        Apply(static_cast<Operation>(letter), CounterValue(counters, c), v, random, inputs);
    // The arithmetic is done in doubles; the stored result is the nearest six-byte real. None of
    // the operations can leave the doubles' range from six-byte operands, but a result past the
    // six-byte range (about 1.7e38) becomes the largest value of its sign, and one below its
    // smallest (2.9e-39) goes to zero or to that smallest value, whichever is nearer.
    if (result) counters.values[static_cast<size_t>(c)] = platform::DoubleToReal48(*result);
    return true;
  });
}

}  // namespace lectern::logic
