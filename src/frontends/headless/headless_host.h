// The headless front-end: plays a key script against the player's virtual clock, with no screen
// and no real time. The script acts only at the player's idle moments:
//  - a blocking read with no key waiting: the script acts until it has put a key into the buffer,
//    moving the clock forward to a pending wait deadline when it must;
//  - a wait step or a spin poll (the clock has already advanced): the script acts once.
// Acting takes tokens in order: output tokens are carried out at once, a wait sets a deadline
// that the next token waits for, and a key goes into the keyboard buffer (dropped when the buffer
// is full) and ends the turn, so the player sees at most one new key per idle moment.
// Once the script is used up, the run ends with ExitStatus::InputExhausted at the next blocking
// read, or when the idle limit has passed since the last token was taken (since time 0 for an
// empty script).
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

 private:
  enum class TurnEnd { KeyPushed, Waiting, UsedUp };

  // Takes tokens until a key is pushed, a deadline lies ahead or the script is used up.
  TurnEnd Act(platform::Machine& pc);
  void CarryOut(const ScriptToken& token, platform::Machine& pc);
  [[noreturn]] static void EndRun();

  std::vector<ScriptToken> tokens_;
  uint64_t idle_limit_ms_;
  ScriptOutputs* outputs_;
  size_t next_ = 0;
  uint64_t last_taken_ms_ = 0;
  std::optional<uint64_t> deadline_ms_;
};

}  // namespace lectern::frontends::headless
