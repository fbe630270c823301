#include "frontends/terminal/key_decoder.h"

#include <optional>

#include "platform/cp437.h"

namespace lectern::frontends::terminal {
namespace {

using platform::HeldModifiers;
using platform::PcKey;

constexpr char kEsc = 0x1B;
// Bracketed paste ends with this sequence; nothing else inside a paste is a key.
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A sequence longer than this is no key of any terminal: it is dropped rather than held.
constexpr size_t kLongestSequence = 32;

TerminalInput KeyInput(PcKey key, HeldModifiers held = {}) {
  TerminalInput input;
  input.kind = TerminalInput::Kind::Key;
  input.key = key;
  input.held = held;
  return input;
}

TerminalInput CharacterInput(char32_t character) {
  TerminalInput input;
  input.kind = TerminalInput::Kind::Character;
  input.character = character;
  return input;
}

TerminalInput MarkInput(TerminalInput::Kind kind) {
  TerminalInput input;
  input.kind = kind;
  return input;
}

PcKey Offset(PcKey first, int n) {
  return static_cast<PcKey>(static_cast<int>(first) + n);
}

HeldModifiers Ctrl() {
  return HeldModifiers{.ctrl = true};
}

// The modifier parameter of xterm's sequences: 1 + a bit each for Shift, Alt, Ctrl and Meta
// (Meta counts as Alt: the PC had no such key).
HeldModifiers ModifiersOf(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return HeldModifiers{
      .shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0 || (bits & 8) != 0};
}

// The key of a control character (Ctrl with a letter or a sign, or Enter, Tab, Backspace).
// 8 is taken as Backspace, as some terminals send it for that key rather than for Ctrl+H.
std::optional<TerminalInput> ControlInput(uint8_t byte) {
  switch (byte) {
    case 0x00:
      return KeyInput(PcKey::Space, Ctrl());
    case 0x08:
    case 0x7F:
      return KeyInput(PcKey::Backspace);
    case 0x09:
      return KeyInput(PcKey::Tab);
    case 0x0D:
      return KeyInput(PcKey::Enter);
    case 0x1B:
      return KeyInput(PcKey::Esc);
    case 0x1C:
      return KeyInput(PcKey::Backslash, Ctrl());
    case 0x1D:
      return KeyInput(PcKey::RightBracket, Ctrl());
    case 0x1E:
      return KeyInput(PcKey::Digit6, Ctrl());
    case 0x1F:
      return KeyInput(PcKey::Minus, Ctrl());
    default:
      break;
  }
  // 1 to 26 (line feed among them: Ctrl+J) are Ctrl with a letter.
  if (byte >= 0x01 && byte <= 0x1A) return KeyInput(Offset(PcKey::A, byte - 1), Ctrl());
  return std::nullopt;
}

// VT220 and xterm's numbered keys, CSI n ~ (rxvt's Shift and Ctrl forms use the same numbers).
// 25 to 34 are the VT220's F13 to F20, which the Linux console and rxvt send for Shift with F3
// to F10 (Shift with F1 and F2 sends the numbers of F11 and F12, which cannot be told apart).
std::optional<TerminalInput> NumberedKey(int number, HeldModifiers held) {
  switch (number) {
    case 1:
    case 7:
      return KeyInput(PcKey::Home, held);
    case 2:
      return KeyInput(PcKey::Insert, held);
    case 3:
      return KeyInput(PcKey::Delete, held);
    case 4:
    case 8:
      return KeyInput(PcKey::End, held);
    case 5:
      return KeyInput(PcKey::PageUp, held);
    case 6:
      return KeyInput(PcKey::PageDown, held);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return KeyInput(Offset(PcKey::F1, number - 11), held);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return KeyInput(Offset(PcKey::F6, number - 17), held);
    case 23:
    case 24:
      return KeyInput(Offset(PcKey::F11, number - 23), held);
    case 25:
    case 26:
      held.shift = true;
      return KeyInput(Offset(PcKey::F3, number - 25), held);
    case 28:
    case 29:
      held.shift = true;
      return KeyInput(Offset(PcKey::F5, number - 28), held);
    case 31:
    case 32:
    case 33:
    case 34:
      held.shift = true;
      return KeyInput(Offset(PcKey::F7, number - 31), held);
    default:
      return std::nullopt;
  }
}

// A key given by its character and modifiers (xterm's modifyOtherKeys and the CSI u form).
std::optional<TerminalInput> CodedKey(int code, HeldModifiers held) {
  switch (code) {
    case 9:
      return KeyInput(PcKey::Tab, held);
    case 13:
      return KeyInput(PcKey::Enter, held);
    case 27:
      return KeyInput(PcKey::Esc, held);
    case 8:
    case 127:
      return KeyInput(PcKey::Backspace, held);
    default:
      break;
  }
  PcKey key{};
  bool shift = false;
  if (code > 0 && code < 0x80 && KeyOfAscii(static_cast<char>(code), key, shift)) {
    held.shift = held.shift || shift;
    return KeyInput(key, held);
  }
  return std::nullopt;
}

// The keys of a letter final byte that CSI and SS3 share: the cursor keys, Home and End, F1 to F4.
std::optional<PcKey> LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A':
      return PcKey::Up;
    case 'B':
      return PcKey::Down;
    case 'C':
      return PcKey::Right;
    case 'D':
      return PcKey::Left;
    case 'H':
      return PcKey::Home;
    case 'F':
      return PcKey::End;
    case 'E':
      return PcKey::Keypad5;  // the keypad's middle key without NumLock
    case 'P':
      return PcKey::F1;
    case 'Q':
      return PcKey::F2;
    case 'R':
      return PcKey::F3;
    case 'S':
      return PcKey::F4;
    default:
      return std::nullopt;
  }
}

