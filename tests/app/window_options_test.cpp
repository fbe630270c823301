// The window's options on the command line, and the choice of front-end where no display can be
// opened, driven through the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_run.h"
#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

class WindowOptions : public ::testing::Test {
 protected:
  // Runs lectern on the demo with no display to be found, whatever the test runs under.
  ProgramResult RunWithoutDisplay(const std::string& arguments) {
    return RunLectern(scratch_, "'" LECTERN_DEMO_DIR "' " + arguments,
                      "env -u DISPLAY -u WAYLAND_DISPLAY");
  }

  ScratchFolder folder_{"window-options"};
  const fs::path& scratch_ = folder_.path();
};

TEST_F(WindowOptions, BadWindowOptionsStopWithStatus64) {
  for (const std::string& arguments : {
           std::string("--aspect=16:9"),
           std::string("--scale=0"),
           std::string("--pass-rate=0"),
           // A headless run types its script; there is nothing to record.
           std::string("--frontend=headless --record=keys.txt --keys=Esc"),
       }) {
    const ProgramResult result = RunWithoutDisplay(arguments);
    EXPECT_EQ(result.status, 64) << arguments << "\n" << result.err;
  }
  EXPECT_FALSE(fs::exists(scratch_ / "keys.txt"));
}

TEST_F(WindowOptions, AWindowAskedForWithoutADisplayIsStatus1) {
  const ProgramResult result = RunWithoutDisplay("--frontend=window");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("lectern: cannot open a window"), std::string::npos) << result.err;
}

TEST_F(WindowOptions, AutoWithoutADisplayPlaysHeadlessWithANote) {
  // No script: the headless run ends at the demo's first key read.
  const ProgramResult result = RunWithoutDisplay("--quiet --state=end.json");
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_NE(result.err.find("lectern: no display"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  EXPECT_NE(FileText(scratch_ / "end.json").find("\"status\": \"input-exhausted\""),
            std::string::npos);

  // A key script means a headless run, without a word about displays.
  const ProgramResult scripted = RunWithoutDisplay("--keys=Esc");
  EXPECT_EQ(scripted.status, 0);
  EXPECT_EQ(scripted.err, "");
}

TEST_F(WindowOptions, HelpListsTheWindowOptionsAndHostKeys) {
  const ProgramResult help = RunWithoutDisplay("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"--aspect", "--scale", "--fullscreen", "--mute", "--pass-rate",
                           "--record", "Alt+Enter", "F12 then S", "F12 then Q"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace lectern::testing
