/*
 * Checks how frame names are loaded and looked up, and how a variant frame such as INTRO.B borrows
 * from its base frame. The fixture writes a lesson, loads the program into the store and then the
 * names into a table of at most 500. Lookups beyond the table read the file through a buffer of
 * their own, so the store's current frame stays as it was. ResolveVariantFrame works on that
 * current frame, so a test must fetch the variant first.
 */
#include "store/frame_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "lesson_builder.h"
#include "platform/errors.h"
#include "store/record_writer.h"

namespace lectern::store {
namespace {

using testing::LessonBuilder;

std::string Numbered(int i) {
  return "F" + std::to_string(i);
}

enum class Files { HostFolder, InMemory };

// A lesson whose frames are named F0, F1, ... unless a test renames some, with TxwIndex equal to
// the frame number so that a variant shows which frame it took its elements from. Each test runs
// on the lesson folder and again on the same files held in memory, which must read the same.
class FrameNamesTest : public ::testing::TestWithParam<Files> {
 protected:
  // Call once per test, before any lookup. The offsets of 1000 let an index tell both its kind and
  // its frame: 2001 is the field index of frame 1. The largest lesson here has 700 frames, so 3699
  // still fits in 16 bits.
  void Build(int frame_count, const std::map<int, std::string>& renamed = {}) {
    for (int i = 0; i < frame_count; ++i) {
      const auto it = renamed.find(i);
      const auto n = static_cast<int16_t>(i);
      lesson.AddFrame({.Name = it != renamed.end() ? it->second : Numbered(i),
                       .TxwIndex = n,
                       .PiwIndex = static_cast<int16_t>(1000 + n),
                       .InpIndex = static_cast<int16_t>(2000 + n),
                       .XkyIndex = static_cast<int16_t>(3000 + n)});
    }
    lesson.Write();
    const platform::FileSystem& files = ChosenFiles();
    LoadLessonProgram(store, files, lesson.base());
    LoadFrameNames(names, store, files, lesson.base());
  }

  // Must run after the lesson is written, since the in-memory case copies the folder's files and
  // then deletes it. The paths stay the same, so lesson.base() serves both cases.
  const platform::FileSystem& ChosenFiles() {
    if (GetParam() == Files::HostFolder) return host;
    for (const auto& entry : std::filesystem::directory_iterator(lesson.directory())) {
      memory.Add(entry.path(), *platform::ReadWholeFile(entry.path()));
    }
    std::filesystem::remove_all(lesson.directory());  // nothing is read from the folder
    return memory;
  }

  // The frame found for `name`, or 9999 when none is.
  int16_t Find(std::string_view name) {
    // A failed lookup leaves the frame number untouched, so the 9999 survives. -1 would not do as
    // the mark, because it is the answer for DOS.
    int16_t frame = 9999;
    FindFrameByName(names, name, frame);
    return frame;
  }

