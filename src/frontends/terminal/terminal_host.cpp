#include "frontends/terminal/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "frontends/realtime/host_keys.h"
#include "frontends/realtime/screenshot_path.h"
#include "platform/errors.h"
#include "platform/pc_keys.h"
#include "platform/png_file.h"
#include "platform/render.h"

// curses last: its macros (move, erase, timeout and more) would rename what follows.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace lectern::frontends::terminal {
namespace {

using platform::IdleKind;
using platform::Machine;
using platform::PcKey;

namespace fs = std::filesystem;

// How long a note stays on the bottom line.
constexpr uint64_t kNoteMs = 4000;
// The longest sleep without a reason to wake; only a guard against a lost wake-up.
constexpr uint64_t kLongestSleepMs = 1000;
// How long an Esc waits for the rest of a sequence before it counts as the Esc key: long enough
// for a sequence split over a slow link, short enough not to be felt. ESCDELAY, which curses
// programs read for the same purpose, changes it.
constexpr uint64_t kEscapeDelayMs = 100;
// A terminal is drawn at most this often: its output is text that may cross a network.
constexpr uint64_t kRefreshMs = 33;

// The state a signal handler reaches. A handler can touch nothing else safely: it writes the
// signal's number into a pipe that the host's poll() watches (for the signals that end a run or
// resize the terminal), or, for a crash, puts the terminal's modes and screen back itself with
// the bytes and settings saved when the terminal was taken over.
struct SignalState {
  int pipe_read = -1;
  int pipe_write = -1;
  bool saved = false;
  termios saved_modes{};
  std::array<char, 256> restore_bytes{};
  size_t restore_length = 0;
};
SignalState g_signals;  // NOLINT: a signal handler has no other way to its state

constexpr std::array<int, 4> kPipedSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

extern "C" void PipeSignal(int signal) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  if (g_signals.pipe_write >= 0) (void)!write(g_signals.pipe_write, &byte, 1);
  errno = saved_errno;
}

extern "C" void CrashSignal(int signal) {
  if (g_signals.saved) {
    (void)!write(STDOUT_FILENO, g_signals.restore_bytes.data(), g_signals.restore_length);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_signals.saved_modes);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// The string of a terminfo capability, or nothing when the terminal lacks it.
const char* Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

void AppendCapability(std::string& out, const char* name) {
  if (const char* value = Capability(name)) out += value;
}

// curses writes UTF-8 only when the character type locale is UTF-8; a user's locale that is not
// is overridden for characters only (numbers and messages stay as they were).
bool UseUtf8() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
         std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

uint64_t EscapeDelayMs() {
  if (const char* text = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value >= 0 && value <= 10000) {
      return static_cast<uint64_t>(value);
    }
  }
  return kEscapeDelayMs;
}

}  // namespace

TerminalHost::TerminalHost(const TerminalOptions& options)
    : options_(options),
      feed_(options.recording),
      pass_limiter_(options.pass_rate),
      looks_(256),
      escape_delay_ms_(EscapeDelayMs()) {}

std::unique_ptr<TerminalHost> TerminalHost::Open(const TerminalOptions& options,
                                                 std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output are not a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal's kind is unknown";
    return nullptr;
  }
  if (!UseUtf8()) {
    error = "no UTF-8 locale to write the lesson's characters in";
    return nullptr;
  }
  std::unique_ptr<TerminalHost> host(new TerminalHost(options));
  termios modes{};
  const bool have_modes = tcgetattr(STDIN_FILENO, &modes) == 0;

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    error = std::string("the terminal type ") + term + " is unknown to terminfo";
    return nullptr;
  }
  set_term(screen);
  if (Capability("cup") == nullptr) {
    endwin();
    delscreen(screen);
    error = std::string("the terminal type ") + term + " cannot place its cursor";
    return nullptr;
  }
  host->open_ = true;
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  curs_set(0);
  if (has_colors() == TRUE && start_color() == OK) host->depth_ = DepthFor(COLORS);

  // What a crash handler writes to give the terminal back: leave the full-screen mode, show the
  // cursor, plain colours, no bracketed paste.
  std::string restore;
  AppendCapability(restore, "sgr0");
  AppendCapability(restore, "cnorm");
  AppendCapability(restore, "rmcup");
  AppendCapability(restore, "BD");
  restore += "\r\n";
  g_signals.restore_length = std::min(restore.size(), g_signals.restore_bytes.size());
  std::memcpy(g_signals.restore_bytes.data(), restore.data(), g_signals.restore_length);
  g_signals.saved_modes = modes;
  g_signals.saved = have_modes;

  std::array<int, 2> fds{};
  if (pipe(fds.data()) == 0) {
    for (const int fd : fds) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    g_signals.pipe_read = fds[0];
    g_signals.pipe_write = fds[1];
  }
  for (const int signal : kPipedSignals) std::signal(signal, PipeSignal);
  for (const int signal : kCrashSignals) std::signal(signal, CrashSignal);

  // The terminal's own paste arrives marked, so it is typed as a paste (never overflowing the
  // keyboard buffer) rather than as a burst of keys.
  if (const char* paste_on = Capability("BE")) putp(paste_on);
  host->screen_watch_.SetRefreshMs(kRefreshMs);
  host->pacer_.Restart(0, NowMs());
  return host;
}

