#include "frontends/window/window_host.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <span>
#include <thread>

#include "frontends/window/notice_page.h"
#include "frontends/window/screenshot_path.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/png_file.h"
#include "platform/render.h"

namespace lectern::frontends::window {
namespace {

using platform::IdleKind;
using platform::Machine;

namespace fs = std::filesystem;

// How long a note stays in the title bar.
constexpr uint64_t kTitleNoteMs = 4000;
// The longest sleep without a reason to wake; only a guard against a lost wake-up.
constexpr uint64_t kLongestSleepMs = 1000;

// What the window shows: the screen, with or without the host-key list over it.
enum class Overlay : uint8_t { None, HostKeys };

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<WindowHost> host(new WindowHost(options));
  host->view_ = ScreenView::Open(options.view, error);
  if (!host->view_) return nullptr;
  host->title_ = options.view.title;
  host->screen_watch_.SetRefreshMs(host->view_->RefreshIntervalMs());
  SDL_StartTextInput();
  // A folder dropped on the window is a lesson to start.
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  return host;
}

WindowHost::~WindowHost() {
  SDL_StopTextInput();
}

uint64_t WindowHost::NowMs() {
  return SDL_GetTicks64();
}

uint64_t WindowHost::NowUs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void WindowHost::BeginLesson(const std::string& title) {
  title_ = title;
  if (!title_note_until_ms_) view_->SetTitle(title_);
  quit_ = false;
  prefix_pending_ = false;
  help_shown_ = false;
  // Keys typed for the lesson before are not for this one, and its clock starts again at 0.
  feed_ = realtime::KeyFeed(recording_);
  typematic_.Release();
  held_scancode_.reset();
  pacer_.Restart(0, NowMs());
  pass_limiter_.Restart();
  screen_watch_.Restart();
}

std::optional<fs::path> WindowHost::TakeDroppedFolder() {
  std::optional<fs::path> folder = std::move(dropped_);
  dropped_.reset();
  return folder;
}

uint32_t WindowHost::ClockSeed(const Machine& pc) {
  if (options_.recording != nullptr) return Host::ClockSeed(pc);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void WindowHost::Bell(Machine&) {
  if (!options_.mute) bell_.Beep();
}

void WindowHost::Idle(Machine& pc, IdleKind kind) {
  pc_ = &pc;
  feed_.BeginMoment(pc.clock_ms);
  if (kind != IdleKind::BlockingRead) {
    // What the player drew before this wait is shown before the sleep, not after it: the screen
    // of a PC showed its memory at once, and a key's echo would otherwise wait for the step.
    Present(pc, NowMs());
    Pace(pc);
    TakeRepeats();
    Present(pc, NowMs());
    ThrowIfQuit();
    feed_.HandOver(pc);
    return;
  }
  const uint64_t entry_clock_ms = pc.clock_ms;
  const uint64_t entry_real_ms = NowMs();
  while (true) {
    TakeRepeats();
    Present(pc, NowMs());
    ThrowIfQuit();
    if (feed_.HasKeyFor(pc.keyboard)) break;
    const uint64_t now_ms = NowMs();
    const uint64_t wake_ms = NextWakeMs(&pc, now_ms).value_or(now_ms + kLongestSleepMs);
    WaitUntil(&pc, std::max(wake_ms, now_ms + 1), true);
  }
  pc.clock_ms = feed_.BlockingReadClock(entry_clock_ms, NowMs() - entry_real_ms);
  feed_.HandOver(pc);
  pacer_.Restart(pc.clock_ms, NowMs());
}

void WindowHost::Pace(Machine& pc) {
  // Sleeps until real time has caught up with the player's clock, or until a key comes: a key
  // typed during a wait step is handed over at once instead of at the step's end, which took up
  // to 10 ms off the time from a key to the screen. The player's clock does not change, so a
  // recording of the keys replays the same.
  const uint64_t sleep_ms = pacer_.SleepMs(pc.clock_ms, NowMs());
  if (sleep_ms > 0) WaitUntil(&pc, NowMs() + sleep_ms, /*until_key=*/true);
  DrainEvents();
}

void WindowHost::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void WindowHost::PassStarted(Machine& pc) {
  pc_ = &pc;
  const uint64_t sleep_us = pass_limiter_.SleepUs(NowUs());
  if (sleep_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(sleep_us));
  DrainEvents();
  Present(pc, NowMs());
  ThrowIfQuit();
}

void WindowHost::WaitUntil(Machine* pc, uint64_t until_ms, bool until_key) {
  while (true) {
    const uint64_t now_ms = NowMs();
    if (now_ms >= until_ms || quit_) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(until_ms - now_ms)) != 0) {
      HandleEvent(event);
      while (SDL_PollEvent(&event)) HandleEvent(event);
    }
    if (until_key && pc != nullptr && feed_.HasKeyFor(pc->keyboard)) return;
    if (notice_mode_ && (notice_key_ || dropped_)) return;
    if (until_key && screen_watch_.RedrawWanted()) return;
  }
}

