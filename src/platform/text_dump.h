// The screen as 25 lines of text in UTF-8, for scripts and tests. In text mode each line is one
// row of the text video memory. In graphics mode each line holds the cells of the console grid:
// a cell whose 8 x 8 pixels are exactly an adapter glyph in one colour on 0 shows that
// character, a cell of all 0 a blank, any other cell '?'. Trailing blanks are removed; bytes 0
// and 32 are blanks, 1 to 31 and 127 their glyphs.
#pragma once

#include <string>

namespace lectern::platform {

struct Machine;

std::string TextDump(const Machine& pc);

}  // namespace lectern::platform
