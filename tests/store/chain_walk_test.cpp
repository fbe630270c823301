// The chain-walk guard: which records a walk may enter, and that the marks it keeps in the store
// belong to one walk only, whatever came before it.
#include "store/chain_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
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

// A store of XKY records linked as `links` says (record n links to links[n]).
RecordStore LinkedKeys(const std::vector<int16_t>& links) {
  RecordStore store = StoreWith(links.size());
  for (size_t n = 0; n < links.size(); ++n) {
    const std::span<uint8_t> record = store.Record(FileKind::XKY, n);
    WriteLink(record, NextLink(FileKind::XKY), links[n]);
    record[xky_offset::kCode] = static_cast<uint8_t>(n);  // which record the buffer holds
  }
  return store;
}

TEST(ChainCursor, WalksInLinkOrderUntilTheChainEndsOrComesRound) {
  struct Case {
    const char* what = "";
    std::vector<int16_t> links;
    int16_t first = 0;
    std::vector<int16_t> walked;
  };
  const Case cases[] = {
      {"to a negative link", {2, -1, 1}, 0, {0, 2, 1}},
      {"the end mark of a free record", {-2, 0}, 1, {1, 0}},
      {"back to a record passed", {1, 2, 0}, 0, {0, 1, 2}},
      {"onto itself", {0}, 0, {0}},
      {"past the end of the file", {3, 0, 0}, 1, {1, 0}},
  };
  for (const Case& c : cases) {
    RecordStore store = LinkedKeys(c.links);
    std::vector<int16_t> walked;
    ChainCursor chain(store, FileKind::XKY);
    EXPECT_TRUE(chain.Start(c.first)) << c.what;
    do {
      walked.push_back(chain.Record());
      // Each record the walk is on is the one in the current buffer.
      EXPECT_EQ(store.Current(FileKind::XKY)[xky_offset::kCode], chain.Record()) << c.what;
    } while (chain.Advance());
    EXPECT_EQ(walked, c.walked) << c.what;
  }
}

TEST(ChainCursor, AFirstRecordPastTheEndLeavesTheBufferAsItWas) {
  RecordStore store = LinkedKeys({-1, -1});
  ASSERT_TRUE(FetchRecord(store, 1, "XKY"));
  ChainCursor chain(store, FileKind::XKY);
  EXPECT_FALSE(chain.Start(5));
  EXPECT_EQ(store.Current(FileKind::XKY)[xky_offset::kCode], 1);
}

}  // namespace
}  // namespace lectern::store
