// The names of keys as scripts, lesson sources and recordings write them: "Enter", "F1",
// "Ctrl+A", "Alt+X", "Shift+F10". One table serves every reader and writer, so a recorded key
// reads back as the same key.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace lectern::platform {

struct NamedKey {
  std::string name;  // canonical spelling
  Key key;
};

// Every named key, in the order of the canonical list: the ordinary keys Enter, Esc, Tab,
// Backspace and Space, F1 to F12, the cursor block, the shifted function keys, the Ctrl cursor
// keys, Ctrl+A to Ctrl+Z and Alt+A to Alt+Z.
std::span<const NamedKey> KeyNameTable();

// The key a name stands for, ignoring case; nothing for a name that is not in the table.
std::optional<Key> KeyByName(std::string_view name);

// "; did you mean 'Enter'?" for a key name that is not in the table but close to a name of it or
// of `more_names` (names a reader knows besides the table's), or another program's word for a
// key ("Return"); "" when no name is close.
std::string KeyNameSuggestion(std::string_view name, std::span<const std::string> more_names = {});

// The canonical name of a key, or for a key without a name a form that the key script reads back
// as the same key: "\"a\"" for a printable character, "char:N" for another ordinary key, "scan:N"
// for an extended key. An ordinary key is named by its character alone, as the player reads
// nothing else of it; only where one character has two names does the scan code choose
// (character 13 with the scan code of M is "Ctrl+M", otherwise "Enter").
std::string KeyName(Key key);

// The key that types a character, with the scan code that the BIOS stores beside it for that key
// on a US keyboard (0 for a character that no single key types, such as those entered on the
// numeric pad). For a character that two keys give, the plain key wins: 13 is Enter, not Ctrl+M.
Key OrdinaryKey(uint8_t character);

}  // namespace lectern::platform
