/*
 * Loads small lessons from real files and checks what a store holds afterwards, how a record is
 * fetched into its kind's buffer, and how the loader treats absent, cut-off and oversized files.
 * LessonBuilder collects records and must write them to disk before the store loads them. Fetches
 * copy from the loaded list into one buffer per kind and share a single WalkIndex, so tests of the
 * fetch rules reset both before each case.
 */
#include "store/record_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lesson_builder.h"
#include "platform/errors.h"

namespace lectern::store {
namespace {

namespace fs = std::filesystem;
using testing::LessonBuilder;

// A std::span has no operator==, so the bytes are copied into a vector to be compared.
std::vector<uint8_t> Bytes(std::span<const uint8_t> span) {
  return {span.begin(), span.end()};
}

// Three exit keys told apart by their code, and two frames.
class LoadedLesson : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint8_t code : {10, 11, 12}) lesson.Add(XkyFields{.Code = code});
    lesson.AddFrame({.Name = "FIRST"});
    lesson.AddFrame({.Name = "SECOND"});
    // The records exist only in the builder until this call, so it has to come before the load.
    lesson.Write();
    LoadLessonProgram(store, platform::HostFolder(), lesson.base());
  }

  // The code is the first byte of an XKY record.
  uint8_t CurrentKeyCode() const { return store.Current(FileKind::XKY)[0]; }

  LessonBuilder lesson;
  RecordStore store;
};

TEST_F(LoadedLesson, HoldsEveryRecordOfEachFileInFileOrder) {
  EXPECT_EQ(store.Count(FileKind::XKY), 3u);
  EXPECT_EQ(store.Count(FileKind::MOM), 2u);
  EXPECT_EQ(store.Count(FileKind::CTR), 0u);  // an empty file is an empty list
  EXPECT_EQ(Bytes(store.Record(FileKind::XKY, 2)), BuildRecord(XkyFields{.Code = 12}));
  EXPECT_EQ(Bytes(store.Record(FileKind::MOM, 1)), BuildRecord(MomFields{.Name = "SECOND"}));
}

TEST_F(LoadedLesson, FetchRulesForFoundMissingNegativeAndUnknown) {
  struct Case {
    int16_t n;
    const char* tag;
    bool found;
    int16_t walk_index;   // after the fetch
    uint8_t buffer_code;  // XKY buffer after the fetch, which held record 0 before
  };
  // A value that no case produces by itself, so a WalkIndex still at 77 proves that the fetch did
  // not set it.
  constexpr int16_t kUntouched = 77;
  const Case cases[] = {
      {1, "XKY", true, 2, 11},
      {2, "XKY", true, 3, 12},
      {2, "XKYS", true, 3, 12},  // the tag is cut to three characters
      {3, "XKY", false, 3, 10},  // a list of exactly n records has no record n
      {500, "XKY", false, 3, 10},
      {-1, "XKY", false, kUntouched, 10},
      {-2, "XKY", false, kUntouched, 10},
      {1, "xky", false, kUntouched, 10},
      {1, "XK", false, kUntouched, 10},
      {0, "CTR", false, 0, 10},  // an empty list
  };
  // A found record sets WalkIndex to n + 1. A number past the end sets it to the count, so both 3
  // and 500 give 3. Negative numbers and unknown tags leave it alone; tags are case-sensitive and
  // need all three characters.
  for (const Case& c : cases) {
    ASSERT_TRUE(FetchRecord(store, 0, "XKY"));
    // Must follow the fetch above, which itself sets WalkIndex to 1.
    store.WalkIndex = kUntouched;
    EXPECT_EQ(FetchRecord(store, c.n, KindOfTag(c.tag)), c.found) << c.n << " " << c.tag;
    EXPECT_EQ(store.WalkIndex, c.walk_index) << c.n << " " << c.tag;
    EXPECT_EQ(CurrentKeyCode(), c.buffer_code) << c.n << " " << c.tag;
  }
}

