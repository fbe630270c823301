// The window front-end's Host: the lesson in a desktop window. What every real-time front-end
// does alike (pacing, the pass rate, the blink, when to show the screen, handing keys over and
// recording them) is in frontends/realtime; this host adds what is SDL's: the window, its events,
// the keyboard's translation, the picture drawn into the window, the bell and the clipboard.
//
// Time. The player's clock moves by its wait steps and spin polls; this host sleeps until the
// same amount of real time has passed, so the clock keeps pace with the wall and waiting costs
// nothing (it sleeps on SDL's event wait, never spins). A blocking read sleeps until a key comes
// and moves the clock on by the time it waited, as a real PC's clock would have moved.
//
// Keys. The person's keys are handed to the player one per idle moment through a KeyFeed, which
// can record them as a key script that a headless run replays exactly. Host keys (Alt+Enter,
// F11, F12 and a letter) never reach the lesson.
//
// Picture. The screen is presented at the player's idle moments and at pass starts, when it
// changed, at most once per display refresh.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/realtime/key_feed.h"
#include "frontends/realtime/pacing.h"
#include "frontends/realtime/screen_watch.h"
#include "frontends/realtime/typematic.h"
#include "frontends/window/bell_sound.h"
#include "frontends/window/key_translation.h"
#include "frontends/window/screen_view.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace lectern::frontends::window {

struct WindowOptions {
  ViewOptions view;
  bool mute = false;
  // Frame passes per second at most, so that a frame that loops without waiting cannot take a
  // whole core.
  uint32_t pass_rate = realtime::kDefaultPassRate;
  // Where the keys typed are recorded; null for none. Recording also makes the random seed the
  // one a headless run takes, so that the replay draws the same numbers.
  realtime::KeyRecording* recording = nullptr;
  // Whether a folder holds a lesson, for folders dropped on the window.
  std::function<bool(const std::filesystem::path&)> holds_lesson;
};

// What ended a page of text shown with ShowNotice.
struct NoticeEnd {
  enum class Kind { Key, Closed, Dropped };
  Kind kind = Kind::Closed;
  std::filesystem::path folder;  // for Dropped
};
enum class NoticeWait { KeyOrClose, DropOrClose };

class WindowHost : public platform::Host {
 public:
  // Opens the window, or gives nothing and says why (no display can be opened).
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options, std::string& error);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost() override;

  void Idle(platform::Machine& pc, platform::IdleKind kind) override;
  void Bell(platform::Machine& pc) override;
  uint32_t ClockSeed(const platform::Machine& pc) override;

  // Keeps passes under the pass rate, and keeps the window answering (close, host keys, the
  // picture) during frames that never wait.
  void PassStarted(platform::Machine& pc) override;

  // Gets ready for a new run on a new machine, with the window titled for it.
  void BeginLesson(const std::string& title);
  // Keys typed from now on are not recorded (the recording is of one lesson).
  void StopRecording() {
    recording_ = nullptr;
    feed_ = realtime::KeyFeed(nullptr);
  }
  // Shows a page of text until a key (KeyOrClose only), the window is closed or a lesson folder
  // is dropped on it.
  NoticeEnd ShowNotice(const std::vector<std::string>& lines, NoticeWait wait);
  // A lesson folder dropped on the window while a lesson ran: the run was ended for it.
  std::optional<std::filesystem::path> TakeDroppedFolder();

 private:
  explicit WindowHost(const WindowOptions& options)
      : options_(options),
        recording_(options.recording),
        feed_(options.recording),
        pass_limiter_(options.pass_rate) {}

  static uint64_t NowMs();
  static uint64_t NowUs();
  void DrainEvents();
  // Handles SDL events until `until_ms` of real time (or, with until_key, until a key can be
  // handed over), sleeping on the event queue.
  void WaitUntil(platform::Machine* pc, uint64_t until_ms, bool until_key);
  void HandleEvent(const SDL_Event& event);
  void KeyDown(const SDL_KeyboardEvent& key);
  void KeyUp(const SDL_KeyboardEvent& key);
  void TextInput(const char* text);
  void TypeKey(platform::Key key, SDL_Scancode scancode);
  void HostCommand(SDL_Scancode scancode);
  void Screenshot();
  void Paste();
  void Dropped(const char* file);
  void ShowTitleNote(const std::string& note);
  void TakeRepeats();
  void ThrowIfQuit();
  // Presents the screen if it changed and a refresh has passed; returns when the picture next
  // needs attention (a present held back, a blink, the title note's end), if ever.
  std::optional<uint64_t> Present(const platform::Machine& pc, uint64_t now_ms);
  std::optional<uint64_t> NextWakeMs(const platform::Machine* pc, uint64_t now_ms);
  void Pace(platform::Machine& pc);

  WindowOptions options_;
  std::unique_ptr<ScreenView> view_;
  BellSound bell_;
  realtime::KeyRecording* recording_;
  realtime::KeyFeed feed_;
  realtime::Typematic typematic_;
  AltNumpad alt_numpad_;
  platform::Machine* pc_ = nullptr;  // the machine of the current call, for host commands

  bool quit_ = false;
  bool prefix_pending_ = false;
  bool swallow_text_ = false;
  bool help_shown_ = false;
  bool notice_mode_ = false;
  bool notice_key_ = false;
  std::optional<SDL_Scancode> held_scancode_;
  SDL_Scancode text_scancode_ = SDL_SCANCODE_UNKNOWN;
  std::optional<std::filesystem::path> dropped_;
  std::string title_;
  std::optional<uint64_t> title_note_until_ms_;

  realtime::ScreenWatch screen_watch_;
  realtime::ClockPacer pacer_;
  realtime::PassLimiter pass_limiter_;
};

}  // namespace lectern::frontends::window
