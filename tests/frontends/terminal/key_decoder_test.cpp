// What the lesson gets for the bytes each terminal family sends: the decoder's PcKey and
// modifiers, taken through the one key table as the terminal host takes them, named as key
// scripts name keys.
#include "frontends/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_names.h"
#include "platform/pc_keys.h"

namespace lectern::frontends::terminal {
namespace {

using Kind = TerminalInput::Kind;

// The lesson's keys for some bytes, the pending ones flushed as a timeout would: names joined by
// spaces, "-" for an input that gives the lesson nothing, "[" and "]" for the marks of a paste.
std::string KeysFor(const std::string& bytes, bool flush = true) {
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed(bytes, inputs);
  if (flush) decoder.Flush(inputs);
  std::string out;
  for (const TerminalInput& input : inputs) {
    if (!out.empty()) out += ' ';
    std::optional<platform::Key> key;
    switch (input.kind) {
      case Kind::Key:
        key = platform::KeyForPress(input.key, input.held);
        break;
      case Kind::Character:
        key = platform::KeyForCharacter(input.character);
        break;
      case Kind::PasteStart:
        out += '[';
        continue;
      case Kind::PasteEnd:
        out += ']';
        continue;
    }
    out += key ? platform::KeyName(*key) : "-";
  }
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
  const char* keys;
};

TEST(TerminalKeys, EachTerminalFamilysSequencesGiveThePcKeys) {
  const std::vector<Case> cases = {
      // Plain bytes.
      {"letters and signs", "aZ?", "\"a\" \"Z\" \"?\""},
      {"Enter is CR", "\r", "Enter"},
      {"Tab", "\t", "Tab"},
      {"Backspace as DEL and as BS", "\x7f\x08", "Backspace Backspace"},
      {"Ctrl with letters", "\x01\x11\x1a", "Ctrl+A Ctrl+Q Ctrl+Z"},
      {"line feed is Ctrl+J", "\n", "Ctrl+J"},
      {"UTF-8 characters in code page 437", "\xc3\xa9\xc3\x9f", "\"\u00e9\" \"\u00df\""},
      {"a character code page 437 lacks", "\xe2\x82\xac", "-"},
      // xterm, and tmux and screen, which pass its forms on.
      {"xterm F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "F1 F2 F3 F4"},
      {"xterm F5 to F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "F5 F6 F7 F8 F9 F10"},
      {"xterm F11 and F12 reach no lesson", "\x1b[23~\x1b[24~", "- -"},
      {"xterm Shift, Ctrl and Alt with F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P",
       "Shift+F1 Ctrl+F1 Alt+F1"},
      {"xterm modifiers with F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", "Shift+F10 Ctrl+F10 Alt+F10"},
      {"Ctrl+Alt+F1 is Alt+F1, as on the PC", "\x1b[1;7P", "Alt+F1"},
      {"cursor keys, normal and application mode", "\x1b[A\x1b[B\x1bOC\x1bOD",
       "Up Down Right Left"},
      {"Home and End, both forms", "\x1b[H\x1bOF\x1b[1~\x1b[4~", "Home End Home End"},
      {"Ctrl with the arrows", "\x1b[1;5D\x1b[1;5C", "Ctrl+Left Ctrl+Right"},
      {"Ctrl with Home, End, PgUp, PgDn", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       "Ctrl+Home Ctrl+End Ctrl+PgUp Ctrl+PgDn"},
      {"Ctrl+Up gave nothing on a PC", "\x1b[1;5A", "-"},
      {"Insert, Delete, PgUp, PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "Ins Del PgUp PgDn"},
      {"Shift+Tab", "\x1b[Z", "scan:15"},
      {"the keypad in application mode types its digits", "\x1bOq\x1bOy\x1bOn",
       "\"1\" \"9\" \".\""},
      {"the keypad's Enter", "\x1bOM", "Enter"},
      {"modifyOtherKeys and CSI u forms", "\x1b[27;5;97~\x1b[97;3u", "Ctrl+A Alt+A"},
      // VT220 and rxvt.
      {"VT220 F1 to F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "F1 F2 F3 F4"},
      {"VT220 F13 and up are Shift with F3 and up", "\x1b[25~\x1b[34~", "Shift+F3 Shift+F10"},
      {"rxvt Home and End", "\x1b[7~\x1b[8~", "Home End"},
      {"rxvt Ctrl forms", "\x1b[5^\x1bOd\x1bOc", "Ctrl+PgUp Ctrl+Left Ctrl+Right"},
      {"rxvt Shift forms", "\x1b[3$\x1b[23$", "Del -"},
      // The Linux console.
      {"Linux console F1 to F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "F1 F2 F3 F4 F5"},
      // Alt as an Esc prefix, Esc alone by time.
      {"Esc alone", "\x1b", "Esc"},
      {"Alt with letters, either case",
       "\x1b"
       "a\x1bQ",
       "Alt+A Alt+Q"},
      {"Alt with a digit",
       "\x1b"
       "1",
       "scan:120"},
      {"Alt with a cursor key gave nothing", "\x1b\x1b[A", "-"},
      {"Alt with F1 as an Esc prefix", "\x1b\x1bOP", "Alt+F1"},
      {"Esc then O alone is Alt+O", "\x1bO", "Alt+O"},
      {"two Esc keys typed apart", "\x1b", "Esc"},
      // Sequences that are no key.
      {"an unknown sequence is dropped whole", "\x1b[99~x", "\"x\""},
      {"a broken sequence leaves the next byte", "\x1b[1\rq", "Enter \"q\""},
      {"focus reports are no keys", "\x1b[I\x1b[O", ""},
      // Bracketed paste: everything inside is text.
      {"a paste",
       "\x1b[200~a\x1b"
       "b\r\x1b[201~",
       "[ \"a\" \"b\" Enter ]"},
      {"a paste end outside a paste", "\x1b[201~z", "\"z\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysFor(c.bytes), c.keys) << c.what;
  }
}

TEST(TerminalKeys, BytesSplitAnywhereGiveTheSameKeys) {
  // Over a slow link a sequence may come in pieces; fed a byte at a time, nothing may change.
  const std::string bytes =
      "\x1b[1;5C\x1bOP\xc3\xa9\x1b[[B"
      "a\x1b"
      "b";
  KeyDecoder whole;
  std::vector<TerminalInput> at_once;
  whole.Feed(bytes, at_once);
  whole.Flush(at_once);
  KeyDecoder split;
  std::vector<TerminalInput> piecewise;
  for (const char byte : bytes) split.Feed(std::string(1, byte), piecewise);
  split.Flush(piecewise);
  EXPECT_EQ(piecewise, at_once);
  EXPECT_EQ(at_once.size(), 6u);
}

TEST(TerminalKeys, AnEscWaitsForWhatFollowsUntilTheTimeout) {
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed("\x1b", inputs);
  EXPECT_TRUE(inputs.empty());
  EXPECT_TRUE(decoder.Pending());
  // Within the timeout the next byte makes it Alt with that key.
  decoder.Feed("x", inputs);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].key, platform::PcKey::X);
  EXPECT_TRUE(inputs[0].held.alt);
  EXPECT_FALSE(decoder.Pending());
  // An unfinished UTF-8 character is held as well, and dropped at the timeout.
  inputs.clear();
  decoder.Feed("\xc3", inputs);
  EXPECT_TRUE(decoder.Pending());
  decoder.Flush(inputs);
  EXPECT_TRUE(inputs.empty());
  EXPECT_FALSE(decoder.Pending());
}

TEST(TerminalKeys, AnEndlessSequenceIsNotHeldForever) {
  // A sequence longer than any key's (line noise, a program's output echoed back) is not kept
  // waiting for its final byte; when that comes, it ends the dropped sequence, and what follows
  // is read again.
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed("\x1b[" + std::string(40, '1'), inputs);
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("zq", inputs);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].character, U'q');
}

}  // namespace
}  // namespace lectern::frontends::terminal