TEST_F(LoadedLesson, AFetchCopiesTheRecordAndTouchesNoOtherBuffer) {
  ASSERT_TRUE(FetchRecord(store, 1, "MOM"));
  // Byte 0 is the length of the name, so byte 1 is the 'S' of "SECOND".
  store.Current(FileKind::MOM)[1] = 'X';              // handlers may change the buffer...
  EXPECT_EQ(store.Record(FileKind::MOM, 1)[1], 'S');  // ...but not the stored record
  EXPECT_TRUE(std::all_of(store.Current(FileKind::XKY).begin(), store.Current(FileKind::XKY).end(),
                          [](uint8_t b) { return b == 0; }));
  // Buffers have their full record size, zero-filled, before anything is fetched into them.
  EXPECT_EQ(store.Current(FileKind::XKY).size(), 6u);
  EXPECT_EQ(store.Current(FileKind::TXT).size(), 258u);
}

TEST(RecordFiles, AreFoundWhateverTheCaseOfTheirNames) {
  LessonBuilder lesson;
  lesson.Add(XkyFields{.Code = 1});
  lesson.Write();
  fs::rename(lesson.FilePath(FileKind::XKY), lesson.directory() / "lesson.xky");
  RecordStore store;
  LoadLessonProgram(store, platform::HostFolder(), lesson.base());
  EXPECT_EQ(store.Count(FileKind::XKY), 1u);
}

TEST(RecordFiles, AMissingFileLeavesItsKindEmptyEvenAfterAnEarlierLoad) {
  LessonBuilder lesson;
  lesson.Add(CtrFields{});
  lesson.Write();
  RecordStore store;
  LoadRecordFile(store, platform::HostFolder(), FileKind::CTR, lesson.FilePath(FileKind::CTR));
  ASSERT_EQ(store.Count(FileKind::CTR), 1u);
  fs::remove(lesson.FilePath(FileKind::CTR));
  // The second load must empty the list; otherwise the record of the first would live on.
  LoadRecordFile(store, platform::HostFolder(), FileKind::CTR, lesson.FilePath(FileKind::CTR));
  EXPECT_EQ(store.Count(FileKind::CTR), 0u);
  EXPECT_NO_THROW(LoadLessonProgram(store, platform::HostFolder(), lesson.directory() / "NOSUCH"));
}

TEST(RecordFiles, AFileOfTwoAndAHalfRecordsIsFatalWhileLoading) {
  LessonBuilder lesson;
  lesson.ExitKeys({{}, {}});
  // Two keys of 6 bytes and 3 more make 15 bytes, so the file ends inside record 2, counted from
  // 0.
  lesson.AddRaw(FileKind::XKY, std::vector<uint8_t>(3, 0));
  lesson.Write();
  RecordStore store;
  try {
    LoadLessonProgram(store, platform::HostFolder(), lesson.base());
    // Reached only if nothing was thrown. The try block is there so that the path and the message
    // can be checked too.
    FAIL() << "loaded";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.path(), lesson.FilePath(FileKind::XKY).string());
    EXPECT_STREQ(error.what(), "file ends inside record 2");
  }
}

TEST(RecordNumbers, TheLastNameableRecordWrapsWalkIndexLikeASixteenBitCounter) {
  LessonBuilder lesson;
  // One record more than the numbers 0 to 32767 can name. The mark goes into the last one that has
  // a number.
  std::vector<uint8_t> keys(6 * 32769);
  keys[6 * 32767] = 0x42;
  lesson.AddRaw(FileKind::XKY, keys);
  lesson.Write();
  RecordStore store;
  LoadLessonProgram(store, platform::HostFolder(), lesson.base());
  // The last one can never be named, so it is not even read.
  EXPECT_EQ(store.Count(FileKind::XKY), 32768u);
  ASSERT_TRUE(FetchRecord(store, 32767, "XKY"));
  EXPECT_EQ(store.Current(FileKind::XKY)[0], 0x42);
  // 32767 + 1 does not fit in 16 bits and wraps to -32768. Subtracting 1 and cutting back to 16
  // bits gives 32767 again, so a caller can still recover the record number.
  EXPECT_EQ(store.WalkIndex, -32768);
  EXPECT_EQ(static_cast<int16_t>(store.WalkIndex - 1), 32767);
}

}  // namespace
}  // namespace lectern::store
