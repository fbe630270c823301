#include "logic/exits.h"

#include <cmath>

#include "screen/keyboard.h"
#include "store/chain_walk.h"
#include "store/record_writer.h"

namespace lectern::logic {
namespace {

constexpr uint8_t kExitTest = 'E';
// The counter operations of one frame run along at most this many records; the exit tests share
// the chain and the bound.
constexpr int kMaxCtrRecords = 256;
constexpr double kCounterReferenceBase = 10000000.0;

double CounterValue(const Counters& counters, int index) {
  return platform::Real48ToDouble(counters.values[static_cast<size_t>(index)]);
}

// A bound above 9999999 names a counter: bound - 10000000, rounded half away from zero. A
// reference to no counter (below 0 or above 255) is taken as the plain number, so such an exit
// still compares against something definite rather than against memory past the counters.
double ResolveBound(const Counters& counters, double bound) {
  if (bound <= 9999999.0) return bound;
  const double index = std::round(bound - kCounterReferenceBase);
  if (index < 0 || index >= kCounterCount) return bound;
  return CounterValue(counters, static_cast<int>(index));
}

}  // namespace

bool KeyMatches(uint8_t code, uint8_t character, const screen::KeyState& keys) {
  return code == keys.KeyCode && character == screen::UpCase(keys.KeyChar);
}

bool MatchGlobalKeys(const shell::Settings& settings, const screen::KeyState& keys,
                     int16_t& next_frame, FrameKeys& frame_keys) {
  for (int i = 0; i < shell::kGlobalKeyCount; ++i) {
    const shell::GlobalKey entry = settings.GlobalKeys(i);
    if (KeyMatches(entry.Code, entry.Char, keys)) {
      next_frame = entry.TargetFrame;
      frame_keys.global_key_taken = true;
      return true;
    }
  }
  return false;
}

bool MatchExitKeys(store::RecordStore& store, const shell::Settings& settings,
                   const screen::KeyState& keys, int16_t first, int16_t& next_frame,
                   FrameKeys& frame_keys, bool key_read) {
  frame_keys.exitKeyOrdinal = 0;
  bool found = false;
  bool default_seen = false;
  int16_t default_target = 0;
  uint8_t default_char = 0;
  uint8_t deciding_char = 0;

  store::ChainWalk walk(store.Count(store::FileKind::XKY));
  walk.Enter(first);
  store::FetchRecord(store, first, "XKY");
  for (;;) {
    const store::XkyFields key = store::ParseXkyRecord(store.Current(store::FileKind::XKY));
    ++frame_keys.exitKeyOrdinal;
    if (KeyMatches(key.Code, key.Char, keys)) {
      next_frame = key.TargetFrame;
      found = true;
      deciding_char = key.Char;
      break;
    }
    if (key.Char == kNoKeyDefault || (key.Char == kAnyKeyDefault && key_read)) {
      default_target = key.TargetFrame;
      default_char = key.Char;
      default_seen = true;
    }
    const int16_t next = key.NextKey;
    if (next < 0 || !walk.Enter(next)) break;
    store::FetchRecord(store, next, "XKY");
  }

  if (!found && default_seen) {
    next_frame = default_target;
    found = true;
    deciding_char = default_char;
  }
  if (!found || deciding_char == kNoKeyDefault || deciding_char == kAnyKeyDefault) {
    if (MatchGlobalKeys(settings, keys, next_frame, frame_keys)) found = true;
  }
  return found;
}

void FollowExits(store::RecordStore& store, const Counters& counters, int16_t first_ctr,
                 int16_t first_xit, int16_t& next_frame) {
  // The place in the exit chain carries over from one exit test to the next.
  store::ChainWalk exit_walk(store.Count(store::FileKind::XIT));
  bool exit_chain_started = false;
  bool exit_chain_ended = false;

  store::ChainWalk ctr_walk(store.Count(store::FileKind::CTR));
  int16_t ctr = first_ctr;
  ctr_walk.Enter(ctr);
  for (int passed = 0; passed < kMaxCtrRecords; ++passed) {
    store::FetchRecord(store, ctr, "CTR");
    const store::CtrFields op = store::ParseCtrRecord(store.Current(store::FileKind::CTR));
    const int16_t next_op = op.NextOp;
    if (op.Operator == kExitTest && !exit_chain_ended) {
      const double counter = CounterValue(counters, op.CounterIndex);
      // The count is tested after each exit record is taken, so every test takes at least one,
      // and a count that is not a whole number is rounded up by the comparison.
      const double count = op.Operand;
      for (int taken = 0; taken < count || taken == 0; ++taken) {
        int16_t xit = first_xit;
        if (exit_chain_started) {
          xit = store::ParseXitRecord(store.Current(store::FileKind::XIT)).NextExit;
          if (xit < 0 || !exit_walk.Enter(xit)) {
            exit_chain_ended = true;
            break;
          }
        } else {
          exit_walk.Enter(xit);
          exit_chain_started = true;
        }
        store::FetchRecord(store, xit, "XIT");
        const store::XitFields exit = store::ParseXitRecord(store.Current(store::FileKind::XIT));
        const double low = ResolveBound(counters, exit.Low);
        const double high = ResolveBound(counters, exit.High);
        if (low <= counter && counter <= high) {
          next_frame = exit.TargetFrame;
          return;
        }
        if (exit.NextExit < 0) {
          exit_chain_ended = true;
          break;
        }
      }
    }
    if (next_op < 0 || !ctr_walk.Enter(next_op)) return;
    ctr = next_op;
  }
}

}  // namespace lectern::logic
