// The ways from one frame to the next, as the frame cycle takes them: the frame's exit keys and
// their defaults, its exits by counter value (in the order its exit tests take them), and the five
// global keys of the settings, which every frame consults for a key its exit keys do not name.
// The checker follows them to find frames nobody reaches and frames nothing leaves; the graph
// draws them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/check/lesson_view.h"

namespace lectern::tools::check {

enum class WayKind { Key, Default, Exit, Global };

struct Way {
  WayKind kind = WayKind::Key;
  int16_t to = -1;      // the frame it leads to; -1 ends the lesson
  std::string label{};  // the key's name, NoKey/AnyKey, or the counter and its range
  int record = -1;      // the XKY or XIT record, or the global key's entry from 0
};

struct FrameWays {
  int16_t frame = 0;
  std::string name{};
  bool waits = false;       // the frame waits for a key before it goes on
  std::vector<Way> ways{};  // exit keys, defaults and exits, in the order the player tries them
  // Which of the global keys this frame leaves to the settings (its exit keys name none of them).
  std::vector<bool> global_open{};
};

struct LessonWays {
  std::vector<FrameWays> frames{};
  std::vector<Way> globals{};  // the five entries of the settings
  // The frames whose text windows, picture window and input fields a variant frame shows.
  std::vector<bool> variant_base{};
};

LessonWays FindWays(LessonView& view);

// The frames a learner can come to from the start frame, by any way at all.
std::vector<bool> ReachableFrames(const LessonView& view, const LessonWays& ways);

// The counter an exit's bound names (a bound above 9999999 stands for counter bound - 10000000,
// rounded), or nothing for a bound that is a plain number.
std::optional<double> BoundCounter(double bound);

// "Enter", "\"y\"", "NoKey", or the key's bytes when no name gives them.
std::string KeyLabel(uint8_t code, uint8_t character);

}  // namespace lectern::tools::check
