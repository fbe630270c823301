// Code page 437, the character set of the PC's adapter font, and its mapping to Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lectern::platform {

// The Unicode character that the adapter font shows for a code page 437 byte. Bytes 1 to 31 and
// 127 are the font's glyphs (smileys, arrows, the house), not control characters; 0 is U+0000.
char32_t Cp437ToUnicode(uint8_t code);

// The code page 437 byte for a Unicode character, or nothing when the set has no such character.
// U+0000 maps to 0; the glyphs of 1 to 31 and 127 map back to their bytes.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t ch);

// Decodes the next UTF-8 character of text from position pos on and moves pos past it. Returns
// nothing for a malformed sequence (pos then moves by one byte).
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos);

}  // namespace lectern::platform
