// A lesson file is read no further than its format can address, whatever its size: a damaged or
// hostile lesson must not make the player take gigabytes of memory. The large files here are
// sparse (a hole of zeros costs no disk), so a reader that still read them whole would take
// seconds and gigabytes and show up at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lesson_builder.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "program_run.h"
#include "store/record_store.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;
using store::FileKind;

// Makes the file `bytes` long, keeping what it holds; the rest reads as zeros.
void Extend(const fs::path& path, uintmax_t bytes) {
  if (!fs::exists(path)) std::ofstream(path, std::ios::binary).flush();
  fs::resize_file(path, bytes);
}

constexpr uintmax_t kGiB = uintmax_t{1} << 30;

uintmax_t WholeRecords(uintmax_t bytes, FileKind kind) {
  return bytes / store::RecordSizeBytes(kind) * store::RecordSizeBytes(kind);
}

TEST(BoundedReads, ARecordFileIsReadUpToTheLastRecordANumberCanName) {
  LessonBuilder lesson;
  lesson.AddFrame({.Name = "START"});
  lesson.Add(store::TxtFields{.Text = "first"});
  lesson.Write();
  const fs::path txt = lesson.FilePath(FileKind::TXT);
  Extend(txt, WholeRecords(4 * kGiB, FileKind::TXT));

  store::RecordStore loaded;
  store::LoadLessonProgram(loaded, platform::HostFolder(), lesson.base());
  EXPECT_EQ(loaded.Count(FileKind::TXT), store::kAddressableRecords);
  EXPECT_TRUE(store::FetchRecord(loaded, 0, FileKind::TXT));
  EXPECT_TRUE(store::FetchRecord(loaded, 32767, FileKind::TXT));
  ASSERT_EQ(loaded.files_read_in_part.size(), 1u);
  EXPECT_NE(loaded.files_read_in_part[0].find("only the first 32768"), std::string::npos);
}

TEST(BoundedReads, ALargeFileThatEndsInsideARecordStillStopsTheLesson) {
  LessonBuilder lesson;
  lesson.AddFrame({.Name = "START"});
  lesson.Write();
  const fs::path xky = lesson.FilePath(FileKind::XKY);
  const uintmax_t size = WholeRecords(kGiB, FileKind::XKY) + 1;
  Extend(xky, size);
  store::RecordStore loaded;
  try {
    store::LoadLessonProgram(loaded, platform::HostFolder(), lesson.base());
    FAIL() << "loaded";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(
        std::string(error.what()),
        "file ends inside record " + std::to_string(size / store::RecordSizeBytes(FileKind::XKY)));
  }
}

TEST(BoundedReads, TheProgramWarnsOfAFileReadInPartAndPlays) {
  LessonBuilder lesson;
  lesson.Defaults({.StartScreenMode = 6});
  lesson.AddFrame({.Name = "START"});
  lesson.Write();
  Extend(lesson.FilePath(FileKind::CTR), WholeRecords(2 * kGiB, FileKind::CTR));
  const ProgramResult run = RunLectern(lesson.directory(), "--frontend=headless --max-passes=1 .");
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("lectern: warning: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(".CTR: holds "), std::string::npos) << run.err;
}

TEST(BoundedReads, SettingsFontsAndLibraryOfAnySizeCostNoMoreThanTheyCanHold) {
  // DEFAULTS and FONTS: their records are read and the rest never; the library, which stays in
  // memory whole, stops the run when it cannot fit, without being read.
  LessonBuilder lesson;
  lesson.Defaults({.StartScreenMode = 6});
  lesson.AddFrame({.Name = "START"});
  lesson.Write();
  Extend(lesson.directory() / "DEFAULTS", 8 * kGiB);
  Extend(lesson.directory() / "FONTS", 8 * kGiB);
  Extend(lesson.base().string() + ".ILB", 8 * kGiB);
  const ProgramResult run =
      RunLectern(lesson.directory(), "--frontend=headless --keys=Esc --max-passes=1 .");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(".ILB: memory exhausted: the picture library holds 8589934592 bytes"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace lectern::testing