TerminalHost::~TerminalHost() {
  Restore();
}

void TerminalHost::Restore() {
  if (!open_) return;
  open_ = false;
  if (const char* paste_off = Capability("BD")) putp(paste_off);
  curs_set(1);
  endwin();
  std::fflush(stdout);
  for (const int signal : kPipedSignals) std::signal(signal, SIG_DFL);
  for (const int signal : kCrashSignals) std::signal(signal, SIG_DFL);
  g_signals.saved = false;
  if (g_signals.pipe_read >= 0) {
    close(g_signals.pipe_read);
    close(g_signals.pipe_write);
    g_signals.pipe_read = -1;
    g_signals.pipe_write = -1;
  }
}

uint64_t TerminalHost::NowMs() {
  return NowUs() / 1000;
}

uint64_t TerminalHost::NowUs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

uint32_t TerminalHost::ClockSeed(const Machine& pc) {
  if (options_.recording != nullptr) return Host::ClockSeed(pc);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void TerminalHost::Bell(Machine&) {
  if (!options_.mute && open_) beep();
}

void TerminalHost::Idle(Machine& pc, IdleKind kind) {
  pc_ = &pc;
  feed_.BeginMoment(pc.clock_ms);
  if (kind != IdleKind::BlockingRead) {
    const uint64_t now_ms = NowMs();
    const uint64_t sleep_ms = pacer_.SleepMs(pc.clock_ms, now_ms);
    if (sleep_ms > 0) WaitUntil(nullptr, now_ms + sleep_ms, false);
    PollOnce(0);
    Present(pc, NowMs());
    ThrowIfQuit();
    feed_.HandOver(pc);
    return;
  }
  const uint64_t entry_clock_ms = pc.clock_ms;
  const uint64_t entry_real_ms = NowMs();
  while (true) {
    const uint64_t now_ms = NowMs();
    const std::optional<uint64_t> picture_wake_ms = Present(pc, now_ms);
    ThrowIfQuit();
    if (feed_.HasKeyFor(pc.keyboard)) break;
    uint64_t wake_ms = picture_wake_ms.value_or(now_ms + kLongestSleepMs);
    if (note_until_ms_) wake_ms = std::min(wake_ms, *note_until_ms_);
    WaitUntil(&pc, std::max(wake_ms, now_ms + 1), true);
  }
  pc.clock_ms = feed_.BlockingReadClock(entry_clock_ms, NowMs() - entry_real_ms);
  feed_.HandOver(pc);
  pacer_.Restart(pc.clock_ms, NowMs());
}

void TerminalHost::PassStarted(Machine& pc) {
  pc_ = &pc;
  const uint64_t sleep_us = pass_limiter_.SleepUs(NowUs());
  if (sleep_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(sleep_us));
  PollOnce(0);
  Present(pc, NowMs());
  ThrowIfQuit();
}

void TerminalHost::ThrowIfQuit() {
  if (quit_) throw platform::RunEnded{platform::ExitStatus::Success};
}

void TerminalHost::WaitUntil(Machine* pc, uint64_t until_ms, bool until_key) {
  while (!quit_) {
    const uint64_t now_ms = NowMs();
    if (now_ms >= until_ms) return;
    uint64_t timeout_ms = until_ms - now_ms;
    if (decoder_.Pending()) {
      // Woken when the rest of a sequence is overdue, to take what came as it is.
      const uint64_t due_ms = last_byte_ms_ + escape_delay_ms_;
      timeout_ms = std::min(timeout_ms, due_ms > now_ms ? due_ms - now_ms : 0);
    }
    PollOnce(static_cast<int>(timeout_ms));
    // Asked only after a poll: a redraw held back until the next refresh must not turn the wait
    // for it into a spin.
    if (until_key && pc != nullptr && feed_.HasKeyFor(pc->keyboard)) return;
    if (until_key && screen_watch_.RedrawWanted()) return;
  }
}

void TerminalHost::PollOnce(int timeout_ms) {
  std::array<pollfd, 2> fds{};
  fds[0] = {STDIN_FILENO, POLLIN, 0};
  fds[1] = {g_signals.pipe_read, POLLIN, 0};
  const int ready = poll(fds.data(), g_signals.pipe_read >= 0 ? 2 : 1, timeout_ms);
  std::vector<TerminalInput> inputs;
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) TakeSignals();
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    std::array<char, 512> bytes{};
    const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (got > 0) {
      decoder_.Feed(std::string_view(bytes.data(), static_cast<size_t>(got)), inputs);
      last_byte_ms_ = NowMs();
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone (its end closed): nobody is left to play.
      quit_ = true;
      if (ending_signal_ == 0) ending_signal_ = SIGHUP;
    }
  }
  if (decoder_.Pending() && NowMs() >= last_byte_ms_ + escape_delay_ms_) decoder_.Flush(inputs);
  for (const TerminalInput& input : inputs) Handle(input);
}