// rxvt's forms: CSI a to d are Shift with the arrows, SS3 a to d Ctrl with them.
std::optional<PcKey> RxvtArrow(char final_byte) {
  switch (final_byte) {
    case 'a':
      return PcKey::Up;
    case 'b':
      return PcKey::Down;
    case 'c':
      return PcKey::Right;
    case 'd':
      return PcKey::Left;
    default:
      return std::nullopt;
  }
}

// The keypad in application mode (SS3 with a lower-case letter), which terminals send with
// NumLock on: the keys type their characters, as the keypad did with NumLock on.
std::optional<char32_t> KeypadCharacter(char final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return U'0' + (final_byte - 'p');
  switch (final_byte) {
    case 'n':
      return U'.';
    case 'k':
      return U'+';
    case 'm':
      return U'-';
    case 'j':
      return U'*';
    case 'o':
      return U'/';
    default:
      return std::nullopt;
  }
}

struct Sequence {
  std::vector<int> parameters;  // missing ones are 0
  char final_byte = 0;
};

int Parameter(const Sequence& sequence, size_t index, int otherwise) {
  if (index >= sequence.parameters.size() || sequence.parameters[index] == 0) return otherwise;
  return sequence.parameters[index];
}

enum class Scan : uint8_t { Complete, Incomplete, Broken };

// Inside a sequence: a byte of its body (parameters, separators, markers, intermediates), its
// final byte, or a byte that belongs to no sequence.
enum class SequenceByte : uint8_t { Body, Final, Outside };

SequenceByte ClassOf(uint8_t byte) {
  // rxvt ends its Shift forms with $, which is otherwise an intermediate byte.
  if (byte == '$') return SequenceByte::Final;
  if (byte >= 0x20 && byte <= 0x3F) return SequenceByte::Body;
  if (byte >= 0x40 && byte <= 0x7E) return SequenceByte::Final;
  return SequenceByte::Outside;
}

// Reads parameters, intermediates and the final byte from `at`; `used` is the end.
Scan ScanSequence(std::string_view bytes, size_t at, Sequence& sequence, size_t& used) {
  sequence.parameters.assign(1, 0);
  for (size_t i = at; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    switch (ClassOf(byte)) {
      case SequenceByte::Final:
        sequence.final_byte = static_cast<char>(byte);
        used = i + 1;
        return Scan::Complete;
      case SequenceByte::Outside:
        used = i;  // it starts the next input
        return Scan::Broken;
      case SequenceByte::Body:
        break;
    }
    if (byte >= '0' && byte <= '9') {
      int& value = sequence.parameters.back();
      // Large numbers name no key; they are kept from overflowing.
      if (value < 100000) value = value * 10 + (byte - '0');
    } else if (byte == ';' || byte == ':') {
      if (sequence.parameters.size() < 8) sequence.parameters.push_back(0);
    }
    // Private markers (< = > ?) and intermediate bytes mark reports and forms that are no keys
    // read here; they are read past.
  }
  used = bytes.size();
  return Scan::Incomplete;
}

