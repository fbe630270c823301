// The emulated PC that the player runs on: graphics frame buffer, text screen, keyboard, clock,
// BIOS video state, free memory and the front-end that shows it all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"

namespace lectern::platform {

// The BIOS video state that the player asks for and sets.
struct BiosVideo {
  uint8_t video_mode = 3;          // 7 on a monochrome adapter
  uint16_t cursor_shape = 0x0607;  // start line in the high byte, end line in the low byte
};

struct Machine {
  Graphics graphics;
  TextConsole console;
  Keyboard keyboard;
  BiosVideo bios;
  // The player's own clock: advanced by wait steps and spin polls, and by a Host that jumps it.
  uint64_t clock_ms = 0;
  // What a free-memory query reports. Plenty by default; tests set it lower.
  size_t free_memory_bytes = size_t{256} << 20;
  // The directory the player runs in (the lesson folder), and the files it is read from.
  std::filesystem::path directory = ".";
  std::shared_ptr<const FileSystem> files = std::make_shared<HostFolder>();
  Host* host = nullptr;
  // Notes about the host's files for the person running the program (a lesson file larger than
  // anything its format can address), said on stderr and never on the emulated screen.
  std::vector<std::string> host_warnings;
  // Set once the lesson has ended: shut-down still tests and reads the keyboard, but the Host gets
  // no more idle moments, so no further key arrives.
  bool lesson_ended = false;
};

}  // namespace lectern::platform
