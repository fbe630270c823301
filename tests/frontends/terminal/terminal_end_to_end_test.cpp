// The real program in a real terminal: tmux runs it in a pane of its own, keys are typed with
// send-keys, and the pane's cells and colours are read back with capture-pane. A text screen
// must read exactly as the headless text dump of the same keys; the terminal's modes must be as
// they were after any ending. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lesson_builder.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// One cell of a pane as capture-pane -e shows it: its character (UTF-8) and the colour numbers
// of the 256-colour palette (-1: the terminal's default).
struct Cell {
  std::string text;
  int foreground = -1;
  int background = -1;
};

// Reads the SGR sequences of one captured line into cells. Only the forms tmux writes for a
// 256-colour pane are read: 0, 38;5;N, 48;5;N, 39, 49 and the attributes, which are skipped.
std::vector<Cell> Cells(const std::string& line) {
  std::vector<Cell> cells;
  int foreground = -1;
  int background = -1;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const size_t end = line.find('m', i);
      if (end == std::string::npos) break;
      std::vector<int> codes;
      std::istringstream parameters(line.substr(i + 2, end - i - 2));
      std::string code;
      while (std::getline(parameters, code, ';'))
        codes.push_back(code.empty() ? 0 : std::stoi(code));
      if (codes.empty()) codes.push_back(0);
      for (size_t c = 0; c < codes.size(); ++c) {
        if (codes[c] == 0) {
          foreground = background = -1;
        } else if ((codes[c] == 38 || codes[c] == 48) && c + 2 < codes.size() &&
                   codes[c + 1] == 5) {
          (codes[c] == 38 ? foreground : background) = codes[c + 2];
          c += 2;
        } else if (codes[c] == 39) {
          foreground = -1;
        } else if (codes[c] == 49) {
          background = -1;
        }
      }
      i = end + 1;
      continue;
    }
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    cells.push_back({line.substr(i, length), foreground, background});
    i += length;
  }
  return cells;
}

class TerminalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "no tmux to test the terminal in (scripts/install-deps installs it)";
    }
    std::ofstream(scratch_ / "tmux.conf") << "set -g remain-on-exit on\n"
                                          << "set -g default-terminal tmux-256color\n";
  }

  void TearDown() override {
    if (started_) Shell(Tmux("kill-server") + " 2>/dev/null");
  }

  std::string Tmux(const std::string& command) const {
    return "tmux -S '" + (scratch_ / "tmux.socket").string() + "' " + command;
  }

  // Runs a shell script in a new pane of 100 x 30 cells. The script's lines run in the scratch
  // folder, with no display, so that nothing opens a window.
  void Start(const std::string& script) {
    const fs::path file = scratch_ / "run.sh";
    std::ofstream(file) << "cd '" << scratch_.string() << "'\n"
                        << "unset DISPLAY WAYLAND_DISPLAY\n"
                        << "export LANG=C.UTF-8 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"\n"
                        << script << '\n';
    ASSERT_EQ(Shell(Tmux("-f '" + (scratch_ / "tmux.conf").string() +
                         "' new-session -d -x 100 -y 30 -s lesson 'sh " + file.string() + "'")),
              0);
    started_ = true;
  }

  void Keys(const std::string& keys) { Shell(Tmux("send-keys -t lesson " + keys)); }

  // The pane's lines; with escapes, their colours too.
  std::string Capture(bool escapes = false) const {
    const fs::path out = scratch_ / "capture.txt";
    Shell(Tmux(std::string("capture-pane -p -N ") + (escapes ? "-e " : "") + "-t lesson >'" +
               out.string() + "'"));
    return FileText(out);
  }

  // Captures until the pane shows `wanted`, for at most 10 s.
  bool WaitForText(const std::string& wanted) {
    for (int i = 0; i < 200; ++i) {
      if (Capture().find(wanted) != std::string::npos) return true;
      Sleep(50);
    }
    return false;
  }

  // The contents of a file the script writes, once it is there.
  std::optional<std::string> WaitForFile(const std::string& name) {
    for (int i = 0; i < 200; ++i) {
      const std::string text = FileText(scratch_ / name);
      if (!text.empty()) return text;
      Sleep(50);
    }
    return std::nullopt;
  }

  ScratchFolder folder_{"terminal"};
  const fs::path& scratch_ = folder_.path();
  bool started_ = false;
};

constexpr uint8_t kEsc = 27;