  LessonBuilder lesson;
  // Both file systems are declared before the names and so are destroyed after them, which matters
  // because lookups past the table still read the file.
  platform::HostFolder host;
  platform::MemoryFiles memory;
  RecordStore store;
  FrameNames names;
};

INSTANTIATE_TEST_SUITE_P(, FrameNamesTest, ::testing::Values(Files::HostFolder, Files::InMemory),
                         [](const auto& info) {
                           return info.param == Files::HostFolder ? "HostFolder" : "InMemory";
                         });

TEST_P(FrameNamesTest, LooksNamesUpExactlyWithTheLowestNumberWinning) {
  Build(6, {{2, "TWIN"}, {4, "TWIN"}, {5, "ABCDEFGHIJKL"}});
  EXPECT_EQ(Find("TWIN"), 2);
  EXPECT_EQ(Find("F3"), 3);
  EXPECT_EQ(Find("f3"), 9999);  // case counts
  EXPECT_EQ(Find("F"), 9999);
  EXPECT_EQ(Find("ABCDEFGHIJKLMNOP"), 5);  // a longer name is cut to twelve characters
  EXPECT_EQ(Find("DOS"), -1);
  int16_t frame = 7;
  EXPECT_FALSE(FindFrameByName(names, "NOSUCH", frame));
  EXPECT_EQ(frame, 7);
}

TEST_P(FrameNamesTest, DosIsTheEndOfTheLessonEvenWhenAFrameHasThatName) {
  Build(2, {{1, "DOS"}});
  EXPECT_EQ(Find("DOS"), -1);
}

TEST_P(FrameNamesTest, LoadingLeavesTheLastRecordReadInTheCurrentBuffer) {
  Build(3);
  EXPECT_EQ(Name(store.Current(FileKind::MOM)), "F2");
}

TEST_P(FrameNamesTest, FramesFromFiveHundredOnAreReadFromTheOpenFile) {
  Build(700, {{650, "TEST"}, {699, "LAST"}});
  EXPECT_EQ(Name(store.Current(FileKind::MOM)), "F499");  // only 500 names were loaded
  // Puts a known frame in the current buffer, so that the last check can tell whether the searches
  // overwrote it.
  ASSERT_TRUE(FetchRecord(store, 12, "MOM"));
  EXPECT_EQ(Find("TEST"), 650);
  EXPECT_EQ(Name(names.second), "TEST");
  EXPECT_EQ(Find("LAST"), 699);
  EXPECT_EQ(Find("F500"), 500);
  EXPECT_EQ(Find("NOSUCH"), 9999);
  EXPECT_EQ(Name(store.Current(FileKind::MOM)), "F12");  // the current frame is not disturbed
}

TEST_P(FrameNamesTest, AFileOfExactlyFiveHundredFramesIsNeverReadDuringASearch) {
  Build(500);
  // Frame 499 is the last one the table holds. With no frame 500, even a failed search has nothing
  // left to read, and the second buffer keeps its zeros.
  EXPECT_EQ(Find("F499"), 499);
  EXPECT_EQ(Find("NOSUCH"), 9999);
  EXPECT_TRUE(
      std::all_of(names.second.begin(), names.second.end(), [](uint8_t b) { return b == 0; }));
}

TEST(FrameNamesLoading, AMissingMomFileIsFatal) {
  LessonBuilder lesson;
  lesson.Write();
  std::filesystem::remove(lesson.FilePath(FileKind::MOM));
  RecordStore store;
  FrameNames names;
  // Loading the program tolerates the absent file, so the error has to come from loading the
  // names.
  LoadLessonProgram(store, platform::HostFolder(), lesson.base());  // silent about it
  try {
    LoadFrameNames(names, store, platform::HostFolder(), lesson.base());
    FAIL() << "loaded";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.path(), lesson.FilePath(FileKind::MOM).string());
    EXPECT_STREQ(error.what(), "file not found");
  }
}

TEST(VariantNames, AreOneDotAndOneCapitalLetter) {
  struct Case {
    const char* name;
    bool variant;
  };
  for (const Case c :
       {Case{"INTRO.B", true}, Case{"DOS.A", true}, Case{"X.Z", true}, Case{".A", true},
        Case{"INTRO.b", false}, Case{"INTRO.BB", false}, Case{"A.B.C", false}, Case{"INTRO", false},
        Case{"INTRO.", false}, Case{"INTRO.1", false}, Case{"", false}}) {
    EXPECT_EQ(IsVariantName(c.name), c.variant) << c.name;
  }
}

TEST_P(FrameNamesTest, AVariantShowsItsBaseFramesWindowsAndFieldsWithItsOwnReactions) {
  Build(4, {{1, "INTRO"}, {3, "INTRO.B"}});
  ASSERT_TRUE(FetchRecord(store, 3, "MOM"));
  // Changes the fetched copy in place: windows and fields come from frame 1, giving 1, 1001 and
  // 2001, while the exit keys stay 3003.
  ResolveVariantFrame(names, store);
  const auto frame = store.Current(FileKind::MOM);
  EXPECT_EQ(Name(frame), "INTRO.B");
  EXPECT_EQ(TxwIndex(frame), 1);
  EXPECT_EQ(PiwIndex(frame), 1001);
  EXPECT_EQ(InpIndex(frame), 2001);
  EXPECT_EQ(XkyIndex(frame), 3003);
  EXPECT_EQ(TxwIndex(store.Record(FileKind::MOM, 3)), 3);  // only the buffer changes
}

TEST_P(FrameNamesTest, AFrameKeepsItsOwnIndicesWhenItsBaseIsDosOrMissingOrItIsNoVariant) {
  // F0 exists, but the lower-case letter makes F0.a no variant, so frame 3 must not take index 0
  // from it.
  Build(4, {{1, "DOS.A"}, {2, "NOBASE.A"}, {3, "F0.a"}});
  for (int16_t frame : {1, 2, 3}) {
    ASSERT_TRUE(FetchRecord(store, frame, "MOM"));
    ResolveVariantFrame(names, store);
    EXPECT_EQ(TxwIndex(store.Current(FileKind::MOM)), frame);
    EXPECT_EQ(PiwIndex(store.Current(FileKind::MOM)), 1000 + frame);
  }
}

TEST_P(FrameNamesTest, AVariantFindsABaseBeyondTheNameTable) {
  Build(700, {{650, "TEST"}, {3, "TEST.A"}});
  ASSERT_TRUE(FetchRecord(store, 3, "MOM"));
  // The base, frame 650, has to be read from the file while the variant waits in the current
  // buffer. The exit key index 3003 shows that the variant was not replaced by its base.
  ResolveVariantFrame(names, store);
  EXPECT_EQ(TxwIndex(store.Current(FileKind::MOM)), 650);
  EXPECT_EQ(InpIndex(store.Current(FileKind::MOM)), 2650);
  EXPECT_EQ(XkyIndex(store.Current(FileKind::MOM)), 3003);
}

}  // namespace
}  // namespace lectern::store
