// Keys in a lesson source: key names (as key scripts write them), single characters, and the two
// default words of exit keys, turned into the code and character bytes that records hold, and
// back. The bytes differ by use: exit keys and global keys hold the character upper-cased, as the
// player compares it; an input field's end key holds it as typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lectern::tools::source {

struct KeyBytes {
  uint8_t code = 0;
  uint8_t character = 0;
  friend bool operator==(const KeyBytes&, const KeyBytes&) = default;
};

enum class KeyUse { ExitKey, EndKey };

inline constexpr uint8_t kNoKeyDefault = 128;
inline constexpr uint8_t kAnyKeyDefault = 129;

// `name` is UTF-8. Exit keys also take "NoKey" and "AnyKey" (any letter case).
std::optional<KeyBytes> KeyBytesOfName(std::string_view name, KeyUse use);
// A name (UTF-8) that KeyBytesOfName turns back into exactly these bytes, if there is one.
std::optional<std::string> NameOfKeyBytes(KeyBytes bytes, KeyUse use);

}  // namespace lectern::tools::source