// A lesson in text mode: a framed window in yellow on blue with letters outside ASCII, then on
// Enter a second screen in other colours; Esc ends it.
void WriteTextLesson(LessonBuilder& lesson) {
  lesson.Defaults({.StartScreenMode = 6});
  const int16_t first = lesson.TextWindows(
      {{.Left = 3,
        .Top = 2,
        .Right = 40,
        .Bottom = 8,
        .Ink = 14,
        .Paper = 1,
        .FirstText = lesson.Texts({"\xC9\xCD\xCD\xBB Caf\x82 \x9C 3\xAB\n", "Press Enter"})}});
  const int16_t second = lesson.TextWindows(
      {{.Left = 10,
        .Top = 12,
        .Right = 70,
        .Bottom = 20,
        .Ink = 15,
        .Paper = 4,
        .FirstText = lesson.Texts({"The second screen: \x10 \x11 \x18 \x19", "\nEsc ends it."})}});
  lesson.AddFrame({.Name = "ONE",
                   .ClearScreen = 1,
                   .TxwIndex = first,
                   .XkyIndex = lesson.ExitKeys({{.Code = 0, .Char = 13, .TargetFrame = 1},
                                                {.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})});
  lesson.AddFrame({.Name = "TWO",
                   .ClearScreen = 1,
                   .TxwIndex = second,
                   .XkyIndex = lesson.ExitKeys({{.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})});
  lesson.Write();
}

TEST_F(TerminalEndToEnd, ATextScreenReadsExactlyAsTheTextDumpInItsColours) {
  LessonBuilder lesson;
  WriteTextLesson(lesson);
  const std::string dir = lesson.directory().string();

  for (const char* keys : {"", "Enter"}) {
    SCOPED_TRACE(std::string("after the keys '") + keys + "'");
    const ProgramResult headless =
        RunLectern(scratch_, "'" + dir + "' --frontend=headless --text-dump=dump.txt" +
                                 (*keys != '\0' ? std::string(" --keys=") + keys : ""));
    ASSERT_EQ(headless.status, 3) << headless.err;
    const std::vector<std::string> dump = Lines(FileText(scratch_ / "dump.txt"));
    ASSERT_EQ(dump.size(), 25u);

    // auto picks the terminal: no display, and a terminal on both ends.
    Start("'" LECTERN_BINARY "' '" + dir + "'; echo $? >status");
    ASSERT_TRUE(WaitForText("Press Enter")) << Capture();
    if (std::string(keys) == "Enter") {
      Keys("Enter");
      ASSERT_TRUE(WaitForText("Esc ends it.")) << Capture();
    }
    const std::vector<std::string> shown = Lines(Capture());
    ASSERT_GE(shown.size(), 25u);
    for (size_t row = 0; row < 25; ++row) EXPECT_EQ(shown[row], dump[row]) << "row " << row + 1;
    for (size_t row = 25; row < shown.size(); ++row) EXPECT_EQ(shown[row], "") << row + 1;

    // The colours, in the pane's 256-colour palette: yellow (FF, FF, 55) is 227 there, blue
    // (00, 00, AA) 19, white 231, red (AA, 00, 00) 124.
    const std::vector<std::string> coloured = Lines(Capture(true));
    if (std::string(keys).empty()) {
      const std::vector<Cell> row = Cells(coloured[1]);
      ASSERT_GT(row.size(), 8u);
      EXPECT_EQ(row[2].text, "\u2554");
      EXPECT_EQ(row[7].text, "C");
      EXPECT_EQ(row[7].foreground, 227);
      EXPECT_EQ(row[7].background, 19);
    } else {
      const std::vector<Cell> row = Cells(coloured[11]);
      ASSERT_GT(row.size(), 10u);
      EXPECT_EQ(row[9].text, "T");
      EXPECT_EQ(row[9].foreground, 231);
      EXPECT_EQ(row[9].background, 124);
    }

    Keys("Escape");
    const std::optional<std::string> status = WaitForFile("status");
    ASSERT_TRUE(status.has_value()) << Capture();
    EXPECT_EQ(*status, "0\n");
    Shell(Tmux("kill-server"));
    fs::remove(scratch_ / "status");
  }
}

TEST_F(TerminalEndToEnd, AScreenReaderGetsTheTextWithoutLinesAndTheCursorOnTheLesson) {
  LessonBuilder lesson;
  WriteTextLesson(lesson);
  Start("'" LECTERN_BINARY "' '" + lesson.directory().string() +
        "' --frontend=terminal --screen-reader; echo $? >status");
  ASSERT_TRUE(WaitForText("Press Enter")) << Capture();
  const std::vector<std::string> shown = Lines(Capture());
  EXPECT_EQ(shown[1], "       Caf\u00e9 \u00a3 3\u00bd") << "the frame's lines are read as blanks";
  EXPECT_EQ(shown[2], "  Press Enter");
  // The terminal's cursor is where the lesson's console left its own: after the last text.
  const fs::path cursor = scratch_ / "cursor.txt";
  Shell(Tmux("display-message -p -t lesson '#{cursor_x} #{cursor_y}' >'" + cursor.string() + "'"));
  EXPECT_EQ(FileText(cursor), "13 2\n");
  Keys("Escape");
  EXPECT_TRUE(WaitForFile("status").has_value());
  Shell(Tmux("kill-server"));
  fs::remove(scratch_ / "status");

  // A graphics screen gives only its text, a character a cell: the demo's frame name in the
  // 40-column grid reads as a word, with no picture around it.
  Start("'" LECTERN_BINARY "' '" LECTERN_DEMO_DIR "' --frontend=terminal --screen-reader");
  ASSERT_TRUE(WaitForText("WELCOME")) << Capture();
  const std::vector<std::string> graphics = Lines(Capture());
  EXPECT_EQ(graphics[11], std::string(14, ' ') + "WELCOME");
  for (size_t row = 0; row < graphics.size(); ++row) {
    if (row != 11) {
      EXPECT_EQ(graphics[row], "") << row + 1;
    }
  }
}

TEST_F(TerminalEndToEnd, AGraphicsScreenShowsItsPictureInBlocksAndItsTextAsText) {
  // The demo opens in four colours on blue with its frame name at column 15, row 12 of the
  // 40-column grid; Enter goes on to the two-colour screen, whose grid has 80 columns.
  Start("'" LECTERN_BINARY "' '" LECTERN_DEMO_DIR "' --frontend=terminal; echo $? >status");
  ASSERT_TRUE(WaitForText("W E L C O M E")) << Capture();
  std::vector<std::string> shown = Lines(Capture());
  ASSERT_GE(shown.size(), 12u);
  // Each of the 40 columns takes two terminal cells: a character and a blank.
  EXPECT_EQ(shown[11].find("W E L C O M E"), 28u) << shown[11];
  const std::vector<Cell> row = Cells(Lines(Capture(true))[0]);
  ASSERT_GE(row.size(), 80u);
  EXPECT_EQ(row[0].background, 19);  // the frame's blue background
  EXPECT_EQ(row[79].background, 19);

  Keys("Enter");
  ASSERT_TRUE(WaitForText("HIGH RES")) << Capture();
  shown = Lines(Capture());
  EXPECT_EQ(shown[11].find("HIGH RES"), 14u) << shown[11];

  // Ctrl+C asks first; any key but Y goes on, Y ends the lesson.
  Keys("C-c");
  ASSERT_TRUE(WaitForText("End the lesson?")) << Capture();
  Keys("n");
  for (int i = 0; i < 100 && Capture().find("End the lesson?") != std::string::npos; ++i) {
    Sleep(50);
  }
  EXPECT_EQ(Capture().find("End the lesson?"), std::string::npos);
  Keys("C-c");
  ASSERT_TRUE(WaitForText("End the lesson?")) << Capture();
  Keys("y");
  const std::optional<std::string> status = WaitForFile("status");
  ASSERT_TRUE(status.has_value()) << Capture();
  EXPECT_EQ(*status, "0\n");
}

TEST_F(TerminalEndToEnd, TheTerminalIsGivenBackAsItWasAfterAFatalErrorAndAfterSigterm) {
  // A frame file that ends inside a record stops the lesson with a fatal error.
  LessonBuilder lesson;
  WriteTextLesson(lesson);
  {
    const fs::path mom = lesson.FilePath(store::FileKind::MOM);
    std::ofstream(mom, std::ios::app | std::ios::binary) << "xyz";
  }
  const std::string dir = lesson.directory().string();
  Start("stty -a >before; '" LECTERN_BINARY "' '" + dir +
        "' --frontend=terminal 2>err; echo $? >status; stty -a >after");
  std::optional<std::string> status = WaitForFile("status");
  ASSERT_TRUE(status.has_value()) << Capture();
  EXPECT_EQ(*status, "2\n");
  ASSERT_TRUE(WaitForFile("after").has_value());
  EXPECT_EQ(FileText(scratch_ / "after"), FileText(scratch_ / "before"));
  // The fatal error's line is written once the terminal is back, not under the lesson's screen.
  const std::string err = FileText(scratch_ / "err");
  EXPECT_NE(err.find("lectern: "), std::string::npos) << err;
  EXPECT_NE(err.find(".MOM"), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  Shell(Tmux("kill-server"));
  for (const char* file : {"before", "after", "status"}) fs::remove(scratch_ / file);

  // SIGTERM while the lesson waits for a key: the run ends as that signal ends a program.
  LessonBuilder sound;
  WriteTextLesson(sound);
  // The program is started in the foreground (a program sh starts in the background has no
  // terminal for its input), by a shell that first writes its own number, which it keeps.
  Start("stty -a >before; sh -c 'echo $$ >pid; exec \"$0\" \"$@\"' '" LECTERN_BINARY "' '" +
        sound.directory().string() + "' --frontend=terminal; echo $? >status; stty -a >after");
  ASSERT_TRUE(WaitForText("Press Enter")) << Capture();
  const std::optional<std::string> pid = WaitForFile("pid");
  ASSERT_TRUE(pid.has_value());
  Shell("kill -TERM " + *pid);
  status = WaitForFile("status");
  ASSERT_TRUE(status.has_value()) << Capture();
  EXPECT_EQ(*status, "143\n");  // 128 + SIGTERM
  ASSERT_TRUE(WaitForFile("after").has_value());
  EXPECT_EQ(FileText(scratch_ / "after"), FileText(scratch_ / "before"));
}

}  // namespace
}  // namespace lectern::testing
