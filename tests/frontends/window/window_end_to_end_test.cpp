// The real program in a real window on a virtual X server: keys typed with xdotool, the window
// grabbed with xwd and compared with the shared renderer's picture of the same screen, scaled as
// the window should scale it. Skipped where no X server can be started.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "frontends/window/notice_page.h"
#include "platform/png_file.h"
#include "platform/render.h"
#include "program_run.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;
using platform::RgbImage;

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// A window dump of the X server, as xwd writes it: a header of 32-bit big-endian fields, the
// colour map, then the pixels. Only the form a 24-bit true-colour server gives is read.
std::optional<RgbImage> ReadXwd(const fs::path& path) {
  const std::string data = ReadFile(path);
  if (data.size() < 100) return std::nullopt;
  const uint32_t header_bytes = BigEndian32(data, 0);
  const uint32_t pixmap_format = BigEndian32(data, 8);
  const uint32_t width = BigEndian32(data, 16);
  const uint32_t height = BigEndian32(data, 20);
  const uint32_t byte_order = BigEndian32(data, 28);
  const uint32_t bits_per_pixel = BigEndian32(data, 44);
  const uint32_t bytes_per_line = BigEndian32(data, 48);
  const uint32_t colours = BigEndian32(data, 76);
  const size_t pixels_at = size_t{header_bytes} + size_t{colours} * 12;
  if (pixmap_format != 2 || bits_per_pixel != 32 ||
      data.size() < pixels_at + size_t{bytes_per_line} * height) {
    return std::nullopt;
  }
  RgbImage image;
  image.width_px = static_cast<int>(width);
  image.height_px = static_cast<int>(height);
  image.rgb.reserve(size_t{width} * height * 3);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = pixels_at + size_t{y} * bytes_per_line + size_t{x} * 4;
      uint32_t pixel = 0;
      for (size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<uint8_t>(data[at + i]);
        pixel |= byte_order == 0 ? uint32_t{byte} << (8 * i) : uint32_t{byte} << (8 * (3 - i));
      }
      image.rgb.push_back(static_cast<uint8_t>(pixel >> 16));
      image.rgb.push_back(static_cast<uint8_t>(pixel >> 8));
      image.rgb.push_back(static_cast<uint8_t>(pixel));
    }
  }
  return image;
}

// The picture scaled to a size by nearest-neighbour sampling.
RgbImage ScaledNearest(const RgbImage& image, int width_px, int height_px) {
  RgbImage out;
  out.width_px = width_px;
  out.height_px = height_px;
  out.rgb.resize(size_t(width_px) * height_px * 3);
  for (int y = 0; y < height_px; ++y) {
    const int from_y = y * image.height_px / height_px;
    for (int x = 0; x < width_px; ++x) {
      const int from_x = x * image.width_px / width_px;
      for (int c = 0; c < 3; ++c) {
        out.rgb[(size_t(y) * width_px + x) * 3 + c] =
            image.rgb[(size_t(from_y) * image.width_px + from_x) * 3 + c];
      }
    }
  }
  return out;
}

