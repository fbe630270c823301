// Keys in a lesson source: key names (as key scripts write them), single characters, and the two
// default words of exit keys, turned into the code and character bytes that records hold, and
// back, in the form platform/key_bytes.h gives: exit keys and global keys hold the character
// upper-cased, an input field's end key as typed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_bytes.h"

namespace lectern::tools::source {

using platform::KeyBytes;

enum class KeyUse { ExitKey, EndKey };

// The two words that an exit key takes besides key names: the no-key and the any-key default.
constexpr std::array<std::string_view, 2> DefaultKeyWords() {
  return {"NoKey", "AnyKey"};
}

// `name` is UTF-8. Exit keys also take the DefaultKeyWords (any letter case).
std::optional<KeyBytes> KeyBytesOfName(std::string_view name, KeyUse use);
// Every key name KeyBytesOfName takes besides single characters, in canonical spelling: for exit
// keys "NoKey" and "AnyKey" first, then the named keys in the order of the key name table.
std::vector<std::string> AllKeyNames(KeyUse use);
// What to say after "unknown key name 'NAME'": the key meant by a name other programs use for it
// ("Return" for "Enter"), else the nearest key names, as "; did you mean 'Esc'?"; or, when none is
// close, what a key may be. A name of two characters is taken for a key written as more than one
// character rather than for a misspelt name: every near name of two letters is far off.
std::string KeyNameHint(std::string_view name, KeyUse use);
// A name (UTF-8) that KeyBytesOfName turns back into exactly these bytes, if there is one.
std::optional<std::string> NameOfKeyBytes(KeyBytes bytes, KeyUse use);

}  // namespace lectern::tools::source
