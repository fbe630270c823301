// What the coded fields of the records mean. record_layouts.h says where each field lies; this
// says what its values stand for, once, for the player, the lesson compiler and decompiler, and
// the test kit: each kind or mode as an enum with the word a lesson source writes for it, the
// operator letters of counter records, the packing of a text window's font byte, and the ways a
// field names a counter instead of holding a value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lectern::store {

// The value whose word is `word` in a table of words indexed by value; nothing for another word.
template <class Value, size_t N>
constexpr std::optional<Value> ValueOfWord(const std::array<std::string_view, N>& words,
                                           std::string_view word) {
  for (size_t i = 0; i < N; ++i) {
    if (words[i] == word) return static_cast<Value>(i);
  }
  return std::nullopt;
}

// The word of a byte in a table of words indexed by value; empty for a byte past the table.
template <size_t N>
constexpr std::string_view WordOfByte(const std::array<std::string_view, N>& words, uint8_t value) {
  return value < N ? words[value] : std::string_view();
}

// TXW WindowKind and PIW Kind: what the window does with the screen under it. Any other value
// draws over the screen as Draw does.
enum class WindowKind : uint8_t {
  Draw = 0,          // no window of its own
  Open = 1,          // saves the screen under it, until a later window closes it
  CloseLast = 2,     // puts back the screen under the window opened last
  OpenForFrame = 3,  // saves the screen under it, put back when the frame ends
};
inline constexpr std::array<std::string_view, 4> kWindowKindWords = {"draw", "open", "close",
                                                                     "temporary"};

// PIC Mode: how a picture meets the screen under it. Values above 5 go to the graphics
// interface as they are.
enum class PictureMode : uint8_t { Copy = 0, Xor = 1, Or = 2, And = 3, Not = 4, Transparent = 5 };
inline constexpr std::array<std::string_view, 6> kPictureModeWords = {"copy", "xor", "or",
                                                                      "and",  "not", "transparent"};

// INP FieldMode: whether a field shows its answers, takes new ones, or both. Any other value
// neither shows nor takes anything.
enum class FieldMode : uint8_t { Show = 0, Enter = 1, ShowThenEdit = 2 };
inline constexpr std::array<std::string_view, 3> kFieldModeWords = {"show", "enter", "edit"};

// CTR Operator: the letter of an operation, of an exit test, or of a counter display, which a
// lesson source writes as itself. Bit 7 set on an operation's letter means that the operand
// names the counter that holds it.
enum class CounterOperator : uint8_t {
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
  ExitTest = 'E',
  ShowNeededDecimals = 'D',  // a counter display with as many decimals as the value needs
  ShowNoDecimals = '0',      // a counter display with 0 decimals; '1' to '9' give more
  ShowMostDecimals = '9',
};
inline constexpr uint8_t kOperandIsCounter = 0x80;
// Every letter an operator byte may hold with bit 7 clear: the operations, then E, D and the
// digits.
inline constexpr std::string_view kOperatorLetters = "=+-*/SCTPANFORKIXYED0123456789";
// The operations among them: the letters before E.
inline constexpr std::string_view kOperationLetters = kOperatorLetters.substr(0, 18);

constexpr bool IsOperation(uint8_t letter) {
  return letter != 0 && kOperationLetters.find(static_cast<char>(letter)) != std::string_view::npos;
}
constexpr bool IsCounterDisplay(uint8_t letter) {
  return letter == static_cast<uint8_t>(CounterOperator::ShowNeededDecimals) ||
         (letter >= static_cast<uint8_t>(CounterOperator::ShowNoDecimals) &&
          letter <= static_cast<uint8_t>(CounterOperator::ShowMostDecimals));
}

// TXW FontByte: the font in bits 0 to 2 and the spacing in bits 3 to 5; 255 stands for the
// adapter font with no spacing. A source writes the two as `font` and `spacing`, or the whole
// byte when bits 6 and 7 are set.
namespace txw_font {
inline constexpr uint8_t kFontBits = 0x07;
inline constexpr uint8_t kSpacingBits = 0x38;
inline constexpr int kSpacingShift = 3;
inline constexpr uint8_t kAdapterFontByte = 255;

constexpr uint8_t Pack(uint8_t font, uint8_t spacing) {
  return static_cast<uint8_t>((font & kFontBits) | ((spacing << kSpacingShift) & kSpacingBits));
}
constexpr uint8_t Font(uint8_t font_byte) {
  return font_byte & kFontBits;
}
constexpr uint8_t Spacing(uint8_t font_byte) {
  return static_cast<uint8_t>((font_byte & kSpacingBits) >> kSpacingShift);
}
// Whether Pack(Font(b), Spacing(b)) gives b back.
constexpr bool HoldsOnlyFontAndSpacing(uint8_t font_byte) {
  return (font_byte & ~(kFontBits | kSpacingBits)) == 0;
}
}  // namespace txw_font

// Fields that may name a counter instead of holding a value, each in its own encoding. The
// decoders give the counter number the field names, which may be no counter at all (above 255):
// what then happens is the reader's business.
namespace counter_ref {
// PIC X, Y and RepeatCount: 10000 + n names counter n.
inline constexpr int16_t kPictureBase = 10000;
constexpr int16_t PictureValueOf(int counter) {
  return static_cast<int16_t>(kPictureBase + counter);
}
constexpr std::optional<int> CounterOfPictureValue(int16_t value) {
  if (value < kPictureBase) return std::nullopt;
  return value - kPictureBase;
}

// XIT Low and High: a bound above 9999999 names counter bound - 10000000, which the player rounds.
inline constexpr double kExitBase = 10000000.0;
constexpr double ExitBoundOf(int counter) {
  return kExitBase + counter;
}
constexpr std::optional<double> CounterOfExitBound(double bound) {
  if (bound <= kExitBase - 1) return std::nullopt;
  return bound - kExitBase;
}

// INP FirstItem and LastItem: below 1 names counter -item (0 counter 0, -5 counter 5).
constexpr int16_t ItemOf(int counter) {
  return static_cast<int16_t>(-counter);
}
constexpr std::optional<int> CounterOfItem(int16_t item) {
  if (item >= 1) return std::nullopt;
  return -static_cast<int>(item);
}
}  // namespace counter_ref

}  // namespace lectern::store
