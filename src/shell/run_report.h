// Machine-readable reports of a run, for scripts and tests: the state object and the trace line.
#pragma once

#include <string>
#include <string_view>

#include "shell/player.h"

namespace lectern::shell {

// One JSON object: status, frame, passes, virtual_ms, graphics, mode, the non-zero counters and
// the data records written during the run. `status` is "ended", "input-exhausted",
// "max-passes", "fatal" or "running".
std::string StateJson(const Player& player, std::string_view status);

// One JSON line for a frame pass that starts: {"pass": i, "frame": N, "name": "...", "by": ...}
// and what chose the frame ("by" and the fields that go with it, from Player::frame_choice).
std::string TraceLine(const Player& player);
// The trace's last line when the lesson ends (its last frame chose frame -1): how many passes it
// took and what ended it, in the fields a pass's line has, so that a trace also says why the
// lesson stopped where it did.
std::string TraceEndLine(const Player& player);

// Code page 437 bytes as a JSON string literal (quotes included): bytes 1 to 31 and 127 as their
// glyphs, NUL as \u0000.
std::string Cp437JsonString(std::string_view bytes);

}  // namespace lectern::shell
