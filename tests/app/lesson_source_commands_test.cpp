// `lectern decompile` and `lectern build` as a person types them: a lesson folder taken apart
// and built again into the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(platform::ExitCode(
                app::RunDecompileCommand({lesson.directory().string(), "-o", source.string()})),
            0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "lectern: README.TXT is not a file of the lesson SHOP; left out\n");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "wrote " + source.string() + " and 1 file into " +
                (folder.path() / "src" / "shop.pictures").generic_string() + "/\n");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "src" / "shop.pictures" / "DOT.png"));

  const auto out = folder.path() / "out";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(platform::ExitCode(app::RunBuildCommand({source.string(), "-o", out.string()})), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "built 1 frame, 3 records in 12 files (362 bytes) into " + out.string() + "\n");
  std::vector<std::string> left_out;
  const LessonFiles original = ReadLessonFolder(lesson.directory(), left_out);
  const LessonFiles rebuilt = ReadLessonFolder(out, left_out);
  // The builder writes all ten record files, empty ones too; so does the build of the source.
  EXPECT_EQ(testing::Difference(original, rebuilt), "");
  EXPECT_EQ(rebuilt.files.size(), 12u);  // DEFAULTS, ten record files, the library
}

// The folder a lesson is read from or built into holds the lesson alone: a decompile never
// writes into the folder it reads, and a build never into a folder of sources and pictures.
TEST(LessonSourceCommands, OutputsNeverLandAmongInputs) {
  lectern::testing::LessonBuilder lesson("SHOP");
  lesson.AddFrame({.Name = "START"});
  lesson.LibraryPicture("DOT", pictures::PictureBitmap(4, 1, std::vector<uint8_t>{0x1B}));
  lesson.Write();
  testing::TempFolder folder;
  const std::filesystem::path& work = folder.path();
  const std::string lesson_dir = lesson.directory().string();
  const auto run = [](auto command, const std::vector<std::string>& args, std::string& err) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int status = platform::ExitCode(command(args));
    err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    return status;
  };
  std::string err;
  struct Refused {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  };
  for (const Refused& c : {
           Refused{"the source into the lesson folder",
                   {lesson_dir, "-o", (lesson.directory() / "shop.toml").string()},
                   "is the lesson folder being read"},
           Refused{"its pictures into the lesson folder",
                   {lesson_dir, "-o", (work / "shop.toml").string(), "--pictures-dir", lesson_dir},
                   "is the lesson folder being read"},
       }) {
    EXPECT_EQ(run(app::RunDecompileCommand, c.args, err), 1) << c.what;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lesson.directory()), {}), 12)
      << "the lesson folder changed";

  // Pictures wherever --pictures-dir says, named from the source's folder.
  const auto source = work / "src" / "shop.toml";
  ASSERT_EQ(
      run(app::RunDecompileCommand,
          {lesson_dir, "-o", source.string(), "--pictures-dir", (work / "art").string()}, err),
      0)
      << err;
  EXPECT_TRUE(std::filesystem::exists(work / "art" / "DOT.png"));
  std::ifstream text(source);
  const std::string written{std::istreambuf_iterator<char>(text), {}};
  EXPECT_NE(written.find("png = \"../art/DOT.png\""), std::string::npos) << written;

  for (const Refused& c : {
           Refused{"the source's own folder",
                   {source.string(), "-o", (work / "src").string()},
                   "holds shop.toml"},
           Refused{"a folder of pictures",
                   {source.string(), "-o", (work / "art").string()},
                   "holds DOT.png"},
       }) {
    EXPECT_EQ(run(app::RunBuildCommand, c.args, err), 1) << c.what;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(c.args[2]) / "SHOP.MOM")) << c.what;
  }
  EXPECT_EQ(run(app::RunBuildCommand, {source.string(), "-o", (work / "shop").string()}, err), 0)
      << err;
}

// As a new user tries it with the tour: decompile, then build into the folder named after the
// source. The lesson folder holds the lesson's files and nothing else, and they are the tour's.
TEST(LessonSourceCommands, TheTourDecompiledAndBuiltAgainIsOnlyItsLessonFiles) {
  testing::TempFolder folder;
  const auto source = folder.path() / "tour.toml";
  const auto built = folder.path() / "tour";
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(platform::ExitCode(app::RunDecompileCommand({LECTERN_TOUR_DIR, "-o", source.string()})),
            0);
  EXPECT_EQ(platform::ExitCode(app::RunBuildCommand({source.string(), "-o", built.string()})), 0);
  ::testing::internal::GetCapturedStdout();
  // The build's checks of what it wrote warn of the frame the tour damages on purpose (its
  // counter records past the end of their file, to show the player's message), and of nothing
  // else.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(": warning: TOUR.MOM: record 25: counters: record 999 is past the end"),
            std::string::npos)
      << err;

  std::vector<std::string> left_out;
  const LessonFiles tour = ReadLessonFolder(LECTERN_TOUR_DIR, left_out);
  const LessonFiles rebuilt = ReadLessonFolder(built, left_out);
  EXPECT_TRUE(left_out.empty()) << left_out.front();
  EXPECT_EQ(testing::Difference(tour, rebuilt), "");
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(built)) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    EXPECT_TRUE(rebuilt.files.contains(entry.path().filename().string())) << entry.path();
    ++entries;
  }
  EXPECT_EQ(entries, rebuilt.files.size());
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
