// The test lesson builder is what every other test stands on, so its numbering and linking are
// checked against the store that loads its output.
#include "lesson_builder.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "store/frame_record.h"
#include "store/record_bytes.h"
#include "store/record_store.h"

namespace lectern::testing {
namespace {

using store::FileKind;

TEST(LessonBuilder, ChainsAreNumberedOnFromEarlierRecordsAndLinkedInOrder) {
  LessonBuilder lesson;
  // Two keys take records 0 and 1, so the next call starts at 2; each call returns the number of
  // its first record.
  const int16_t first = lesson.ExitKeys({{.Code = 1}, {.Code = 2}});
  const int16_t second = lesson.ExitKeys({{.Code = 3}, {.Code = 4}, {.Code = 5}});
  // An empty list adds no record, which the count of 5 below confirms, and gives -1 for "no
  // chain".
  EXPECT_EQ(lesson.ExitKeys({}), -1);
  const int16_t frame = lesson.AddFrame({.Name = "START", .XkyIndex = second});
  lesson.Write();
  store::RecordStore loaded;
  store::LoadLessonProgram(loaded, platform::HostFolder(), lesson.base());

  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(store::XkyIndex(loaded.Record(FileKind::MOM, 0)), 2);
  // Record 0 leads to 1, which ends its chain; 2 leads to 3 and 3 to 4, which ends the second. The
  // chains must not run into each other.
  const int16_t links[] = {1, -1, 3, 4, -1};
  ASSERT_EQ(loaded.Count(FileKind::XKY), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(loaded.Record(FileKind::XKY, i)[0], i + 1);
    EXPECT_EQ(store::ReadInt16(loaded.Record(FileKind::XKY, i), 2), links[i]) << i;
  }
}

TEST(LessonBuilder, DataItemsFillSlotsAndSpreadOverAsManyRecordsAsNeeded) {
  LessonBuilder lesson;
  // One empty record takes number 0, so the items must start at 1 and a result that ignored
  // earlier records would show.
  lesson.DataRecords({{}});
  const std::vector<std::string> items = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN"};
  EXPECT_EQ(lesson.DataItems(40, items), 1);  // six items of 40 to a record
  lesson.Write();
  store::RecordStore loaded;
  store::LoadLessonProgram(loaded, platform::HostFolder(), lesson.base());
  // Record 0 is the empty one; seven items at six to a record fill record 1 and start record 2.
  ASSERT_EQ(loaded.Count(FileKind::DAT), 3u);
  const auto first = loaded.Record(FileKind::DAT, 1);
  // The third item starts at 2 x 40 = 80. The length 6 is given so that the closing zero byte is
  // compared too.
  EXPECT_EQ(std::string(first.begin() + 80, first.begin() + 86), std::string("THREE\0", 6));
  // Byte 119 is the last of that slot, so zeros fill it to its end.
  EXPECT_EQ(first[119], 0);
  EXPECT_EQ(first[240], ' ');  // bytes after the last whole slot stay spaces
  EXPECT_EQ(store::ReadInt16(first, 255), 2);
  const auto second = loaded.Record(FileKind::DAT, 2);
  EXPECT_EQ(std::string(second.begin(), second.begin() + 6), std::string("SEVEN\0", 6));
  // The second slot here holds no item, so it keeps spaces and not zeros.
  EXPECT_EQ(second[40], ' ');
  EXPECT_EQ(store::ReadInt16(second, 255), -1);
}

TEST(LessonBuilder, WritesDefaultsNamingItsProgramAndOnlyTheFilesItHas) {
  LessonBuilder lesson("COURSE");
  lesson.Write();
  // No record was added, yet each of these files must exist, empty or not.
  for (const FileKind kind : store::kAllFileKinds) {
    EXPECT_TRUE(platform::FindFile(lesson.FilePath(kind))) << store::Tag(kind);
  }
  const auto defaults = platform::ReadWholeFile(lesson.directory() / "DEFAULTS");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(store::ReadString(*defaults, 27, 8), "COURSE");
  EXPECT_FALSE(platform::FindFile(lesson.directory() / "COURSE.ILB"));
  EXPECT_FALSE(platform::FindFile(lesson.directory() / "FONTS"));
}

TEST(LessonBuilder, RemovesItsFolder) {
  std::filesystem::path folder;
  {
    // The inner block ends the builder's life before the last check; the path is copied out
    // because the builder is gone by then.
    LessonBuilder lesson;
    lesson.Write();
    folder = lesson.directory();
    EXPECT_TRUE(std::filesystem::exists(folder));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace lectern::testing
