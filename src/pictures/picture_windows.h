// Picture windows: a frame's PIW record names a rectangle of the graphics screen, what to do with
// the screen under it, and a chain of PIC entries, each a library picture drawn at a place, in a
// raster mode, repeated along a step with a pause after each drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/counters.h"
#include "pictures/picture_state.h"
#include "screen/messages.h"
#include "store/record_store.h"

namespace lectern::pictures {

// A PIC position or count: the value itself, or the counter it names (store::counter_ref),
// rounded half away from zero, of which the low 16 bits count as a signed value.
int16_t PicValue(const numbers::Counters& counters, int16_t v);

// The library name a PIC entry's name stands for: a number or a counter name in parentheses
// ("CAR(B3)", "CAR(7)") is replaced by the number, rounded and written plainly ("CAR(3)"), and
// the result is cut to 8 characters.
std::string PicFileName(const numbers::Counters& counters, std::string_view name);

// Shows the picture window of record `piw` and its pictures, and returns whether the window is
// to be taken down when the frame ends (RestorePicWin).
bool ShowPicWindow(PictureState& state, store::RecordStore& store,
                   const numbers::Counters& counters, const screen::Display& display, int16_t piw);

}  // namespace lectern::pictures
