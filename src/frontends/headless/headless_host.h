// The headless front-end: plays a key script against the player's virtual clock, with no screen
// and no real time. The script acts only at the player's idle moments:
//  - a blocking read with no key waiting: the script acts until it has put a key into the buffer,
//    moving the clock forward to a pending wait deadline when it must;
//  - a wait step or a spin poll (the clock has already advanced): the script acts once.
// Acting takes tokens in order: output tokens are carried out at once, a wait sets a deadline
// that the next token waits for, a settle holds the tokens after it until an idle moment at which
// the player waits for a key (platform::AwaitsKey), and a key goes into the keyboard buffer
// (dropped when the buffer is full) and ends the turn, so the player sees at most one new key per
// idle moment.
// Once the script is used up, the run ends with ExitStatus::InputExhausted at the next blocking
// read, or when the idle limit has passed since the last token was taken (since time 0 for an
// empty script); so does a settle that the idle limit passes while it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/headless/key_script.h"
#include "platform/host.h"

namespace lectern::frontends::headless {

inline constexpr uint64_t kDefaultIdleLimitMs = 10000;

// Writes the outputs that shot, dump and state tokens ask for, from the run's current state. The
// implementation reports its own failures to write.
class ScriptOutputs {
 public:
  virtual ~ScriptOutputs() = default;
  virtual void Screenshot(const std::string& path) = 0;
  virtual void TextDump(const std::string& path) = 0;
  virtual void State(const std::string& path) = 0;
};

// Why a headless run ended with ExitStatus::InputExhausted.
enum class StopCause {
  None,        // it did not (yet)
  UsedUp,      // the script was used up and the player blocked on a key read
  IdleLimit,   // the script was used up and the idle limit passed
  SettleHeld,  // the idle limit passed while a settle waited for the player to wait for a key
};

class HeadlessHost : public platform::Host {
 public:
  // outputs may be null: the output tokens are then taken and do nothing.
  HeadlessHost(std::vector<ScriptToken> tokens, uint64_t idle_limit_ms = kDefaultIdleLimitMs,
               ScriptOutputs* outputs = nullptr);

  void Idle(platform::Machine& pc, platform::IdleKind kind) override;

  // True once every token has been taken.
  bool ScriptUsedUp() const { return next_ == tokens_.size(); }
  size_t TokensTaken() const { return next_; }
  // The virtual time at which the last token was taken (0 before the first).
  uint64_t LastTokenTakenMs() const { return last_taken_ms_; }
  // The deadline set by the last wait, while the next token still waits for it.
  std::optional<uint64_t> PendingDeadlineMs() const { return deadline_ms_; }
  StopCause Stopped() const { return stopped_; }
  uint64_t IdleLimitMs() const { return idle_limit_ms_; }
  bool HasTokens() const { return !tokens_.empty(); }

 private:
  enum class TurnEnd { KeyPushed, Waiting, Settling, UsedUp };

  // Takes tokens until a key is pushed, a deadline lies ahead, a settle holds (the player does
  // not wait for a key at this moment: `awaits_key` false) or the script is used up.
  TurnEnd Act(platform::Machine& pc, bool awaits_key);
  void CarryOut(const ScriptToken& token, platform::Machine& pc);
  [[noreturn]] void EndRun(StopCause cause);

  std::vector<ScriptToken> tokens_;
  uint64_t idle_limit_ms_;
  ScriptOutputs* outputs_;
  size_t next_ = 0;
  uint64_t last_taken_ms_ = 0;
  std::optional<uint64_t> deadline_ms_;
  StopCause stopped_ = StopCause::None;
};

}  // namespace lectern::frontends::headless
