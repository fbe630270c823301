// Guard for walking a record chain. Lessons may link a chain back to a record already passed, or
// to a record past the end of the file (whose fetch leaves the buffer as it was, so the walk
// would see the same record again): either would make the walk go round for ever. A walk asks
// the guard before following each link and ends when it says no. Links to lower record numbers
// are legal and keep working.
#pragma once

#include <cstdint>
#include <vector>

namespace lectern::store {

class ChainWalk {
 public:
  explicit ChainWalk(int record_count)
      : record_count_(record_count), visited_(static_cast<size_t>(record_count), false) {}

  // Marks the record as passed. True when the walk may go on to it: it exists and was not
  // passed before in this walk.
  bool Enter(int16_t record) {
    if (record < 0 || record >= record_count_) return false;
    if (visited_[static_cast<size_t>(record)]) return false;
    visited_[static_cast<size_t>(record)] = true;
    return true;
  }

 private:
  int record_count_;
  std::vector<bool> visited_;
};

}  // namespace lectern::store
