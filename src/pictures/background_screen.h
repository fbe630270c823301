// The background screen that transparent pictures are laid over: a whole-screen bitmap kept in
// memory, taken out of the machine's heap once at start-up and filled from the screen whenever a
// picture window asks for a new background.
#pragma once

#include <cstdint>

#include "pictures/picture_state.h"
#include "screen/messages.h"

namespace lectern::pictures {

// Takes the 16006 bytes of BackScr out of the machine's free memory, cleared to zero. With less
// free memory the message "N bytes memory short in InitImg" (N the shortfall) waits for a key,
// and then platform::FatalError stops the run: nothing else of the start-up could go on.
void InitImg(const screen::Display& display, PictureState& pictures);

// Copies the screen into BackScr: the whole screen, header included, when the rectangle spans it
// (x2 - x1 and y2 - y1 are the largest x and y) or is a single point; otherwise the rows y1 to
// y2, in whole bytes: (x2 - x1 + 1) div PixelsPerByte bytes of each row, from the screen's x1 on,
// land from byte column x1 div PixelsPerByte on. So at an x1 that is not on a byte boundary the
// pixels land x1 mod PixelsPerByte further left, and a width that is not a whole number of bytes
// loses its last pixels. Screen pixels, inclusive, whatever the viewport; the viewport is left as
// it was. A partial capture needs its rectangle's bitmap in free memory for a moment; without it
// the message "N bytes memory short in UpdateBackScr" waits for a key and BackScr stays as it was.
void UpdateBackScr(const screen::Display& display, PictureState& pictures, int16_t x1, int16_t y1,
                   int16_t x2, int16_t y2);

}  // namespace lectern::pictures