// The share of pixels whose colour differs from the reference by more than a small step in any
// channel.
double DifferingShare(const RgbImage& a, const RgbImage& b) {
  if (a.width_px != b.width_px || a.height_px != b.height_px) return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int{a.rgb[i + c]} - int{b.rgb[i + c]}) > 24) {
        ++differing;
        break;
      }
    }
  }
  return double(differing) / double(a.rgb.size() / 3);
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v Xvfb xdotool xwd >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "no X server to test the window on: Xvfb, xdotool and xwd are needed "
                      "(scripts/install-deps xvfb xdotool x11-apps installs them)";
    }
    scratch_ = fs::temp_directory_path() / ("lectern-window-" + std::to_string(::getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
    const fs::path number = scratch_ / "display";
    Shell("Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>'" + number.string() +
          "' 2>/dev/null & echo $! >'" + (scratch_ / "xvfb.pid").string() + "'");
    for (int i = 0; i < 100 && ReadFile(number).empty(); ++i) Sleep(50);
    std::string display = ReadFile(number);
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) {
      display.pop_back();
    }
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start, so the window cannot be tested";
    display_ = ":" + display;
  }

  void TearDown() override {
    // The pid is the shell's that waits for lectern: lectern is its child. The shell writes the
    // status file once lectern has gone, so it is waited for: a file written into the folder while
    // it is being removed made the removal fail.
    if (!lectern_pid_.empty()) {
      const std::string pid = lectern_pid_.substr(0, lectern_pid_.find_first_of(" \n"));
      Shell("pkill -P " + pid + " 2>/dev/null");
      for (int i = 0; i < 50 && Shell("kill -0 " + pid + " 2>/dev/null") == 0; ++i) {
        Sleep(100);
      }
    }
    const std::string xvfb = ReadFile(scratch_ / "xvfb.pid");
    if (!xvfb.empty()) Shell("kill " + xvfb + " 2>/dev/null");
    if (scratch_.empty()) return;
    std::error_code error;
    for (int attempt = 0; attempt < 20; ++attempt) {
      fs::remove_all(scratch_, error);
      if (!error) return;
      Sleep(100);
    }
    ADD_FAILURE() << scratch_ << " cannot be removed: " << error.message();
  }

  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  std::string X(const std::string& command) const { return "DISPLAY=" + display_ + " " + command; }

  // Starts lectern in a window on the demo lesson (or another program on another folder); returns
  // the window's id. In a sanitizer build
  // the leak check is left out for this process: the desktop's libraries (the session bus, and
  // X libraries that SDL loads and unloads) keep memory to the end, out of our reach. The code
  // they run beside is checked for leaks in the other tests.
  std::string StartWindow(const std::string& arguments, const fs::path& program = LECTERN_BINARY,
                          const fs::path& lesson = LECTERN_DEMO_DIR) {
    const fs::path status = scratch_ / "status";
    fs::remove(status);
    Shell("(cd '" + scratch_.string() + "' && " +
          X("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '" +
            program.string() + "' play '" + lesson.string() + "' --frontend=window --mute " +
            arguments) +
          " >lectern.out 2>&1; echo $? >'" + status.string() + "') & echo $! >'" +
          (scratch_ / "lectern.pid").string() + "'");
    lectern_pid_ = ReadFile(scratch_ / "lectern.pid");
    const fs::path id = scratch_ / "window";
    Shell(X("timeout 10 xdotool search --sync --onlyvisible --name '^Lectern' >'" + id.string() +
            "' 2>/dev/null"));
    std::string window = ReadFile(id);
    window = window.substr(0, window.find('\n'));
    return window;
  }

  std::optional<RgbImage> Grab(const std::string& window) {
    const fs::path dump = scratch_ / "window.xwd";
    if (Shell(X("xwd -silent -id " + window + " >'" + dump.string() + "' 2>/dev/null")) != 0) {
      return std::nullopt;
    }
    return ReadXwd(dump);
  }

  // Grabs the window until the picture is close enough to `expected` (the window shows a new
  // picture within a refresh, but the X server and the test run at their own pace).
  // Ten seconds at most: on a machine busy with builds, a window can take seconds to settle.
  double GrabUntilLike(const std::string& window, const RgbImage& expected, double share) {
    double differing = 1.0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (const std::optional<RgbImage> grab = Grab(window)) {
        differing = DifferingShare(*grab, expected);
        if (differing <= share) return differing;
      }
      Sleep(100);
    }
    return differing;
  }

  // The exit status of the lectern started last, once it has ended.
  std::optional<int> WaitForExit() {
    for (int i = 0; i < 50; ++i) {
      const std::string status = ReadFile(scratch_ / "status");
      if (!status.empty()) {
        lectern_pid_.clear();
        return std::stoi(status);
      }
      Sleep(100);
    }
    return std::nullopt;
  }

  // The demo's screens as a headless run renders them: the first frame, then the one after Enter.
  std::pair<RgbImage, RgbImage> DemoScreens() {
    const fs::path first = scratch_ / "first.png";
    const fs::path second = scratch_ / "second.png";
    Shell("'" LECTERN_BINARY "' play '" LECTERN_DEMO_DIR "' --frontend=headless --keys='shot:" +
          first.string() + " Enter shot:" + second.string() + "' >/dev/null 2>&1");
    auto a = platform::ReadPng(first);
    auto b = platform::ReadPng(second);
    EXPECT_TRUE(a && b) << "the headless run should have written both screenshots";
    return {a.value_or(RgbImage{}), b.value_or(RgbImage{})};
  }

  fs::path scratch_;
  std::string display_;
  std::string lectern_pid_;
};

