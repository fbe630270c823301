// A bare emulated PC with the screen set up and the headless host typing a key script, for tests
// of the blinking messages and the windows under them. Every `dump:` token of the script keeps a
// capture of the screen at that idle moment.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless_host.h"
#include "frontends/headless/key_script.h"
#include "platform/machine.h"
#include "platform/text_dump.h"
#include "screen/screen_modes.h"
#include "screen/text_output.h"
#include "screen/window_stack.h"

namespace lectern::testing {

struct ScreenCapture {
  uint64_t at_ms = 0;
  std::vector<std::string> lines;  // the text dump, one entry per screen row
  std::array<uint8_t, platform::kTextMemoryBytes> video{};
  std::array<uint8_t, platform::kFrameBufferBytes> frame{};
};

class CapturingOutputs : public frontends::headless::ScriptOutputs {
 public:
  explicit CapturingOutputs(const platform::Machine& pc) : pc_(pc) {}
  void Screenshot(const std::string&) override {}
  void State(const std::string&) override {}
  void TextDump(const std::string&) override {
    ScreenCapture capture;
    capture.at_ms = pc_.clock_ms;
    std::istringstream dump(platform::TextDump(pc_));
    for (std::string line; std::getline(dump, line);) capture.lines.push_back(line);
    capture.video = pc_.console.video_memory;
    const auto frame = pc_.graphics.frame();
    std::copy(frame.begin(), frame.end(), capture.frame.begin());
    captures.push_back(std::move(capture));
  }
  std::vector<ScreenCapture> captures;

 private:
  const platform::Machine& pc_;
};

struct ScriptedScreen {
  // The text screen as start-up leaves it, with the script ready to type.
  explicit ScriptedScreen(std::string_view script = "") {
    screen::SetupTextScreen(s, pc);
    const auto parsed = frontends::headless::ParseKeyScript(script);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    host = std::make_unique<frontends::headless::HeadlessHost>(
        parsed.tokens, frontends::headless::kDefaultIdleLimitMs, &outputs);
    pc.host = host.get();
  }
  ScriptedScreen(const ScriptedScreen&) = delete;
  ScriptedScreen& operator=(const ScriptedScreen&) = delete;

  // Graphics from start-up on, with blanking in pixel 0 as a text window's colours would leave it.
  void StartGraphics(int16_t mode) {
    screen::SetGraphicsMode(s, pc, screen::ModeChange::StartUp, mode);
    screen::SetColours(s, pc, 15, 0);
  }

  // The character and attribute of a text cell counted from 1.
  uint8_t CharAt(int col, int row) const { return pc.console.video_memory[Cell(col, row)]; }
  uint8_t AttributeAt(int col, int row) const {
    return pc.console.video_memory[Cell(col, row) + 1];
  }
  static size_t Cell(int col, int row) { return static_cast<size_t>((row - 1) * 80 + col - 1) * 2; }

  platform::Machine pc;
  screen::ScreenState s;
  screen::WindowStacks stacks;
  CapturingOutputs outputs{pc};
  std::unique_ptr<frontends::headless::HeadlessHost> host;
};

// The characters of a text row in video memory, columns first..last counted from 1.
inline std::string RowText(const std::array<uint8_t, platform::kTextMemoryBytes>& video, int row,
                           int first, int last) {
  std::string text;
  for (int col = first; col <= last; ++col) {
    text += static_cast<char>(video[ScriptedScreen::Cell(col, row)]);
  }
  return text;
}

}  // namespace lectern::testing
