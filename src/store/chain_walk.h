// Guard for walking a record chain. Lessons may link a chain back to a record already passed, or
// to a record past the end of the file (whose fetch leaves the buffer as it was, so the walk
// would see the same record again): either would make the walk go round for ever. A walk asks
// the guard before following each link and ends when it says no. Links to lower record numbers
// are legal and keep working.
//
// The records passed are marked in the store's marks for the kind, under a stamp of this walk's
// own: starting a walk clears nothing, so a walk costs in the records it passes, not in the size
// of the file, and allocates nothing. A walk begun while another walk of the same kind is under
// way (none does so today) keeps marks of its own instead, so that neither disturbs the other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/file_kinds.h"
#include "store/record_layouts.h"
#include "store/record_store.h"

namespace lectern::store {

class ChainWalk {
 public:
  ChainWalk(RecordStore& store, FileKind kind)
      // Only records a record number can name can be passed.
      : record_count_(std::min(store.Count(kind), size_t{32768})) {
    KindRecords& records = store.kinds[KindIndex(kind)];
    if (records.walk_under_way) {
      own_marks_.assign(record_count_, 0);
      marks_ = own_marks_.data();
      stamp_ = 1;
      return;
    }
    shared_ = &records;
    records.walk_under_way = true;
    // Records added since the marks were made (or a store filled without loading) get theirs now.
    if (records.walk_marks.size() < record_count_) records.walk_marks.resize(record_count_, 0);
    if (++records.walk_stamp == 0) {
      // Once in four thousand million walks the stamps come round: old marks must not count.
      std::fill(records.walk_marks.begin(), records.walk_marks.end(), 0);
      records.walk_stamp = 1;
    }
    marks_ = records.walk_marks.data();
    stamp_ = records.walk_stamp;
  }
  ~ChainWalk() {
    if (shared_ != nullptr) shared_->walk_under_way = false;
  }
  ChainWalk(const ChainWalk&) = delete;
  ChainWalk& operator=(const ChainWalk&) = delete;

  // Marks the record as passed. True when the walk may go on to it: it exists and was not
  // passed before in this walk.
  bool Enter(int16_t record) {
    if (record < 0 || static_cast<size_t>(record) >= record_count_) return false;
    uint32_t& mark = marks_[static_cast<size_t>(record)];
    if (mark == stamp_) return false;
    mark = stamp_;
    return true;
  }

 private:
  size_t record_count_;
  KindRecords* shared_ = nullptr;
  std::vector<uint32_t> own_marks_;
  uint32_t* marks_ = nullptr;
  uint32_t stamp_ = 0;
};

// The one walk along a chain of records: each record in link order, fetched into the kind's
// current buffer, the guard above asked before every link. A walk goes
//   ChainCursor chain(store, kind);
//   chain.Start(first);
//   do { ...use chain.Record() and the current buffer... } while (chain.Advance());
// A link that is negative, leads past the end of the records or back to one already passed ends
// the walk.
class ChainCursor {
 public:
  ChainCursor(RecordStore& store, FileKind kind)
      : store_(store), kind_(kind), guard_(store, kind) {}

  // Fetches the first record (`first` not negative). False when it does not exist: the buffer
  // keeps what it held, and a walk that goes on anyway sees that.
  bool Start(int16_t first) {
    guard_.Enter(first);
    record_ = first;
    return FetchRecord(store_, first, kind_);
  }
  // Takes `next` as the next record without fetching it; false when the chain ends there.
  bool Enter(int16_t next) {
    if (next < 0 || !guard_.Enter(next)) return false;
    record_ = next;
    return true;
  }
  // Fetches the record last entered (which exists: the guard lets only those in).
  void Fetch() { FetchRecord(store_, record_, kind_); }
  // Enters and fetches `next`, a link the caller read itself (where the buffer may change before
  // the link is followed).
  bool Follow(int16_t next) {
    if (!Enter(next)) return false;
    Fetch();
    return true;
  }
  // Follows the link of the record in the current buffer.
  bool Advance() { return Follow(ReadLink(store_.Current(kind_), NextLink(kind_))); }

  // The number of the record the walk is on.
  int16_t Record() const { return record_; }

 private:
  RecordStore& store_;
  FileKind kind_;
  ChainWalk guard_;
  int16_t record_ = -1;
};

}  // namespace lectern::store