void TerminalHost::TakeSignals() {
  std::array<unsigned char, 64> signals{};
  ssize_t got = 0;
  while ((got = read(g_signals.pipe_read, signals.data(), signals.size())) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      if (signals[i] == SIGWINCH) {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
          resizeterm(size.ws_row, size.ws_col);
        }
        ++size_generation_;
        clearok(curscr, TRUE);
        screen_watch_.WantRedraw();
      } else {
        quit_ = true;
        ending_signal_ = signals[i];
      }
    }
  }
}

void TerminalHost::Handle(const TerminalInput& input) {
  using Kind = TerminalInput::Kind;
  if (input.kind == Kind::PasteStart || input.kind == Kind::PasteEnd) {
    pasting_ = input.kind == Kind::PasteStart;
    return;
  }
  if (pasting_) {
    if (input.kind == Kind::Character) {
      if (const std::optional<platform::Key> key = platform::KeyForCharacter(input.character)) {
        feed_.Paste(*key);
      }
    }
    return;
  }
  // A letter typed as a character (no modifier) is still its key for the questions below.
  std::optional<PcKey> key;
  platform::HeldModifiers held;
  if (input.kind == Kind::Key) {
    key = input.key;
    held = input.held;
  } else if (input.character < 0x80) {
    PcKey typed{};
    bool shift = false;
    if (KeyOfAscii(static_cast<char>(input.character), typed, shift)) key = typed;
  }

  if (asking_to_end_) {
    asking_to_end_ = false;
    if (key == PcKey::Y) quit_ = true;
    screen_watch_.WantRedraw();
    return;
  }
  if (prefix_pending_) {
    prefix_pending_ = false;
    if (key) HostCommand(*key);
    return;
  }
  if (input.kind == Kind::Key) {
    switch (realtime::HostKeyFor(input.key, input.held)) {
      case realtime::HostKey::Prefix:
        prefix_pending_ = true;
        return;
      case realtime::HostKey::ToggleFullscreen:
        // A terminal's size is its own; there is nothing to toggle.
        return;
      case realtime::HostKey::None:
        break;
    }
  }
  if (help_shown_) {
    help_shown_ = false;
    screen_watch_.WantRedraw();
    return;
  }
  if (input.kind == Kind::Key && input.key == PcKey::C && input.held.ctrl && !input.held.alt) {
    // In a terminal Ctrl+C means "stop"; a lesson that runs for a while deserves a question.
    asking_to_end_ = true;
    screen_watch_.WantRedraw();
    return;
  }
  if (input.kind == Kind::Character) {
    TypeCharacter(input.character);
    return;
  }
  if (const std::optional<platform::Key> pc_key = platform::KeyForPress(input.key, input.held)) {
    feed_.Type(*pc_key);
    return;
  }
  // A press that types text without Ctrl or Alt (a terminal sends it as a character, but a
  // modifyOtherKeys form may name the key): its character on a US keyboard.
}

void TerminalHost::TypeCharacter(char32_t character) {
  if (const std::optional<platform::Key> key = platform::KeyForCharacter(character)) {
    feed_.Type(*key);
  }
}

void TerminalHost::HostCommand(PcKey key) {
  switch (realtime::HostCommandFor(key)) {
    case realtime::HostCommand::Screenshot:
      Screenshot();
      break;
    case realtime::HostCommand::Help:
      help_shown_ = !help_shown_;
      screen_watch_.WantRedraw();
      break;
    case realtime::HostCommand::Quit:
      quit_ = true;
      break;
    case realtime::HostCommand::Paste:
      // The terminal pastes by itself (and marks it, where it can): its paste key is the way.
      ShowNote("paste with the terminal's own paste key");
      break;
    case realtime::HostCommand::None:
      break;
  }
}

void TerminalHost::Screenshot() {
  if (pc_ == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const fs::path path = realtime::NewScreenshotPath(
      realtime::ScreenshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME")), local);
  if (platform::WritePng(path, platform::RenderScreen(*pc_))) {
    ShowNote("screenshot saved: " + path.string());
  } else {
    ShowNote("cannot write " + path.string());
  }
}

void TerminalHost::ShowNote(const std::string& note) {
  note_ = note;
  note_until_ms_ = NowMs() + kNoteMs;
  screen_watch_.WantRedraw();
}

uint8_t TerminalHost::OverlayCode() const {
  // Each thing drawn over the screen, and the terminal's size, changes the picture.
  return static_cast<uint8_t>((help_shown_ ? 1 : 0) | (asking_to_end_ ? 2 : 0) |
                              (note_until_ms_ ? 4 : 0) | (prefix_pending_ ? 8 : 0) |
                              (size_generation_ << 4));
}

std::optional<uint64_t> TerminalHost::Present(const Machine& pc, uint64_t now_ms) {
  if (!open_) return std::nullopt;
  if (note_until_ms_ && now_ms >= *note_until_ms_) {
    note_until_ms_.reset();
    note_.clear();
  }
  const realtime::ScreenWatch::Look look = screen_watch_.Check(pc, OverlayCode(), now_ms);
  if (look.show) Draw(pc, look.phase);
  return look.wake_ms;
}

}  // namespace lectern::frontends::terminal
