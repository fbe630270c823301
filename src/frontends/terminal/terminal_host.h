// The terminal front-end's Host: the lesson in a text terminal (a terminal window, the Linux
// console, ssh, tmux), drawn through ncurses and the terminal's terminfo entry. Pacing, the pass
// rate, the blink, when to show the screen again and handing keys over are frontends/realtime's,
// as for the window; this host adds what is the terminal's: its cells, its colours, the bytes of
// its keys, its size and its signals.
//
// Screen. The text screen is the terminal's top left 80 x 25 cells, character for character and
// in the attribute's colours; blinking cells are redrawn in their hidden phase. The graphics
// screen is drawn in block characters, scaled to fit. curses sends only the cells that changed.
//
// Keys. The terminal's bytes are read here (not through curses) and decoded by KeyDecoder into PC
// keys by position; the one key table gives their BIOS keys. Host keys are the window's: F12 then
// a letter. Ctrl+C asks before it ends the lesson.
//
// The terminal is given back as it was whatever ends the run: the end of the lesson, a fatal
// error, an exception, SIGINT, SIGTERM, SIGHUP, and (as far as a signal handler can) a crash.
// Waiting sleeps in poll() on the terminal and a signal pipe; it never spins.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/realtime/key_feed.h"
#include "frontends/realtime/pacing.h"
#include "frontends/realtime/screen_watch.h"
#include "frontends/terminal/block_picture.h"
#include "frontends/terminal/cell_colours.h"
#include "frontends/terminal/key_decoder.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace lectern::frontends::terminal {

struct TerminalOptions {
  BlockShape blocks = BlockShape::Half;
  // The graphics screen at most this many times 80 x 25 cells (0: as large as fits). Text on it
  // reads best at 1, where each character of the console grid is one cell.
  int largest_scale = 0;
  // Text screens as plain lines for a screen reader: line characters as spaces, a changed line
  // written whole, the cursor always where the player's is.
  bool screen_reader = false;
  bool mute = false;
  uint32_t pass_rate = realtime::kDefaultPassRate;
  realtime::KeyRecording* recording = nullptr;
};

// The smallest terminal the lesson is shown in: the text screen's size.
inline constexpr int kLeastColumns = 80;
inline constexpr int kLeastRows = 25;

class TerminalHost : public platform::Host {
 public:
  // Takes over the terminal on standard input and output, or gives nothing and says why.
  static std::unique_ptr<TerminalHost> Open(const TerminalOptions& options, std::string& error);
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;
  ~TerminalHost() override;

  void Idle(platform::Machine& pc, platform::IdleKind kind) override;
  void PassStarted(platform::Machine& pc) override;
  void Bell(platform::Machine& pc) override;
  uint32_t ClockSeed(const platform::Machine& pc) override;

  // Gives the terminal back as it was found. Called by the destructor too; once is enough.
  void Restore();
  // The signal (SIGINT, SIGTERM, SIGHUP) that ended the run, or 0.
  int EndingSignal() const { return ending_signal_; }

 private:
  explicit TerminalHost(const TerminalOptions& options);

  static uint64_t NowMs();
  static uint64_t NowUs();
  // Reads what the terminal and the signals sent until `until_ms`, sleeping in poll(); with
  // until_key, returns once a key can be handed over or the screen wants drawing.
  void WaitUntil(platform::Machine* pc, uint64_t until_ms, bool until_key);
  void PollOnce(int timeout_ms);
  void TakeSignals();
  void Handle(const TerminalInput& input);
  void HostCommand(platform::PcKey key);
  void TypeCharacter(char32_t character);
  void Screenshot();
  void ShowNote(const std::string& note);
  void ThrowIfQuit();
  std::optional<uint64_t> Present(const platform::Machine& pc, uint64_t now_ms);
  void Draw(const platform::Machine& pc, platform::BlinkPhase phase);
  void DrawText(const platform::Machine& pc, platform::BlinkPhase phase);
  void DrawGraphics(const platform::Machine& pc, platform::BlinkPhase phase, int columns, int rows);
  void DrawOverlays(int columns, int rows);
  // How the terminal shows a PC foreground on a PC background: its colour pair and attributes,
  // worked out once per combination.
  struct CellLook {
    int pair = -1;  // -1: not worked out yet
    unsigned attributes = 0;
  };
  const CellLook& LookFor(uint8_t foreground, uint8_t background);
  void PutCell(int row, int column, char32_t glyph, uint8_t foreground, uint8_t background);
  uint8_t OverlayCode() const;

  TerminalOptions options_;
  realtime::KeyFeed feed_;
  realtime::ScreenWatch screen_watch_;
  realtime::ClockPacer pacer_;
  realtime::PassLimiter pass_limiter_;
  KeyDecoder decoder_;
  ColourDepth depth_ = ColourDepth::None;
  std::vector<CellLook> looks_;      // by PC foreground * 16 + background
  platform::Machine* pc_ = nullptr;  // the machine of the current call, for host commands
  bool open_ = false;

  uint64_t last_byte_ms_ = 0;
  uint64_t escape_delay_ms_;
  bool quit_ = false;
  int ending_signal_ = 0;
  bool prefix_pending_ = false;
  bool asking_to_end_ = false;
  bool help_shown_ = false;
  bool pasting_ = false;
  std::string note_;
  std::optional<uint64_t> note_until_ms_;
  uint8_t size_generation_ = 0;
  // The screen reader's lines as last written, to write again only those that changed.
  std::vector<std::u32string> reader_lines_;
  std::vector<std::u32string> drawn_lines_;  // the lines of the picture being drawn
};

}  // namespace lectern::frontends::terminal