std::optional<uint64_t> WindowHost::NextWakeMs(const Machine* pc, uint64_t now_ms) {
  std::optional<uint64_t> wake = Present(*pc, now_ms);
  const auto earliest = [&wake](std::optional<uint64_t> at) {
    if (at && (!wake || *at < *wake)) wake = at;
  };
  earliest(typematic_.NextRepeatMs());
  earliest(title_note_until_ms_);
  return wake;
}

std::optional<uint64_t> WindowHost::Present(const Machine& pc, uint64_t now_ms) {
  if (title_note_until_ms_ && now_ms >= *title_note_until_ms_) {
    title_note_until_ms_.reset();
    view_->SetTitle(title_);
  }
  const Overlay overlay = help_shown_ ? Overlay::HostKeys : Overlay::None;
  const realtime::ScreenWatch::Look look =
      screen_watch_.Check(pc, static_cast<realtime::ScreenWatch::Overlay>(overlay), now_ms);
  if (!look.show) return look.wake_ms;
  // The bytes the screen was made from stand for its picture, composed or not.
  const std::span<const uint8_t> key = screen_watch_.ShownBytes();
  if (!view_->ShowComposed(key)) {
    platform::RgbImage image = platform::RenderScreen(pc, look.phase);
    if (help_shown_) image = RenderOverlay(image, HostKeyHelpLines());
    view_->Show(image, key);
  }
  return look.wake_ms;
}

void WindowHost::ThrowIfQuit() {
  if (quit_) throw platform::RunEnded{platform::ExitStatus::Success};
}

void WindowHost::TakeRepeats() {
  const int repeats = typematic_.RepeatsDue(NowMs());
  const std::optional<platform::Key> held = typematic_.HeldKey();
  if (!held) return;
  for (int i = 0; i < repeats; ++i) feed_.Type(*held);
}

void WindowHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The key-up of a held key may go to another window; stop its repeats now.
          typematic_.Release();
          held_scancode_.reset();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          if (!view_->Redraw()) screen_watch_.WantRedraw();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      screen_watch_.WantRedraw();
      view_->ForgetComposed();
      if (!view_->Redraw()) screen_watch_.WantRedraw();
      break;
    case SDL_DROPFILE:
      Dropped(event.drop.file);
      SDL_free(event.drop.file);
      break;
    case SDL_KEYDOWN:
      KeyDown(event.key);
      break;
    case SDL_KEYUP:
      KeyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      TextInput(event.text.text);
      break;
    default:
      break;
  }
}

void WindowHost::KeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Scancode scancode = key.keysym.scancode;
  const Uint16 modifiers = key.keysym.mod;
  // The host's own key repeat is ignored, and so is the text it brings: held keys repeat at the
  // PC's pace, from the typematic.
  swallow_text_ = true;
  if (key.repeat != 0) return;
  if (prefix_pending_) {
    prefix_pending_ = false;
    HostCommand(scancode);
    return;
  }
  switch (HostKeyFor(scancode, modifiers)) {
    case HostKey::ToggleFullscreen:
      view_->ToggleFullscreen();
      return;
    case HostKey::Prefix:
      prefix_pending_ = true;
      return;
    case HostKey::None:
      break;
  }
  if (notice_mode_) {
    notice_key_ = true;
    return;
  }
  if (help_shown_) {
    // Any key puts the list away and goes no further.
    help_shown_ = false;
    screen_watch_.WantRedraw();
    return;
  }
  if (alt_numpad_.Digit(scancode, modifiers)) return;
  if (const std::optional<platform::Key> pc_key = KeyForKeyDown(scancode, modifiers)) {
    TypeKey(*pc_key, scancode);
    return;
  }
  // The text input that follows types the character of this press.
  swallow_text_ = false;
  text_scancode_ = scancode;
}

void WindowHost::KeyUp(const SDL_KeyboardEvent& key) {
  const SDL_Scancode scancode = key.keysym.scancode;
  if (scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT) {
    if (const std::optional<uint8_t> code = alt_numpad_.Finish()) {
      if (!notice_mode_ && !help_shown_) feed_.Type(KeyForAltNumpadCode(*code));
    }
  }
  if (held_scancode_ == scancode) {
    typematic_.Release();
    held_scancode_.reset();
  }
}

void WindowHost::TextInput(const char* text) {
  if (swallow_text_ || notice_mode_ || help_shown_) return;
  const std::string_view typed(text);
  size_t pos = 0;
  while (pos < typed.size()) {
    const std::optional<char32_t> ch = platform::NextUtf8(typed, pos);
    if (!ch) continue;
    if (const std::optional<platform::Key> key = platform::KeyForCharacter(*ch)) {
      TypeKey(*key, text_scancode_);
    }
  }
}

