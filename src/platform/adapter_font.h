// The 8 x 8 character set of the display adapter (code page 437), as the BIOS draws it in
// graphics mode and as the text screen shows it.
#pragma once

#include <cstdint>
#include <span>

namespace lectern::platform {

// Eight rows of one glyph, top row first; in each row the leftmost pixel is bit 7.
std::span<const uint8_t, 8> AdapterGlyph(uint8_t code);

}  // namespace lectern::platform