std::optional<TerminalInput> CsiInput(const Sequence& sequence, bool in_paste) {
  const int first = Parameter(sequence, 0, 1);
  const HeldModifiers held = ModifiersOf(Parameter(sequence, 1, 1));
  switch (sequence.final_byte) {
    case '~':
      if (first == 200) return MarkInput(TerminalInput::Kind::PasteStart);
      if (first == 201) {
        if (in_paste) return MarkInput(TerminalInput::Kind::PasteEnd);
        return std::nullopt;
      }
      if (first == 27 && sequence.parameters.size() >= 3) {
        return CodedKey(Parameter(sequence, 2, 0), held);
      }
      return NumberedKey(first, held);
    case '^':
      return NumberedKey(first, HeldModifiers{.ctrl = true});
    case '$':
      return NumberedKey(first, HeldModifiers{.shift = true});
    case '@':
      return NumberedKey(first, HeldModifiers{.shift = true, .ctrl = true});
    case 'Z':
      return KeyInput(PcKey::Tab, HeldModifiers{.shift = true});
    case 'u':
      return CodedKey(Parameter(sequence, 0, 0), held);
    default:
      break;
  }
  if (const std::optional<PcKey> key = LetterKey(sequence.final_byte)) return KeyInput(*key, held);
  if (const std::optional<PcKey> key = RxvtArrow(sequence.final_byte)) {
    return KeyInput(*key, HeldModifiers{.shift = true});
  }
  return std::nullopt;
}

std::optional<TerminalInput> Ss3Input(const Sequence& sequence) {
  // Some terminals put the modifier into SS3 forms too (SS3 1;5P, or SS3 5P).
  const HeldModifiers held = ModifiersOf(sequence.parameters.back());
  if (const std::optional<PcKey> key = LetterKey(sequence.final_byte)) return KeyInput(*key, held);
  if (const std::optional<PcKey> key = RxvtArrow(sequence.final_byte)) {
    return KeyInput(*key, HeldModifiers{.ctrl = true});
  }
  if (sequence.final_byte == 'M') return KeyInput(PcKey::KeypadEnter, held);
  if (const std::optional<char32_t> character = KeypadCharacter(sequence.final_byte)) {
    return CharacterInput(*character);
  }
  return std::nullopt;
}

// The length a UTF-8 lead byte announces (1 for a byte that leads nothing: it is dropped alone).
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// Alt with what a single input gave: a character becomes the key that types it.
std::optional<TerminalInput> WithAlt(const TerminalInput& input) {
  if (input.kind == TerminalInput::Kind::Key) {
    TerminalInput alt = input;
    alt.held.alt = true;
    return alt;
  }
  if (input.kind != TerminalInput::Kind::Character || input.character >= 0x80) return input;
  PcKey key{};
  bool shift = false;
  if (!KeyOfAscii(static_cast<char>(input.character), key, shift)) return input;
  return KeyInput(key, HeldModifiers{.shift = shift, .alt = true});
}

}  // namespace

bool TerminalInput::operator==(const TerminalInput& other) const {
  return kind == other.kind && key == other.key && held.shift == other.held.shift &&
         held.ctrl == other.held.ctrl && held.alt == other.held.alt &&
         held.alt_gr == other.held.alt_gr && held.num_lock == other.held.num_lock &&
         character == other.character;
}

bool KeyOfAscii(char character, PcKey& key, bool& shift) {
  const std::optional<platform::Key> typed =
      platform::KeyForCharacter(static_cast<uint8_t>(character));
  if (!typed || typed->scan == 0) return false;
  for (int k = 0; k <= static_cast<int>(PcKey::KeypadDivide); ++k) {
    const auto candidate = static_cast<PcKey>(k);
    if (candidate >= PcKey::Keypad0) break;  // the keypad types nothing on its own here
    if (platform::ScanCodeOf(candidate) != typed->scan) continue;
    key = candidate;
    // On a US keyboard the capitals and the upper signs of the keys are typed with Shift.
    constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
    shift = (character >= 'A' && character <= 'Z') ||
            kShifted.find(character) != std::string_view::npos;
    return true;
  }
  return false;
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<TerminalInput>& out) {
  pending_.append(bytes);
  while (!pending_.empty()) {
    const size_t used = DecodeOne(false, out);
    if (used == 0) break;
    pending_.erase(0, used);
  }
}

void KeyDecoder::Flush(std::vector<TerminalInput>& out) {
  while (!pending_.empty()) {
    const size_t used = DecodeOne(true, out);
    pending_.erase(0, used);
  }
  discarding_ = false;
}

