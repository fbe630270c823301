/*
 * The tests write real files into a temporary folder and look them up through the free functions,
 * through the host's folder and through files held in memory. An exact name or one differing only
 * in letter case is found, and what comes back is the name as stored, not as asked for. A missing
 * file is an empty result, while a file that opens and then cannot be read raises a fatal error.
 * The in-memory files are held against the host folder, so a change to the lookup rules has to be
 * made in both.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <initializer_list>
#include <memory>

#include "lesson_builder.h"
#include "platform/errors.h"

namespace lectern::platform {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the test looks for it. Putting an existing name again replaces its content.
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
  // None of the three is an exact match, so byte order decides: capitals sort before small
  // letters, which puts "LESSON.mom" before "Lesson.mom" and that before "lesson.MOM".
  EXPECT_EQ(FindFile(folder.directory() / "lesson.mom"), folder.directory() / "LESSON.mom");
}

TEST_F(FilesTest, FindsNothingForAMissingNameOrADirectory) {
  // The wanted name is a prefix of this one, so a lookup that compared only the first characters
  // would wrongly find it.
  Put("LESSON.MOMX", "x");
  fs::create_directory(folder.directory() / "lesson.ctr");
  EXPECT_FALSE(FindFile(folder.directory() / "LESSON.MOM"));
  EXPECT_FALSE(FindFile(folder.directory() / "LESSON.CTR"));
  EXPECT_FALSE(FindFile(folder.directory() / "NOWHERE" / "LESSON.MOM"));
}

TEST_F(FilesTest, OnlyRegularFilesAndLinksToThemAreFound) {
  // A pipe would block the first read for ever and /dev/zero would fill the memory.
  Put("REAL.TXT", "text");
  fs::create_symlink(folder.directory() / "REAL.TXT", folder.directory() / "LINK.TXT");
  ASSERT_EQ(::mkfifo((folder.directory() / "PIPE.TXT").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder.directory() / "ZERO.TXT");
  fs::create_symlink(folder.directory() / "GONE", folder.directory() / "DANGLING.TXT");
  struct Case {
    const char* name;
    bool found;
  };
  for (const Case c :
       {Case{"LINK.TXT", true}, Case{"link.txt", true}, Case{"PIPE.TXT", false},
        Case{"pipe.txt", false}, Case{"ZERO.TXT", false}, Case{"DANGLING.TXT", false}}) {
    EXPECT_EQ(FindFile(folder.directory() / c.name).has_value(), c.found) << c.name;
    EXPECT_EQ(ReadWholeFile(folder.directory() / c.name).has_value(), c.found) << c.name;
  }
}

TEST_F(FilesTest, ReadsAWholeFileFoundWhateverItsCase) {
  // The length is given because the string constructor would otherwise stop at the zero byte and
  // store only "a".
  Put("defaults", std::string("a\0b", 3));
  const auto content = ReadWholeFile(folder.directory() / "DEFAULTS");
  ASSERT_TRUE(content);
  EXPECT_EQ(*content, (std::vector<uint8_t>{'a', 0, 'b'}));
}

TEST_F(FilesTest, AnEmptyFileIsReadAsNoBytesAndAMissingOneAsNothing) {
  Put("EMPTY", "");
  const auto empty = ReadWholeFile(folder.directory() / "EMPTY");
  // An empty file and a missing one differ only in whether the optional holds a value, so callers
  // must test that and not the size.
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

// The lookup rules hold alike for the host's folder and for files held in memory.
TEST_F(FilesTest, FilesInMemoryAreFoundByTheSameRulesAsOnDisk) {
  const std::vector<std::string> names = {"lesson.MOM", "Lesson.mom", "LESSON.mom", "other.ctr",
                                          "LESSON.MOMX"};
  MemoryFiles memory;
  for (const std::string& name : names) {
    // The content of each file is its own name, so comparing what is read also shows which of the
    // similar names was picked.
    Put(name, name);
    memory.Add(folder.directory() / name, std::vector<uint8_t>(name.begin(), name.end()));
  }
  const HostFolder host;
  // "lesson.mom" has no exact match and falls back to the order of names. "LESSON.MO" is only a
  // prefix, and "sub/OTHER.CTR" has a known file name in a folder that holds no such file.
  for (const std::string wanted : {"lesson.mom", "LESSON.MOM", "OTHER.CTR", "other.ctr",
                                   "LESSON.MOMX", "LESSON.MO", "MISSING", "sub/OTHER.CTR"}) {
    const fs::path path = folder.directory() / wanted;
    EXPECT_EQ(memory.Find(path), host.Find(path)) << wanted;
    EXPECT_EQ(memory.ReadWhole(path), host.ReadWhole(path)) << wanted;
  }
}

TEST_F(FilesTest, AnOpenFileReadsByPositionAndSeesItsCurrentLength) {
  Put("NAMES.MOM", "0123456789");
  MemoryFiles memory;
  memory.Add(folder.directory() / "NAMES.MOM", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  const HostFolder host;
  for (const FileSystem* files : std::initializer_list<const FileSystem*>{&host, &memory}) {
    const std::unique_ptr<OpenFile> file = files->Open(folder.directory() / "names.mom");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path(), folder.directory() / "NAMES.MOM");
    EXPECT_EQ(file->SizeBytes(), 10u);
    std::array<uint8_t, 4> out{};
    EXPECT_EQ(file->ReadAt(3, out), 4u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "3456");
    // Position 8 plus 4 bytes would end at 12, but the file has 10, so 2 bytes are read. At the
    // end or far beyond it the count is 0, not an error.
    EXPECT_EQ(file->ReadAt(8, out), 2u);  // cut short at the end
    EXPECT_EQ(file->ReadAt(10, out), 0u);
    EXPECT_EQ(file->ReadAt(1000, out), 0u);
    EXPECT_FALSE(files->Open(folder.directory() / "NOSUCH.MOM"));
  }
  // A file that grows while it is open is seen at its new length.
  Put("NAMES.MOM", "0123456789AB");
  memory.Add(folder.directory() / "NAMES.MOM", std::vector<uint8_t>(12, 'x'));
  EXPECT_EQ(host.Open(folder.directory() / "NAMES.MOM")->SizeBytes(), 12u);
  // The handle is opened while the file has 12 bytes. Adding the same path again replaces the
  // content, and the open handle must report the new 20 bytes rather than a length remembered from
  // opening.
  const std::unique_ptr<OpenFile> held = memory.Open(folder.directory() / "NAMES.MOM");
  memory.Add(folder.directory() / "NAMES.MOM", std::vector<uint8_t>(20, 'x'));
  EXPECT_EQ(held->SizeBytes(), 20u);
}

}  // namespace
}  // namespace lectern::platform
