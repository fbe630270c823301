// The small text forms a lesson source is made of, shared by the compiler and the decompiler:
// code page 437 strings as UTF-8, hex bytes, raw byte patches over a record, and TOML literals
// (quoted strings, keys and numbers) written so that they read back to the same value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectern::tools::source {

// Code page 437 bytes as UTF-8. Byte 10 is a line break and byte 13 a carriage return; every
// other byte is the character the adapter font shows for it.
std::string Utf8OfCp437(std::string_view bytes);

// The reverse: the code page 437 bytes of a UTF-8 text. A line break gives byte 10, a carriage
// return 13 and a tab 9. On a character that the code page lacks, or malformed UTF-8, returns
// nothing and sets `bad` to the offending character's text.
std::optional<std::string> Cp437OfUtf8(std::string_view text, std::string& bad);

// Lower-case hex digits, two per byte, without separators.
std::string HexOf(std::span<const uint8_t> bytes);
// Hex digits, in pairs, with any white space between the pairs. Nothing for anything else.
std::optional<std::vector<uint8_t>> BytesOfHex(std::string_view hex);

// A patch: bytes that replace those of a record from an offset on.
struct Patch {
  size_t offset = 0;
  std::vector<uint8_t> bytes;
};

// "9:414243 250:ffff": the places where `actual` differs from `built`, runs that lie close
// together written as one. Empty when they are equal. Both must be as long.
std::string PatchTextOf(std::span<const uint8_t> built, std::span<const uint8_t> actual);
// Reads the text above; nothing when it is malformed.
std::optional<std::vector<Patch>> PatchesOfText(std::string_view text);

// TOML literals.
// A basic string in double quotes, with escapes for quotes, backslashes and control characters.
std::string QuotedString(std::string_view utf8);
// A multi-line basic string ("""...""") for a text with line breaks, so it reads as it shows.
std::string MultiLineString(std::string_view utf8);
// A bare key when the key allows it, else a quoted one.
std::string KeyText(std::string_view key);
// A number that TOML reads back as exactly this double: an integer literal for whole numbers of
// moderate size, else the shortest decimal form as a float.
std::string NumberText(double value);

}  // namespace lectern::tools::source
