#include "frontends/terminal/text_cells.h"

#include "platform/cp437.h"

namespace lectern::frontends::terminal {

bool IsLineCharacter(uint8_t code) {
  // 176 to 178 are the shades, 179 to 218 the single and double lines, 219 to 223 the blocks.
  return code >= 0xB0 && code <= 0xDF;
}

TextCell CellFor(uint8_t code, uint8_t attribute, platform::BlinkPhase phase, bool screen_reader) {
  TextCell cell;
  cell.foreground = attribute & 0x0F;
  cell.background = (attribute >> 4) & 0x07;
  const bool hidden = (attribute & 0x80) != 0 && phase == platform::BlinkPhase::Hidden;
  // Byte 0 is a blank, as the adapter drew it.
  if (code == 0 || hidden || (screen_reader && IsLineCharacter(code))) {
    cell.glyph = U' ';
  } else {
    cell.glyph = platform::Cp437ToUnicode(code);
  }
  return cell;
}

}  // namespace lectern::frontends::terminal
