// The window's options on the command line, and the choice of front-end where no display can be
// opened, driven through the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class WindowOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::temp_directory_path() /
               ("lectern-window-options-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Runs lectern on the demo with no display to be found, whatever the test runs under.
  Result RunWithoutDisplay(const std::string& arguments) {
    const fs::path out = scratch_ / "stdout.txt";
    const fs::path err = scratch_ / "stderr.txt";
    const std::string command = "cd '" + scratch_.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY '" LECTERN_BINARY
                                "' '" LECTERN_DEMO_DIR "' " +
                                arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
  }

  fs::path scratch_;
};

TEST_F(WindowOptions, BadWindowOptionsStopWithStatus64) {
  for (const std::string& arguments : {
           std::string("--aspect=16:9"),
           std::string("--scale=0"),
           std::string("--pass-rate=0"),
           // A headless run types its script; there is nothing to record.
           std::string("--frontend=headless --record=keys.txt --keys=Esc"),
       }) {
    const Result result = RunWithoutDisplay(arguments);
    EXPECT_EQ(result.status, 64) << arguments << "\n" << result.err;
  }
  EXPECT_FALSE(fs::exists(scratch_ / "keys.txt"));
}

TEST_F(WindowOptions, AWindowAskedForWithoutADisplayIsStatus1) {
  const Result result = RunWithoutDisplay("--frontend=window");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("lectern: cannot open a window"), std::string::npos) << result.err;
}

TEST_F(WindowOptions, AutoWithoutADisplayPlaysHeadlessWithANote) {
  // No script: the headless run ends at the demo's first key read.
  const Result result = RunWithoutDisplay("--state=end.json");
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_NE(result.err.find("lectern: no display"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  EXPECT_NE(ReadFile(scratch_ / "end.json").find("\"status\": \"input-exhausted\""),
            std::string::npos);

  // A key script means a headless run, without a word about displays.
  const Result scripted = RunWithoutDisplay("--keys=Esc");
  EXPECT_EQ(scripted.status, 0);
  EXPECT_EQ(scripted.err, "");
}

TEST_F(WindowOptions, HelpListsTheWindowOptionsAndHostKeys) {
  const Result help = RunWithoutDisplay("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"--aspect", "--scale", "--fullscreen", "--mute", "--pass-rate",
                           "--record", "Alt+Enter", "F12 then S", "F12 then Q"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace lectern::testing
