// The line editor: one line of text typed or changed in a field on the screen, with its own
// blinking cursor, a choice of the characters it accepts, insert and overwrite, and the key that
// ended the editing left for the caller. It works in the adapter font by cell and in an own font
// by pixel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/keyboard.h"
#include "screen/screen_state.h"

namespace lectern::platform {
struct Machine;
}

namespace lectern::screen {

// How a character-set mode folds the typed key before its set is tested.
enum class CaseFolding : uint8_t { None, ToLower, ToUpper };

// One character-set mode: the groups of characters it accepts, and its folding.
struct CharSetMode {
  bool numeric = false;  // "-", ".", "0" to "9"
  bool lower = false;    // "a" to "z"
  bool upper = false;    // "A" to "Z"
  bool any = false;      // every code but 8 (Backspace), 10, 12 and 13 (Enter)
  bool digits = true;    // with "any": whether "0" to "9" are among them
  CaseFolding folding = CaseFolding::None;
};

// The modes 0 to 11 that an input field names.
inline constexpr std::array<CharSetMode, 12> kCharSetModes = {{
    {},                                                                 // 0: nothing can be typed
    {.numeric = true},                                                  // 1
    {.lower = true, .folding = CaseFolding::ToLower},                   // 2
    {.upper = true, .folding = CaseFolding::ToUpper},                   // 3
    {.lower = true, .upper = true},                                     // 4
    {.numeric = true, .lower = true, .folding = CaseFolding::ToLower},  // 5
    {.numeric = true, .upper = true, .folding = CaseFolding::ToUpper},  // 6
    {.numeric = true, .lower = true, .upper = true},                    // 7
    {.any = true},                                                      // 8
    {.any = true, .digits = false},                                     // 9
    {.any = true, .folding = CaseFolding::ToUpper},                     // 10
    {.any = true, .folding = CaseFolding::ToLower},                     // 11
}};

// The key's character as mode `mode` folds it; a mode above 11 folds nothing.
uint8_t FoldKeyChar(uint8_t mode, uint8_t ch);
// Whether mode `mode` lets `ch` be typed; a mode above 11 lets nothing be typed, like mode 0.
bool InCharSet(uint8_t mode, uint8_t ch);

// Lets the learner edit `text` at cell (col, row) in at most `limit` characters in
// character-set mode `mode` (0 to 11), and returns the edited text; the key that ended the
// editing is left in keys.KeyCode and keys.KeyChar.
std::string EditLine(ScreenState& s, KeyState& keys, platform::Machine& pc, int16_t col,
                     int16_t row, uint8_t limit, uint8_t mode, std::string_view text);

}  // namespace lectern::screen
