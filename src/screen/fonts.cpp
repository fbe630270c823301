#include "screen/fonts.h"

namespace lectern::screen {

int16_t CharWidth(const ScreenState& s, uint8_t /*ch*/) {
  // Own fonts have widths of their own; until a font slot can be selected every character is
  // one adapter cell wide.
  (void)s;
  return 8;
}

}  // namespace lectern::screen