TEST_F(WindowEndToEnd, ShowsTheScreenAtWholeScaleFollowsKeysAndRecordsThem) {
  const auto [first, second] = DemoScreens();
  const fs::path recording = scratch_ / "keys.txt";
  const std::string window =
      StartWindow("--aspect=square --scale=1 --record='" + recording.string() + "'");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(scratch_ / "lectern.out");

  // Square pixels at scale 1: 640 x 400, the 320 x 200 first screen doubled both ways, exactly.
  EXPECT_EQ(GrabUntilLike(window, ScaledNearest(first, 640, 400), 0.0), 0.0);

  Shell(X("xdotool windowfocus --sync " + window + " key Return"));
  // The next frame is the 640 x 200 screen, its rows doubled.
  EXPECT_EQ(GrabUntilLike(window, ScaledNearest(second, 640, 400), 0.0), 0.0);

  // F12 then Q quits with status 0, and the recording replays headless to the same frame.
  Shell(X("xdotool key F12 q"));
  EXPECT_EQ(WaitForExit(), 0) << ReadFile(scratch_ / "lectern.out");
  const std::string keys = ReadFile(recording);
  EXPECT_NE(keys.find("Enter"), std::string::npos) << keys;
  const fs::path state = scratch_ / "state.json";
  EXPECT_EQ(
      Shell("'" LECTERN_BINARY "' play '" LECTERN_DEMO_DIR "' --frontend=headless --keys-file='" +
            recording.string() + "' --state='" + state.string() + "' >/dev/null 2>&1"),
      3);
  EXPECT_NE(ReadFile(state).find("\"frame\": 1,"), std::string::npos) << ReadFile(state);
}

TEST_F(WindowEndToEnd, FillsAFourToThreeWindowAndQuitsWithStatusZeroWhenAsked) {
  const RgbImage first = DemoScreens().first;
  const std::string window = StartWindow("--aspect=4:3 --scale=2");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(scratch_ / "lectern.out");
  // 640 x 480: the picture fills the whole window; only the filtered edges of the letters may
  // differ from plain sampling.
  EXPECT_LT(GrabUntilLike(window, ScaledNearest(first, 640, 480), 0.02), 0.02);
  // A desktop's request to quit (here the terminal's, as there is no window manager to send the
  // close button's) ends the run as closing the window does.
  Shell("pkill -TERM -P " + lectern_pid_);
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(WindowEndToEnd, AFourToThreeScreenshotShowsWhatTheWindowShows) {
  const fs::path shot = scratch_ / "shot.png";
  Shell("'" LECTERN_BINARY "' play '" LECTERN_DEMO_DIR
        "' --frontend=headless --quiet --screenshot-aspect --screenshot-scale=2 --keys='shot:" +
        shot.string() + "' >/dev/null 2>&1");
  const std::optional<RgbImage> expected = platform::ReadPng(shot);
  ASSERT_TRUE(expected.has_value());
  ASSERT_EQ(expected->width_px, 640);
  const std::string window = StartWindow("--aspect=4:3 --scale=2");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(scratch_ / "lectern.out");
  // The same placement, whole factors and linear filter: no pixel differs by more than the
  // renderer's rounding.
  EXPECT_EQ(GrabUntilLike(window, *expected, 0.0), 0.0);
}

TEST_F(WindowEndToEnd, PlaysALessonSourceAsItIs) {
  const fs::path source = scratch_ / "quiz.toml";
  std::ofstream(source) << R"toml([settings]
program = "QUIZ"
start_mode = 6

[[frame]]
name = "ASK"
clear = true
text_windows = [ { left = 1, top = 1, right = 80, bottom = 3, text = "Is it true?" } ]
keys = [ { key = "Esc", goto = -1 } ]
)toml";
  const fs::path shot = scratch_ / "ask.png";
  Shell("'" LECTERN_BINARY "' play '" + source.string() +
        "' --quiet --keys='shot:" + shot.string() + "' >/dev/null 2>&1");
  const std::optional<RgbImage> expected = platform::ReadPng(shot);
  ASSERT_TRUE(expected.has_value());
  const std::string window = StartWindow("--aspect=square --scale=1", LECTERN_BINARY, source);
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(scratch_ / "lectern.out");
  EXPECT_EQ(GrabUntilLike(window, ScaledNearest(*expected, 640, 400), 0.0), 0.0);
  Shell(X("xdotool windowfocus --sync " + window + " key Escape"));
  EXPECT_EQ(WaitForExit(), 0) << ReadFile(scratch_ / "lectern.out");
  // Nothing was built into the source's folder.
  EXPECT_FALSE(fs::exists(scratch_ / "QUIZ.MOM"));
}

