/*
 * Turns a lesson's records into a graph whose nodes are frames and whose edges are the ways out of
 * them, and tells which nodes can be reached. FindWays builds it: for each frame it walks the exit
 * keys, then pairs the exit tests of the counter chain with the exit chain, and notes which global
 * keys the frame leaves open. ReachableFrames then spreads out from the start frame over that
 * result alone and reads no records. Targets are kept as the records give them, so whoever follows
 * a way must allow for -1 and for frames that do not exist.
 */
#include "tools/check/frame_ways.h"

#include <cmath>
#include <deque>

#include "store/chain_walk.h"
#include "store/coded_fields.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"
#include "tools/lesson_source/key_forms.h"
#include "tools/lesson_source/source_text.h"

namespace lectern::tools::check {

namespace {

using store::FileKind;

// Gives a bound as labels show it: 10000005 becomes "C5", and 12 stays a number.
std::string BoundText(double bound) {
  if (const std::optional<double> counter = BoundCounter(bound)) {
    return "C" + source::NumberText(*counter);
  }
  return source::NumberText(bound);
}

// Collects the exit keys in chain order and clears the entry of each global key they name. The
// caller must hand in global_open filled with true, since nothing here sets an entry back.
std::vector<Way> ExitKeyWays(LessonView& view, int16_t first, std::vector<bool>& global_open) {
  std::vector<Way> ways;
  store::ChainWalk walk(view.store, FileKind::XKY);
  for (int16_t r = first; walk.Enter(r);) {
    const std::span<const uint8_t> xky = view.store.Record(FileKind::XKY, static_cast<size_t>(r));
    const uint8_t code = store::xky::Code(xky), ch = store::xky::Char(xky);
    const bool is_default = ch == store::kNoKeyDefault || ch == store::kAnyKeyDefault;
    ways.push_back({is_default ? WayKind::Default : WayKind::Key, store::xky::TargetFrame(xky),
                    KeyLabel(code, ch), r});
    for (int g = 0; g < store::kGlobalKeyCount; ++g) {
      const store::GlobalKey& key = view.settings.GlobalKeys[static_cast<size_t>(g)];
      // Both bytes must match for an exit key to hide a global one. A default names no key, so it
      // hides none.
      if (!is_default && key.Code == code && key.Char == ch)
        global_open[static_cast<size_t>(g)] = false;
    }
    r = store::xky::NextKey(xky);
  }
  return ways;
}

// The exit tests of the counter chain each take the next exits of the exit chain, as many as
// they say (at least one), from where the test before stopped.
std::vector<Way> ExitWays(LessonView& view, int16_t first_op, int16_t first_exit) {
  std::vector<Way> ways;
  store::ChainWalk ops(view.store, FileKind::CTR);
  store::ChainWalk exits(view.store, FileKind::XIT);
  int16_t next_exit = first_exit;
  bool exits_left = true;
  // Two chains are walked side by side, and next_exit is kept from one test to the next. With
  // tests of 2 and 0 over exits A, B and C, the first takes A and B and the second takes C.
  for (int16_t r = first_op; exits_left && ops.Enter(r);) {
    const std::span<const uint8_t> ctr = view.store.Record(FileKind::CTR, static_cast<size_t>(r));
    // Moves on before the test below, whose continue would otherwise meet the same operation
    // again.
    r = store::ctr::NextOp(ctr);
    if (store::ctr::Operator(ctr) != static_cast<uint8_t>(store::CounterOperator::ExitTest)) {
      continue;
    }
    const double count = store::ctr::Operand(ctr);
    const std::string counter = "C" + std::to_string(store::ctr::CounterIndex(ctr));
    // A count of 0 or less still takes one exit, and a fraction rounds up: 2.5 takes three.
    for (double taken = 0; taken < std::max(count, 1.0); ++taken) {
      if (!exits.Enter(next_exit)) {
        // Later tests would find no exits either, so this ends the outer walk too.
        exits_left = false;
        break;
      }
      const std::span<const uint8_t> xit =
          view.store.Record(FileKind::XIT, static_cast<size_t>(next_exit));
      const double low = store::xit::Low(xit), high = store::xit::High(xit);
      ways.push_back({WayKind::Exit, store::xit::TargetFrame(xit),
                      counter + " in " + BoundText(low) + ".." + BoundText(high), next_exit});
      next_exit = store::xit::NextExit(xit);
    }
  }
  return ways;
}

}  // namespace

std::optional<double> BoundCounter(double bound) {
  const std::optional<double> counter = store::counter_ref::CounterOfExitBound(bound);
  if (!counter) return std::nullopt;
  return std::round(*counter);  // as the player rounds it
}

std::string KeyLabel(uint8_t code, uint8_t character) {
  if (const auto name = source::NameOfKeyBytes({code, character}, source::KeyUse::ExitKey)) {
    return *name;
  }
  return "code " + std::to_string(code) + " char " + std::to_string(character);
}

LessonWays FindWays(LessonView& view) {
  LessonWays result;
  for (int g = 0; g < store::kGlobalKeyCount; ++g) {
    const store::GlobalKey& key = view.settings.GlobalKeys[static_cast<size_t>(g)];
    result.globals.push_back({WayKind::Global, key.TargetFrame, KeyLabel(key.Code, key.Char), g});
  }
  const size_t count = view.Count(FileKind::MOM);
  // Sized before the loop, because a variant may come before its base in the file.
  result.variant_base.assign(count, false);
  for (size_t f = 0; f < count; ++f) {
    const auto frame = static_cast<int16_t>(f);
    const std::span<const uint8_t> mom = view.store.Record(FileKind::MOM, f);
    FrameWays ways{.frame = frame, .name = store::Name(mom)};
    ways.global_open.assign(store::kGlobalKeyCount, true);
    const int16_t xky = store::XkyIndex(mom);
    if (xky >= 0 && static_cast<size_t>(xky) < view.Count(FileKind::XKY)) {
      // The first exit key alone decides: the frame goes on without waiting when that record is
      // the no-key default. A frame without exit keys keeps waits at false.
      ways.waits = store::xky::Char(view.store.Record(FileKind::XKY, static_cast<size_t>(xky))) !=
                   store::kNoKeyDefault;
    } else if (xky >= 0) {
      ways.waits = true;  // the key buffer keeps a record from elsewhere; assume the worse
    }
    ways.ways = ExitKeyWays(view, xky, ways.global_open);
    // Exits are taken by exit tests, so without a counter chain the exit chain leads nowhere.
    if (store::CtrIndex(mom) >= 0) {
      for (Way& way : ExitWays(view, store::CtrIndex(mom), store::XitIndex(mom))) {
        ways.ways.push_back(std::move(way));
      }
    }
    if (store::IsVariantName(ways.name)) {
      int16_t base = -1;
      // The base's name is the variant's without its last two characters; a variant whose base is
      // not found marks nothing.
      if (store::FindFrameByName(view.names, ways.name.substr(0, ways.name.size() - 2), base) &&
          base >= 0) {
        result.variant_base[static_cast<size_t>(base)] = true;
      }
    }
    result.frames.push_back(std::move(ways));
  }
  return result;
}

std::vector<bool> ReachableFrames(const LessonView& view, const LessonWays& ways) {
  const size_t count = ways.frames.size();
  std::vector<bool> reached(count, false);
  std::vector<bool> global_taken(ways.globals.size(), false);
  std::deque<int16_t> next;
  const auto reach = [&](int16_t frame) {
    // Drops -1 (the lesson's end), frames that do not exist and frames already queued, which also
    // makes loops between frames end.
    if (frame < 0 || static_cast<size_t>(frame) >= count || reached[static_cast<size_t>(frame)]) {
      return;
    }
    reached[static_cast<size_t>(frame)] = true;
    next.push_back(frame);
  };
  reach(view.settings.StartFrame);
  while (!next.empty()) {
    // Refers to the entry in ways, not to the queue, so it outlives the pop below.
    const FrameWays& frame = ways.frames[static_cast<size_t>(next.front())];
    next.pop_front();
    for (const Way& way : frame.ways) reach(way.to);
    for (size_t g = 0; g < ways.globals.size(); ++g) {
      if (frame.global_open[g] && !global_taken[g]) {
        // A global key leads to the same frame from wherever it is pressed, so following it once
        // is enough.
        global_taken[g] = true;
        reach(ways.globals[g].to);
      }
    }
  }
  return reached;
}

}  // namespace lectern::tools::check
