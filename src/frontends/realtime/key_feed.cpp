/*
 * Hands queued keys to the emulated keyboard one per idle moment and writes each, with its wait,
 * as key script text. The caller opens a moment with BeginMoment, takes a blocking read's clock
 * from BlockingReadClock, then calls HandOver. BeginMoment carries the last moment's clock and
 * outcome forward for the other two.
 */
#include "frontends/realtime/key_feed.h"

#include <algorithm>

#include "platform/key_names.h"

namespace lectern::frontends::realtime {

namespace {
constexpr int kTokensPerLine = 12;
}  // namespace

KeyRecording::KeyRecording(std::string_view where)
    : text_("# Keys typed in " + std::string(where) +
            ", with waits in the player's clock.\n"
            "# Replay: lectern play DIR --frontend=headless --keys-file=THIS_FILE\n") {}

void KeyRecording::Wait(uint64_t wait_ms) {
  if (wait_ms == 0) return;
  // A wait starts a line, so that a recording reads as bursts of typing.
  if (tokens_on_line_ > 0) {
    text_ += '\n';
    tokens_on_line_ = 0;
  }
  Token("wait:" + std::to_string(wait_ms));
}

void KeyRecording::Key(platform::Key key) {
  Token(platform::KeyName(key));
}

void KeyRecording::Token(const std::string& token) {
  if (tokens_on_line_ == kTokensPerLine) {
    text_ += '\n';
    tokens_on_line_ = 0;
  }
  if (tokens_on_line_ > 0) text_ += ' ';
  text_ += token;
  ++tokens_on_line_;
}

bool KeyFeed::HasKeyFor(const platform::Keyboard& keyboard) const {
  if (!typed_.empty()) return true;
  return !pasted_.empty() && platform::KeysWaiting(keyboard) < platform::kKeyBufferKeys;
}

void KeyFeed::BeginMoment(uint64_t clock_ms) {
  if (in_a_moment_) {
    previous_moment_ms_ = moment_ms_;
    first_after_key_ = handed_over_this_moment_;
  }
  // The base stays put through later moments without a key: after a key at 100, moments at 110 and
  // 150 with the next key at 150 record wait:40.
  if (first_after_key_) wait_base_ms_ = clock_ms;
  moment_ms_ = clock_ms;
  in_a_moment_ = true;
  handed_over_this_moment_ = false;
}

uint64_t KeyFeed::BlockingReadClock(uint64_t entry_clock_ms, uint64_t waited_ms) const {
  uint64_t clock_ms = entry_clock_ms + waited_ms;
  // Only the first moment after a key may hand over at the clock of the moment before it.
  if (!first_after_key_ && previous_moment_ms_ && clock_ms <= *previous_moment_ms_) {
    // With the last moment at 100, a read entered at 100 that has not waited gets 101.
    clock_ms = *previous_moment_ms_ + 1;
  }
  return clock_ms;
}

bool KeyFeed::HandOver(platform::Machine& pc) {
  if (handed_over_this_moment_ || !HasKeyFor(pc.keyboard)) return false;
  std::deque<platform::Key>& queue = typed_.empty() ? pasted_ : typed_;
  const platform::Key key = queue.front();
  queue.pop_front();
  if (recording_ != nullptr) {
    // The min keeps the unsigned subtraction from wrapping if the clock is below the base.
    const uint64_t base_ms = std::min(wait_base_ms_, pc.clock_ms);
    recording_->Wait(pc.clock_ms - base_ms);
    recording_->Key(key);
  }
  platform::PushKey(pc.keyboard, key);
  handed_over_this_moment_ = true;
  // The next BeginMoment takes this as the previous clock, so it must include a blocking read's
  // jump.
  moment_ms_ = pc.clock_ms;
  return true;
}

}  // namespace lectern::frontends::realtime
