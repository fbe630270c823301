#include "frontends/headless/headless_host.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/errors.h"
#include "platform/machine.h"

namespace lectern::frontends::headless {

using platform::IdleKind;
using platform::Machine;

HeadlessHost::HeadlessHost(std::vector<ScriptToken> tokens, uint64_t idle_limit_ms,
                           ScriptOutputs* outputs)
    : tokens_(std::move(tokens)), idle_limit_ms_(idle_limit_ms), outputs_(outputs) {}

void HeadlessHost::Idle(Machine& pc, IdleKind kind) {
  const bool awaits_key = platform::AwaitsKey(pc.keyboard, kind);
  if (kind == IdleKind::BlockingRead) {
    // Nothing else can happen while the player blocks, so skip straight to a pending deadline.
    // A blocking read waits for a key, so a settle never holds here.
    while (true) {
      switch (Act(pc, awaits_key)) {
        case TurnEnd::KeyPushed:
          return;
        case TurnEnd::Waiting:
          pc.clock_ms = *deadline_ms_;
          break;
        case TurnEnd::Settling:  // not reached: a blocking read waits for a key
          EndRun(StopCause::SettleHeld);
        case TurnEnd::UsedUp:
          EndRun(StopCause::UsedUp);
      }
    }
  }
  const TurnEnd end = Act(pc, awaits_key);
  if (pc.clock_ms - last_taken_ms_ < idle_limit_ms_) return;
  if (end == TurnEnd::UsedUp) EndRun(StopCause::IdleLimit);
  // A frame that never waits for a key would hold a settle for ever.
  if (end == TurnEnd::Settling) EndRun(StopCause::SettleHeld);
}

HeadlessHost::TurnEnd HeadlessHost::Act(Machine& pc, bool awaits_key) {
  while (next_ < tokens_.size()) {
    if (deadline_ms_ && pc.clock_ms < *deadline_ms_) return TurnEnd::Waiting;
    deadline_ms_.reset();
    if (tokens_[next_].kind == TokenKind::Settle && !awaits_key) return TurnEnd::Settling;
    const ScriptToken& token = tokens_[next_++];
    last_taken_ms_ = pc.clock_ms;
    CarryOut(token, pc);
    if (token.kind == TokenKind::Key) return TurnEnd::KeyPushed;
  }
  return TurnEnd::UsedUp;
}

void HeadlessHost::CarryOut(const ScriptToken& token, Machine& pc) {
  switch (token.kind) {
    case TokenKind::Key:
      // A full buffer drops the key, as the keyboard would; the key's turn is still used.
      platform::PushKey(pc.keyboard, token.key);
      break;
    case TokenKind::Settle:
      break;
    case TokenKind::Wait: {
      // Saturate rather than wrap, so a huge wait means "never" and not "at once".
      const uint64_t room = std::numeric_limits<uint64_t>::max() - pc.clock_ms;
      deadline_ms_ = pc.clock_ms + std::min(token.wait_ms, room);
      break;
    }
    case TokenKind::Shot:
      if (outputs_ != nullptr) outputs_->Screenshot(token.path);
      break;
    case TokenKind::Dump:
      if (outputs_ != nullptr) outputs_->TextDump(token.path);
      break;
    case TokenKind::State:
      if (outputs_ != nullptr) outputs_->State(token.path);
      break;
  }
}

void HeadlessHost::EndRun(StopCause cause) {
  stopped_ = cause;
  throw platform::RunEnded{platform::ExitStatus::InputExhausted};
}

}  // namespace lectern::frontends::headless
