// The bytes a terminal sends for its keys, turned into PC keys by position.
//
// A terminal reports a key as a byte (a character, or a control character for Ctrl with a
// letter) or as an escape sequence (cursor keys, function keys, the keypad), and every terminal
// family has its own dialect: xterm's CSI and SS3 forms with a modifier parameter, the VT220's
// numbered keys, the Linux console's F1 to F5, rxvt's modifier suffixes. tmux and screen pass on
// the xterm forms. All of them are read here into one PcKey with the modifiers held; the front-end
// then asks the one key table (platform/pc_keys.h) for the BIOS key.
//
// Alt with a key arrives as Esc followed by that key. A lone Esc is told from it by time only: the
// decoder keeps an Esc (or any unfinished sequence) pending, and the front-end calls Flush when no
// further byte came within a short time, which makes the pending bytes what they are alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

namespace lectern::frontends::terminal {

struct TerminalInput {
  enum class Kind : uint8_t {
    Key,         // a key by position, with the modifiers held
    Character,   // a typed character, already decoded from UTF-8
    PasteStart,  // the terminal's bracketed paste: what follows until PasteEnd was pasted
    PasteEnd,
  };
  Kind kind = Kind::Key;
  platform::PcKey key = platform::PcKey::Esc;
  platform::HeldModifiers held;
  char32_t character = 0;

  bool operator==(const TerminalInput&) const;
};

class KeyDecoder {
 public:
  // Reads `bytes` (more of what the terminal sent) and appends every input completed by them.
  void Feed(std::string_view bytes, std::vector<TerminalInput>& out);
  // True while bytes are held that may still be the start of a longer sequence.
  bool Pending() const { return !pending_.empty(); }
  // No more bytes came in time: the pending ones stand alone (a lone Esc is the Esc key, Esc and
  // [ are Alt+[; an unfinished UTF-8 character is dropped).
  void Flush(std::vector<TerminalInput>& out);

 private:
  // Decodes from the start of pending_; returns the bytes used, or 0 when more are needed.
  size_t DecodeOne(bool flushing, std::vector<TerminalInput>& out);

  std::string pending_;
  // Inside a bracketed paste every byte is text, control characters included.
  bool in_paste_ = false;
  // Inside a sequence too long to be a key, whose start was dropped.
  bool discarding_ = false;
};

// The key an ASCII character is typed with on a US keyboard, and whether Shift is held for it;
// used for Alt with a character (Esc then the character). False for other characters.
bool KeyOfAscii(char character, platform::PcKey& key, bool& shift);

}  // namespace lectern::frontends::terminal
