#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "lesson_builder.h"
#include "platform/errors.h"

namespace lectern::platform {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& content) {
    std::ofstream(folder.directory() / name, std::ios::binary) << content;
  }

  testing::LessonBuilder folder;  // only for its temporary folder
};

TEST_F(FilesTest, FindsAFileByItsExactName) {
  Put("LESSON.MOM", "x");
  EXPECT_EQ(FindFile(folder.directory() / "LESSON.MOM"), folder.directory() / "LESSON.MOM");
}

TEST_F(FilesTest, FindsAFileWhoseNameDiffersOnlyInLetterCase) {
  Put("lesson.mom", "x");
  EXPECT_EQ(FindFile(folder.directory() / "LESSON.MOM"), folder.directory() / "lesson.mom");
}

TEST_F(FilesTest, TakesTheFirstNameInOrderWhenSeveralDifferOnlyInCase) {
  Put("lesson.MOM", "x");
  Put("Lesson.mom", "x");
  Put("LESSON.mom", "x");
  EXPECT_EQ(FindFile(folder.directory() / "lesson.mom"), folder.directory() / "LESSON.mom");
}

TEST_F(FilesTest, FindsNothingForAMissingNameOrADirectory) {
  Put("LESSON.MOMX", "x");
  fs::create_directory(folder.directory() / "lesson.ctr");
  EXPECT_FALSE(FindFile(folder.directory() / "LESSON.MOM"));
  EXPECT_FALSE(FindFile(folder.directory() / "LESSON.CTR"));
  EXPECT_FALSE(FindFile(folder.directory() / "NOWHERE" / "LESSON.MOM"));
}

TEST_F(FilesTest, ReadsAWholeFileFoundWhateverItsCase) {
  Put("defaults", std::string("a\0b", 3));
  const auto content = ReadWholeFile(folder.directory() / "DEFAULTS");
  ASSERT_TRUE(content);
  EXPECT_EQ(*content, (std::vector<uint8_t>{'a', 0, 'b'}));
}

TEST_F(FilesTest, AnEmptyFileIsReadAsNoBytesAndAMissingOneAsNothing) {
  Put("EMPTY", "");
  const auto empty = ReadWholeFile(folder.directory() / "EMPTY");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(ReadWholeFile(folder.directory() / "MISSING"));
}

TEST_F(FilesTest, AReadThatFailsAfterOpeningIsFatalAndNamesTheFile) {
  // Reading this process's own memory at offset 0 opens fine and then fails.
  const fs::path unreadable = "/proc/self/mem";
  if (!fs::exists(unreadable)) GTEST_SKIP() << "no " << unreadable;
  try {
    ReadWholeFile(unreadable);
    FAIL() << "no error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.path(), unreadable.string());
    EXPECT_STREQ(error.what(), "read error");
  }
}

}  // namespace
}  // namespace lectern::platform
