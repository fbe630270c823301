// The screen set-up: the text screen at start, graphics modes, the text area, erasing, the cursor.
#pragma once

#include <cstdint>

#include "screen/screen_state.h"

namespace lectern::screen {

// Why a graphics mode is being set: start-up moves the console to the BIOS character service and
// sets graphics up from scratch; a frame's mode change switches only when the mode differs, and
// only on a run that has graphics at all.
enum class ModeChange : uint8_t { StartUp, Frame };

void SetupTextScreen(ScreenState& s, platform::Machine& pc);
void SetCursorShape(platform::Machine& pc, uint8_t n);
void RestoreCursor(platform::Machine& pc);
void SetGraphicsMode(ScreenState& s, platform::Machine& pc, ModeChange change, int16_t mode);
void ResetTextArea(const ScreenState& s, platform::Machine& pc);
void EraseScreen(const ScreenState& s, platform::Machine& pc);

}  // namespace lectern::screen