void WindowHost::TypeKey(platform::Key key, SDL_Scancode scancode) {
  feed_.Type(key);
  typematic_.Press(key, NowMs());
  held_scancode_ = scancode;
}

void WindowHost::HostCommand(SDL_Scancode scancode) {
  const std::optional<platform::PcKey> key = PcKeyOf(scancode);
  switch (key ? realtime::HostCommandFor(*key) : realtime::HostCommand::None) {
    case realtime::HostCommand::Screenshot:
      Screenshot();
      break;
    case realtime::HostCommand::Paste:
      Paste();
      break;
    case realtime::HostCommand::Quit:
      quit_ = true;
      break;
    case realtime::HostCommand::Help:
      if (!notice_mode_) {
        help_shown_ = !help_shown_;
        screen_watch_.WantRedraw();
      }
      break;
    case realtime::HostCommand::None:
      // Any other key after F12 does nothing, and reaches nothing.
      break;
  }
}

void WindowHost::Screenshot() {
  if (pc_ == nullptr || notice_mode_) return;
  const char* xdg = std::getenv("XDG_PICTURES_DIR");
  const char* home = std::getenv("HOME");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const fs::path path = NewScreenshotPath(ScreenshotFolder(xdg, home), local);
  if (platform::WritePng(path, platform::RenderScreen(*pc_))) {
    ShowTitleNote("screenshot saved: " + path.string());
  } else {
    std::cerr << "lectern: " << path.string() << ": cannot write this file\n";
    ShowTitleNote("cannot write " + path.string());
  }
}

void WindowHost::Paste() {
  if (notice_mode_ || !SDL_HasClipboardText()) return;
  char* clipboard = SDL_GetClipboardText();
  if (clipboard == nullptr) return;
  const std::string_view text(clipboard);
  size_t pos = 0;
  bool after_cr = false;
  while (pos < text.size()) {
    const std::optional<char32_t> ch = platform::NextUtf8(text, pos);
    if (!ch) continue;
    // A line break pasted from any system is one Enter.
    const bool folded = after_cr && *ch == U'\n';
    after_cr = *ch == U'\r';
    if (folded) continue;
    if (const std::optional<platform::Key> key = platform::KeyForCharacter(*ch)) feed_.Paste(*key);
  }
  SDL_free(clipboard);
}

void WindowHost::Dropped(const char* file) {
  fs::path folder = file;
  std::error_code error;
  // A file dropped from a lesson folder stands for its folder.
  if (!fs::is_directory(folder, error)) folder = folder.parent_path();
  if (options_.holds_lesson && !options_.holds_lesson(folder)) {
    // While a lesson runs, a folder without one is not worth ending it for.
    if (!notice_mode_) {
      ShowTitleNote("no lesson in " + folder.string());
      return;
    }
  }
  dropped_ = folder;
  if (!notice_mode_) quit_ = true;
}

void WindowHost::ShowTitleNote(const std::string& note) {
  view_->SetTitle(title_ + " - " + note);
  title_note_until_ms_ = NowMs() + kTitleNoteMs;
}

NoticeEnd WindowHost::ShowNotice(const std::vector<std::string>& lines, NoticeWait wait) {
  notice_mode_ = true;
  notice_key_ = false;
  quit_ = false;
  help_shown_ = false;
  dropped_.reset();
  // The page's own text is its key: it cannot be mistaken for a screen or for another page.
  std::string page_key = "page";
  for (const std::string& line : lines) page_key += "\n" + line;
  view_->Show(RenderNotice(lines),
              std::span(reinterpret_cast<const uint8_t*>(page_key.data()), page_key.size()));
  // The lesson's screen is no longer what the window shows.
  screen_watch_.ForgetShown();
  NoticeEnd end;
  while (true) {
    const uint64_t now_ms = NowMs();
    if (title_note_until_ms_ && now_ms >= *title_note_until_ms_) {
      title_note_until_ms_.reset();
      view_->SetTitle(title_);
    }
    if (quit_) break;
    if (dropped_) {
      end.kind = NoticeEnd::Kind::Dropped;
      end.folder = *TakeDroppedFolder();
      break;
    }
    if (notice_key_ && wait == NoticeWait::KeyOrClose) {
      end.kind = NoticeEnd::Kind::Key;
      break;
    }
    notice_key_ = false;
    WaitUntil(nullptr, title_note_until_ms_.value_or(now_ms + kLongestSleepMs), false);
  }
  notice_mode_ = false;
  quit_ = false;
  return end;
}

}  // namespace lectern::frontends::window