size_t KeyDecoder::DecodeOne(bool flushing, std::vector<TerminalInput>& out) {
  const std::string_view bytes = pending_;
  if (discarding_) {
    // The rest of a sequence too long to be a key: read past it up to its final byte, exactly as
    // far as it would have been read had it come in one piece.
    for (size_t i = 0; i < bytes.size(); ++i) {
      const SequenceByte kind = ClassOf(static_cast<uint8_t>(bytes[i]));
      if (kind == SequenceByte::Body) continue;
      discarding_ = false;
      if (kind == SequenceByte::Final) return i + 1;
      if (i > 0) return i;
      break;
    }
    if (discarding_) return bytes.size();
  }
  const auto lead = static_cast<uint8_t>(bytes[0]);

  if (in_paste_) {
    if (lead == static_cast<uint8_t>(kEsc)) {
      const size_t have = std::min(bytes.size(), kPasteEnd.size());
      if (bytes.substr(0, have) == kPasteEnd.substr(0, have)) {
        if (have < kPasteEnd.size()) return flushing ? 1 : 0;
        in_paste_ = false;
        out.push_back(MarkInput(TerminalInput::Kind::PasteEnd));
        return kPasteEnd.size();
      }
      return 1;  // an Esc pasted is no text
    }
  }

  if (lead >= 0x80) {
    const size_t length = Utf8Length(lead);
    if (bytes.size() < length && !flushing) return 0;
    size_t pos = 0;
    const std::string_view character = bytes.substr(0, length);
    if (const std::optional<char32_t> decoded = platform::NextUtf8(character, pos)) {
      out.push_back(CharacterInput(*decoded));
    }
    return std::max<size_t>(pos, 1);
  }
  if (in_paste_) {
    // Pasted text: line breaks and tabs are text too; other control characters are dropped.
    const bool text =
        (lead >= 0x20 && lead != 0x7F) || lead == '\t' || lead == '\r' || lead == '\n';
    if (text) out.push_back(CharacterInput(lead));
    return 1;
  }
  if (lead != static_cast<uint8_t>(kEsc)) {
    if (lead >= 0x20 && lead < 0x7F) {
      out.push_back(CharacterInput(lead));
    } else if (const std::optional<TerminalInput> key = ControlInput(lead)) {
      out.push_back(*key);
    }
    return 1;
  }

  // An escape: a sequence, Alt with a key, or the Esc key alone.
  if (bytes.size() == 1) {
    if (!flushing) return 0;
    out.push_back(KeyInput(PcKey::Esc));
    return 1;
  }
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    Sequence sequence;
    size_t used = 0;
    // The Linux console's F1 to F5: CSI [ A to E.
    if (second == '[' && bytes.size() >= 3 && bytes[2] == '[') {
      if (bytes.size() < 4) {
        if (!flushing) return 0;
        return bytes.size();
      }
      if (bytes[3] >= 'A' && bytes[3] <= 'E') {
        out.push_back(KeyInput(Offset(PcKey::F1, bytes[3] - 'A')));
      }
      return 4;
    }
    const Scan scan = ScanSequence(bytes, 2, sequence, used);
    if (used > kLongestSequence) {
      // No key's sequence is this long (line noise, a program's output echoed back): it is
      // dropped rather than held, and the rest of it read past when it comes.
      discarding_ = scan == Scan::Incomplete && !flushing;
      return used;
    }
    if (scan == Scan::Incomplete) {
      if (!flushing) return 0;
      // Time is up: Esc with [ or O alone was Alt with that key; anything longer is dropped.
      if (bytes.size() == 2) {
        PcKey key{};
        bool shift = false;
        if (KeyOfAscii(second, key, shift)) {
          out.push_back(KeyInput(key, HeldModifiers{.shift = shift, .alt = true}));
        }
      }
      return bytes.size();
    }
    if (scan == Scan::Complete) {
      const std::optional<TerminalInput> input =
          second == '[' ? CsiInput(sequence, in_paste_) : Ss3Input(sequence);
      if (input) {
        if (input->kind == TerminalInput::Kind::PasteStart) in_paste_ = true;
        out.push_back(*input);
      }
    }
    return used;
  }

  // Esc then another input: Alt with it (Esc Esc [ A is Alt with Up, as rxvt sends it).
  KeyDecoder inner;
  inner.pending_ = bytes.substr(1);
  std::vector<TerminalInput> after;
  const size_t used = inner.DecodeOne(flushing, after);
  discarding_ = inner.discarding_;
  if (used == 0) return 0;
  for (const TerminalInput& input : after) {
    if (const std::optional<TerminalInput> alt = WithAlt(input)) out.push_back(*alt);
  }
  return used + 1;
}

}  // namespace lectern::frontends::terminal
