// The chain-walk guard: which records a walk may enter, and that the marks it keeps in the store
// belong to one walk only, whatever came before it.
#include "store/chain_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace lectern::store {
namespace {

// A store whose XKY kind has `count` records of zeros, filled without loading a file, as tests
// and benchmarks build stores.
RecordStore StoreWith(size_t count) {
  RecordStore store;
  store.kinds[KindIndex(FileKind::XKY)].records.resize(count * RecordSizeBytes(FileKind::XKY));
  return store;
}

// The records of `tried`, in order, that the walk let in.
std::vector<int16_t> Entered(ChainWalk& walk, const std::vector<int16_t>& tried) {
  std::vector<int16_t> entered;
  for (const int16_t record : tried) {
    if (walk.Enter(record)) entered.push_back(record);
  }
  return entered;
}

TEST(ChainWalk, EntersEachRecordOfTheFileOnceAndNothingOutsideIt) {
  RecordStore store = StoreWith(5);
  ChainWalk walk(store, FileKind::XKY);
  // Lower numbers are fine; a number passed before, a negative one or one past the end is not.
  EXPECT_EQ(Entered(walk, {3, 1, 4, 1, -1, 5, 32767, 0, 3, 2, 4}),
            (std::vector<int16_t>{3, 1, 4, 0, 2}));
}

TEST(ChainWalk, AWalkDoesNotSeeTheRecordsAnEarlierWalkPassed) {
  RecordStore store = StoreWith(4);
  for (int round = 0; round < 3; ++round) {
    ChainWalk walk(store, FileKind::XKY);
    EXPECT_EQ(Entered(walk, {2, 0, 2, 3}), (std::vector<int16_t>{2, 0, 3})) << round;
  }
}

TEST(ChainWalk, WalksOfOtherKindsAndWalksWithinWalksKeepTheirOwnRecord) {
  RecordStore store = StoreWith(4);
  store.kinds[KindIndex(FileKind::TXT)].records.resize(4 * RecordSizeBytes(FileKind::TXT));
  ChainWalk outer(store, FileKind::XKY);
  EXPECT_TRUE(outer.Enter(1));
  {
    ChainWalk texts(store, FileKind::TXT);
    EXPECT_TRUE(texts.Enter(1));
    ChainWalk inner(store, FileKind::XKY);
    EXPECT_EQ(Entered(inner, {1, 2, 1}), (std::vector<int16_t>{1, 2}));
  }
  EXPECT_EQ(Entered(outer, {1, 2, 3}), (std::vector<int16_t>{2, 3}));
}

TEST(ChainWalk, MarksLeftFromBeforeTheStampsCameRoundDoNotCount) {
  RecordStore store = StoreWith(3);
  KindRecords& records = store.kinds[KindIndex(FileKind::XKY)];
  // The last stamp before they come round, a record never passed (0), and marks that old walks
  // left under the stamps that would come next.
  constexpr uint32_t kLast = std::numeric_limits<uint32_t>::max();
  records.walk_marks = {0, 1, kLast};
  records.walk_stamp = kLast;
  ChainWalk walk(store, FileKind::XKY);
  EXPECT_EQ(Entered(walk, {0, 1, 2, 0}), (std::vector<int16_t>{0, 1, 2}));
}

TEST(ChainWalk, RecordsAddedAfterTheMarksWereMadeCanBeEntered) {
  RecordStore store = StoreWith(2);
  { ChainWalk first(store, FileKind::XKY); }
  store.kinds[KindIndex(FileKind::XKY)].records.resize(6 * RecordSizeBytes(FileKind::XKY));
  ChainWalk walk(store, FileKind::XKY);
  EXPECT_EQ(Entered(walk, {5, 1, 5, 6}), (std::vector<int16_t>{5, 1}));
}

}  // namespace
}  // namespace lectern::store
