// `lectern decompile` and `lectern build` as a person types them: a lesson folder taken apart
// and built again into the same files.
#include <gtest/gtest.h>

#include "../tools/lesson_source/source_fixtures.h"
#include "app/tool_commands.h"
#include "lesson_builder.h"
#include "pictures/img_file.h"

namespace lectern::tools::source {
namespace {

TEST(LessonSourceCommands, DecompileThenBuildGivesTheFolderBack) {
  lectern::testing::LessonBuilder lesson("SHOP");
  const int16_t keys = lesson.ExitKeys({{.Code = 0x3B, .Char = 0, .TargetFrame = -1}});
  lesson.AddFrame({.Name = "START",
                   .TxwIndex = lesson.TextWindows({{.FirstText = lesson.Texts({"Hello"})}}),
                   .XkyIndex = keys});
  lesson.LibraryPicture("DOT", pictures::PictureBitmap(4, 1, std::vector<uint8_t>{0x1B}));
  lesson.File("README.TXT", {'h', 'i'});
  lesson.Write();
  testing::TempFolder folder;
  const auto source = folder.path() / "src" / "shop.toml";

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(platform::ExitCode(
                app::RunDecompileCommand({lesson.directory().string(), "-o", source.string()})),
            0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "lectern: README.TXT is not a file of the lesson SHOP; left out\n");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "src" / "shop" / "DOT.png"));

  const auto out = folder.path() / "out";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(platform::ExitCode(app::RunBuildCommand({source.string(), "-o", out.string()})), 0);
  // The three records are the exit key, the text window and its text; the frame is counted apart
  // from them.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "built 1 frame, 3 records in 12 files (362 bytes) into " + out.string() + "\n");
  std::vector<std::string> left_out;
  // Both folders go through the same reader. README.TXT lies only in the original, yet no
  // difference is expected, because the reader passes over files that are not the lesson's.
  const LessonFiles original = ReadLessonFolder(lesson.directory(), left_out);
  const LessonFiles rebuilt = ReadLessonFolder(out, left_out);
  // The builder writes all ten record files, empty ones too; so does the build of the source.
  EXPECT_EQ(testing::Difference(original, rebuilt), "");
  EXPECT_EQ(rebuilt.files.size(), 12u);  // DEFAULTS, ten record files, the library
}

TEST(LessonSourceCommands, BadCommandLinesAreStatus64) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(platform::ExitCode(app::RunDecompileCommand({"only-a-folder"})), 64);
  // No a.toml exists here, but the unknown option must decide the status.
  EXPECT_EQ(platform::ExitCode(app::RunBuildCommand({"a.toml", "-o", "x", "--what"})), 64);
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(platform::ExitCode(app::RunBuildCommand({"--help"})), 0);
  const std::string help = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(help.find("SOURCE"), std::string::npos);
  EXPECT_NE(help.find("--werror"), std::string::npos);
}

}  // namespace
}  // namespace lectern::tools::source
