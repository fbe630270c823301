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
  if (kind == IdleKind::BlockingRead) {
    // Nothing else can happen while the player blocks, so skip straight to a pending deadline.
    while (true) {
      switch (Act(pc)) {
        case TurnEnd::KeyPushed:
          return;
        case TurnEnd::Waiting:
          pc.clock_ms = *deadline_ms_;
          break;
        case TurnEnd::UsedUp:
          EndRun();
      }
    }
  }
  if (Act(pc) == TurnEnd::UsedUp && pc.clock_ms - last_taken_ms_ >= idle_limit_ms_) EndRun();
}

HeadlessHost::TurnEnd HeadlessHost::Act(Machine& pc) {
  while (next_ < tokens_.size()) {
    if (deadline_ms_ && pc.clock_ms < *deadline_ms_) return TurnEnd::Waiting;
    deadline_ms_.reset();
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

void HeadlessHost::EndRun() {
  throw platform::RunEnded{platform::ExitStatus::InputExhausted};
}

}  // namespace lectern::frontends::headless