// A folder with part of a lesson is a damaged lesson, as it is headless: the window shows the
// fatal error's line, not the page of a folder without a lesson, and the run ends with status 2.
TEST_F(WindowEndToEnd, ADamagedLessonShowsItsFatalErrorAndEndsWithStatusTwo) {
  fs::copy(LECTERN_DEMO_DIR, scratch_ / "dmg");
  ASSERT_TRUE(fs::remove(scratch_ / "dmg" / "DEMO.MOM"));
  const std::string window = StartWindow("--aspect=square --scale=1", LECTERN_BINARY, "dmg");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(scratch_ / "lectern.out");

  const std::string fatal = "lectern: dmg/DEMO.MOM: file not found";
  const RgbImage page = frontends::window::RenderNotice(
      {"The lesson had to stop:", "", fatal, "",
       "Press a key or close the window. A lesson folder dropped here starts it."});
  EXPECT_EQ(GrabUntilLike(window, ScaledNearest(page, 640, 400), 0.0), 0.0);

  Shell(X("xdotool windowfocus --sync " + window + " key F12 q"));
  EXPECT_EQ(WaitForExit(), 2);
  const std::string said = ReadFile(scratch_ / "lectern.out");
  EXPECT_NE(said.find(fatal + "\n"), std::string::npos) << said;
  EXPECT_EQ(said.find("no lesson"), std::string::npos) << said;
}

TEST_F(WindowEndToEnd, TheInstalledProgramOffersItsTourWhereThereIsNoLesson) {
  // Installed as from source: the program finds its window module and its tour in the prefix.
  const fs::path prefix = scratch_ / "prefix";
  const ProgramResult installed = InstallBuild(prefix);
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  const fs::path program = prefix / "bin" / "lectern";
  const fs::path cover = scratch_ / "cover.png";
  Shell("'" + program.string() + "' '" + (prefix / "share/lectern/tour").string() +
        "' --frontend=headless --keys='shot:" + cover.string() + " Ctrl+Q' >/dev/null 2>&1");
  const std::optional<RgbImage> expected = platform::ReadPng(cover);
  ASSERT_TRUE(expected) << "the installed program should have drawn the tour's cover headless";

  // Started on a folder without a lesson, as from a desktop menu in the home folder.
  fs::create_directory(scratch_ / "home");
  const std::string window = StartWindow("--aspect=square --scale=1", program, scratch_ / "home");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(scratch_ / "lectern.out");
  // The page says there is no lesson and offers the tour: a key takes the offer.
  const RgbImage shown = ScaledNearest(*expected, 640, 400);
  Shell(X("xdotool windowfocus --sync " + window + " key Return"));
  EXPECT_EQ(GrabUntilLike(window, shown, 0.0), 0.0);

  Shell(X("xdotool key F12 q"));
  EXPECT_EQ(WaitForExit(), 0) << ReadFile(scratch_ / "lectern.out");
}

}  // namespace
}  // namespace lectern::testing
