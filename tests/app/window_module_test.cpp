// The window's libraries are loaded only to open a window, and curses only to play in a terminal:
// the program starts without them, and a copy of the program that has no window module beside it
// still plays headless and runs the tools, while a window asked for says what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"
#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

bool OneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(WindowModule, TheProgramStartsWithoutAnyDesktopOrTerminalLibrary) {
  // The dynamic loader lists every library it would load at start-up, those that the program's
  // own libraries need included, and stops before main.
  ScratchFolder folder("window-module");
  const ProgramResult listed = RunLectern(folder.path(), "", "env LD_TRACE_LOADED_OBJECTS=1");
  ASSERT_EQ(listed.status, 0) << listed.err;
  ASSERT_NE(listed.out.find("libc.so"), std::string::npos) << "not a list: " << listed.out;
  for (const char* library :
       {"libSDL2", "libX11", "libxcb", "libwayland", "libasound", "libpulse", "libGL", "libEGL",
        "libdbus", "libncurses", "libtinfo", "libgvc", "libcgraph"}) {
    EXPECT_EQ(listed.out.find(library), std::string::npos) << library << " in\n" << listed.out;
  }
}

// The program copied alone into a folder of its own, as onto a machine without the desktop.
class ProgramWithoutItsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(scratch_ / "bin");
    fs::copy_file(LECTERN_BINARY, program_);
  }
  ProgramResult Run(const std::string& arguments) {
    // Whether a display is there or not, the window cannot be opened without its module.
    return RunProgram(program_, scratch_, arguments);
  }

  ScratchFolder folder_{"window-module"};
  const fs::path& scratch_ = folder_.path();
  const fs::path program_ = scratch_ / "bin" / "lectern";
};

TEST_F(ProgramWithoutItsWindow, PlaysHeadlessAndRunsTheTools) {
  const ProgramResult played = Run("'" LECTERN_DEMO_DIR "' --frontend=headless --keys=Esc");
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.err, "");

  const ProgramResult built = Run("build '" LECTERN_TOUR_SOURCE_DIR "/tour.toml' -o '" +
                                  (scratch_ / "tour").string() + "'");
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_TRUE(fs::exists(scratch_ / "tour" / "TOUR.MOM"));
}

TEST_F(ProgramWithoutItsWindow, AWindowAskedForFailsNamingWhatIsMissing) {
  struct Case {
    const char* what;
    // What lies beside the program under the module's name, if anything.
    const char* module_text;
  };
  for (const Case& c : {Case{"no module", nullptr}, Case{"a file that is no library", "nothing"}}) {
    const fs::path module = scratch_ / "bin" / "lectern-window.so";
    fs::remove(module);
    if (c.module_text != nullptr) std::ofstream(module) << c.module_text;

    const ProgramResult window = Run("'" LECTERN_DEMO_DIR "' --frontend=window");
    EXPECT_EQ(window.status, 1) << c.what << "\n" << window.err;
    EXPECT_TRUE(OneLine(window.err)) << c.what << ": " << window.err;
    EXPECT_NE(window.err.find("lectern: cannot open a window"), std::string::npos) << window.err;
    EXPECT_NE(window.err.find("lectern-window.so"), std::string::npos) << window.err;

    // Auto plays headless instead, as it does without a display; with no script the run ends at
    // the demo's first key read.
    const ProgramResult automatic = Run("'" LECTERN_DEMO_DIR "' --quiet --state=end.json");
    EXPECT_EQ(automatic.status, 3) << c.what << "\n" << automatic.err;
    EXPECT_TRUE(OneLine(automatic.err)) << c.what << ": " << automatic.err;
    EXPECT_NE(automatic.err.find("playing headless"), std::string::npos) << automatic.err;
    EXPECT_NE(FileText(scratch_ / "end.json").find("\"status\": \"input-exhausted\""),
              std::string::npos);
  }
}

TEST_F(ProgramWithoutItsWindow, AFrontEndThatCannotBeUsedFailsSayingWhy) {
  // The copy alone has no terminal module; the program of the build has one, but a test's input
  // is no terminal.
  const ProgramResult alone = Run("'" LECTERN_DEMO_DIR "' --frontend=terminal");
  EXPECT_EQ(alone.status, 1) << alone.err;
  EXPECT_TRUE(OneLine(alone.err)) << alone.err;
  EXPECT_NE(alone.err.find("lectern: cannot play in the terminal"), std::string::npos) << alone.err;
  EXPECT_NE(alone.err.find("lectern-terminal.so"), std::string::npos) << alone.err;

  const ProgramResult built =
      RunLectern(scratch_, "'" LECTERN_DEMO_DIR "' --frontend=terminal </dev/null");
  EXPECT_EQ(built.status, 1) << built.err;
  EXPECT_TRUE(OneLine(built.err)) << built.err;
  EXPECT_NE(built.err.find("not a terminal"), std::string::npos) << built.err;
}

}  // namespace
}  // namespace lectern::testing
