// A lesson is untrusted input: whatever bytes its names and texts hold, nothing the program writes
// outside the emulated screen (stderr, the trace, the state report, the text dump) may carry a
// control character that a terminal would act on, nor bytes that are not UTF-8. The real program
// plays lessons that hold every byte 0 to 255 in a program name, a frame name, a picture name and
// a text line, and each output is checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson_builder.h"
#include "platform/cp437.h"
#include "platform/shown_text.h"
#include "program_run.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"

namespace lectern::testing {
namespace {

// The bytes 0 to 255 in pieces of `width`, for fields that hold that many characters.
std::vector<std::string> AllBytesIn(size_t width) {
  std::vector<std::string> pieces;
  for (int first = 0; first < 256; first += static_cast<int>(width)) {
    std::string piece;
    for (int b = first; b < first + static_cast<int>(width) && b < 256; ++b) {
      piece += static_cast<char>(b);
    }
    pieces.push_back(piece);
  }
  return pieces;
}

// Why `text` may not reach a terminal as it is: empty when it is valid UTF-8 and holds no control
// character but the line feeds in `allowed_line_feeds` mode.
std::string Fault(const std::string& text, bool line_feeds_allowed) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t at = pos;
    const std::optional<char32_t> ch = platform::NextUtf8(text, pos);
    if (!ch) return "a byte that is not UTF-8 at " + std::to_string(at);
    if (*ch == U'\n' && line_feeds_allowed) continue;
    if (*ch < 0x20 || (*ch >= 0x7F && *ch <= 0x9F)) {
      return "control character " + std::to_string(*ch) + " at " + std::to_string(at);
    }
  }
  return "";
}

TEST(LessonBytesShown, AProgramNameOfAnyBytesGivesOneCleanFatalLine) {
  for (const std::string& name : AllBytesIn(store::kProgramNameMaxChars)) {
    // No lesson files at all under that name: the player stops on the missing MOM file, and the
    // line names it with the program name in it.
    LessonBuilder lesson("SOME");
    lesson.Defaults({.ProgramName = name});
    lesson.AddFrame({.Name = "START"});
    lesson.Write();
    // Only the DEFAULTS file and the files of the builder's own program: the named one is missing.
    const ProgramResult run =
        RunLectern(lesson.directory(), "--frontend=headless --keys=Esc --idle-limit=100 .");
    SCOPED_TRACE(platform::ShownLessonText(name));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Fault(run.err, true), "");
    // The fatal line is the last one, whole: "lectern: PATH: WHAT".
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.back(), '\n');
    const size_t last_start = run.err.rfind('\n', run.err.size() - 2);
    const std::string last = run.err.substr(last_start == std::string::npos ? 0 : last_start + 1);
    EXPECT_EQ(last.rfind("lectern: ", 0), 0u) << last;
    EXPECT_NE(last.find(".MOM: file not found"), std::string::npos) << last;
  }
}

TEST(LessonBytesShown, FrameNamesOfAnyBytesGiveValidTraceAndState) {
  for (const std::string& name : AllBytesIn(store::kFrameNameMaxChars)) {
    LessonBuilder lesson;
    lesson.Defaults({.StartScreenMode = 6});
    lesson.AddFrame({.Name = name});
    lesson.Write();
    const ProgramResult run = RunLectern(lesson.directory(),
                                         "--frontend=headless --max-passes=2 --trace=trace.jsonl "
                                         "--state=state.json --text-dump=screen.txt .");
    SCOPED_TRACE(platform::ShownLessonText(name));
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(Fault(run.err, true), "");
    EXPECT_EQ(Fault(FileText(lesson.directory() / "trace.jsonl"), true), "");
    EXPECT_EQ(Fault(FileText(lesson.directory() / "state.json"), true), "");
    EXPECT_EQ(Fault(FileText(lesson.directory() / "screen.txt"), true), "");
  }
}

TEST(LessonBytesShown, PictureNamesAndTextsOfAnyBytesGiveACleanTextDump) {
  // A missing picture is reported on the screen with its name; a text window writes the line.
  for (const std::string& name : AllBytesIn(store::kPictureNameMaxChars)) {
    LessonBuilder lesson;
    lesson.Defaults({.StartScreenMode = 6});
    const int16_t entry = lesson.PictureEntries({{.Name = name}});
    const int16_t window = lesson.Add(
        store::PiwFields{.Left = 0, .Top = 0, .Right = 319, .Bottom = 199, .FirstPicture = entry});
    lesson.AddFrame({.Name = "PICTURE", .PiwIndex = window});
    lesson.Write();
    const ProgramResult run = RunLectern(
        lesson.directory(),
        "--frontend=headless --keys=Esc --idle-limit=100 --text-dump=screen.txt --max-passes=3 .");
    SCOPED_TRACE(platform::ShownLessonText(name));
    EXPECT_EQ(Fault(run.err, true), "");
    EXPECT_EQ(Fault(FileText(lesson.directory() / "screen.txt"), true), "");
  }
  for (const std::string& text : AllBytesIn(64)) {
    LessonBuilder lesson;
    lesson.Defaults({.StartScreenMode = 6});
    const int16_t window = lesson.TextWindows(
        {{.Left = 1, .Top = 1, .Right = 80, .Bottom = 25, .FirstText = lesson.Texts({text})}});
    lesson.AddFrame({.Name = "TEXT", .TxwIndex = window});
    lesson.Write();
    const ProgramResult run = RunLectern(
        lesson.directory(), "--frontend=headless --max-passes=2 --text-dump=screen.txt .");
    SCOPED_TRACE(platform::ShownLessonText(text));
    EXPECT_EQ(Fault(run.err, true), "");
    EXPECT_EQ(Fault(FileText(lesson.directory() / "screen.txt"), true), "");
  }
}

TEST(LessonBytesShown, ControlCharactersAreWrittenAsCEscapes) {
  struct Case {
    std::string given;
    std::string lesson_text;  // ShownLessonText: every byte is code page 437
    std::string message;      // ShownMessage: UTF-8 kept, other bytes code page 437
  };
  const std::vector<Case> cases = {
      {"A\nB", "A\\nB", "A\\nB"},
      {"\x1b]0;title\a", "\\x1b]0;title\\a", "\\x1b]0;title\\a"},
      {std::string("\0\t\r\x7f", 4), "\\x00\\t\\r\\x7f", "\\x00\\t\\r\\x7f"},
      // 0x8E is A with two dots in code page 437; as a lone byte it is no UTF-8.
      {"RO\x8e"
       "EA",
       "RO\xc3\x84"
       "EA",
       "RO\xc3\x84"
       "EA"},
      // A folder name in UTF-8 stays as it is in a message; a lesson's text is all code page 437.
      {"caf\xc3\xa9", "caf\xe2\x94\x9c\xe2\x8c\x90", "caf\xc3\xa9"},
      // C1 controls and a right-to-left override that arrive as UTF-8.
      {"a\xc2\x9b"
       "b\xe2\x80\xae",
       "a\xe2\x94\xac\xc2\xa2"
       "b\xce\x93\xc3\x87\xc2\xab",
       "a\\u009bb\\u202e"},
      {"back\\slash", "back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ShownLessonText(c.given), c.lesson_text) << c.message;
    EXPECT_EQ(platform::ShownMessage(c.given), c.message) << c.message;
  }
}

}  // namespace
}  // namespace lectern::testing
