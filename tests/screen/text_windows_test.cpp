// Text windows played end to end: lessons of one or two frames run headless, looked at through
// the text dump (text mode) and the graphics screen's pixels.
#include "screen/text_windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "golden.h"
#include "lesson_builder.h"
#include "platform/adapter_font.h"
#include "platform/render.h"
#include "test_host.h"

namespace lectern::testing {
namespace {

using screen::FontChoice;
using screen::UnpackFontByte;
using store::TxwFields;

constexpr uint8_t kEsc = 27;

// A lesson whose frames show text windows; each frame waits for Enter, which leads to the next,
// and the last waits for a key that never comes, so a run ends on its screen.
class TextLesson {
 public:
  explicit TextLesson(uint8_t start_mode = 6) { lesson.Defaults({.StartScreenMode = start_mode}); }

  // A window whose text is the given records, in chain order.
  TxwFields Window(TxwFields window, std::vector<std::string> texts) {
    window.FirstText = texts.empty() ? int16_t{-1} : lesson.Texts(std::move(texts));
    return window;
  }

  void Frame(std::vector<TxwFields> windows, uint8_t clear = 0, uint8_t mode = 0xFF) {
    const auto number = static_cast<int16_t>(frames_++);
    lesson.AddFrame({.Name = "F" + std::to_string(number),
                     .ClearScreen = clear,
                     .ScreenMode = mode,
                     .TxwIndex = lesson.TextWindows(std::move(windows)),
                     .XkyIndex = lesson.ExitKeys(
                         {{.Code = 0, .Char = 13, .TargetFrame = static_cast<int16_t>(number + 1)},
                          {.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})});
  }

  // Plays with the keys given and returns the text screen the run ended on.
  std::vector<std::string> Play(const std::string& keys = "") {
    lesson.Write();
    run = std::make_unique<TestHost>(lesson.directory(), keys);
    EXPECT_EQ(run->Run(), 3) << run->fatal().value_or("");
    return DumpLines(run->TextDump());
  }

  LessonBuilder lesson;
  std::unique_ptr<TestHost> run;

 private:
  int frames_ = 0;
};

TEST(TextWindows, AWindowsTextRunsOnAcrossItsRecordsAndBreaksOnlyAtLineFeeds) {
  TextLesson t;
  t.Frame({t.Window({.Left = 5, .Top = 3},
                    {"AB\nC", "D", "\r\nCR\rLF\r\n", std::string(200, 'x') + "\nlast"})});
  const std::vector<std::string> screen = t.Play();
  EXPECT_EQ(screen[2], "    AB");
  EXPECT_EQ(screen[3], "    CD");    // a record boundary is no line break
  EXPECT_EQ(screen[4], "    CRLF");  // CR LF is one break, a lone CR is dropped
  // 127 characters of the long line: the console wraps them at the screen's edge.
  EXPECT_EQ(screen[5], "    " + std::string(76, 'x'));
  // The next line starts at the window's left on the next row, over what the wrap put there.
  EXPECT_EQ(screen[6], "xxxxlast" + std::string(43, 'x'));
  EXPECT_EQ(screen[7], "");
}

TEST(TextWindows, LinesAreNotClippedToTheWindowAndRowsGoOnPastItsBottom) {
  TextLesson t;
  t.Frame({t.Window({.Left = 10, .Top = 2, .Right = 12, .Bottom = 2}, {"wider than it\nsecond"})});
  const std::vector<std::string> screen = t.Play();
  EXPECT_EQ(screen[1], "         wider than it");
  EXPECT_EQ(screen[2], "         second");
}

TEST(TextWindows, AChainThatLoopsOrLinksPastItsFileEnds) {
  TextLesson t;
  const int16_t first_text = t.lesson.NextNumber(store::FileKind::TXT);
  t.lesson.Add(store::TxtFields{.Text = "one\n", .NextText = 1});
  t.lesson.Add(store::TxtFields{.Text = "two\n", .NextText = first_text});  // back to the first
  const int16_t first_window = t.lesson.NextNumber(store::FileKind::TXW);
  t.lesson.Add(TxwFields{.Left = 1, .Top = 1, .FirstText = first_text, .NextWindow = 1});
  t.lesson.Add(TxwFields{.Left = 1, .Top = 5, .FirstText = 40, .NextWindow = first_window});
  t.lesson.AddFrame(
      {.Name = "LOOPS",
       .TxwIndex = first_window,
       .XkyIndex = t.lesson.ExitKeys({{.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})});
  const std::vector<std::string> screen = t.Play();
  EXPECT_EQ(screen[0], "one");
  EXPECT_EQ(screen[1], "two");  // and no more: its link leads back to "one"
  EXPECT_EQ(screen[2], "");
  // The second window's first text is past the end of the file: the buffer still holds "two",
  // whose link goes on to "one" and back to "two", where this chain too has been. The window
  // chain then links back to the first window and ends.
  EXPECT_EQ(screen[4], "two");
  EXPECT_EQ(screen[5], "one");
  EXPECT_EQ(screen[6], "two");
  EXPECT_EQ(screen[7], "");
}

TEST(TextWindows, EachKindDoesWithTheScreenWhatItSays) {
  const std::string dots(20, '.');
  // A background, a saved window over it (kind 1), a window for the frame over that (kind 3),
  // and text drawn straight over everything (kind 0), which as the last of the chain keeps the
  // kind 3 window open past the frame's end. The next frame closes the window opened last.
  for (const bool then_close : {false, true}) {
    TextLesson t;
    t.Frame({t.Window({.Left = 1, .Top = 1}, {dots + "\n" + dots + "\n" + dots}),
             t.Window({.Left = 2, .Top = 1, .Right = 6, .Bottom = 2, .WindowKind = 1}, {"kept"}),
             t.Window({.Left = 10, .Top = 2, .Right = 14, .Bottom = 3, .WindowKind = 3}, {"gone"}),
             t.Window({.Left = 17, .Top = 3}, {"ON"})});
    t.Frame({t.Window({.WindowKind = 2}, {})});
    const std::vector<std::string> screen = t.Play(then_close ? "Enter" : "");
    EXPECT_EQ(screen[0], ".kept " + std::string(14, '.'));
    if (then_close) {
      EXPECT_EQ(screen[1], ".     " + std::string(14, '.'));
      EXPECT_EQ(screen[2], dots);
    } else {
      EXPECT_EQ(screen[1], ".     ...gone ......");
      EXPECT_EQ(screen[2], ".........     ..ON..");
    }
  }
}

TEST(TextWindows, ALaterWindowOfAnotherKindDecidesThatTheFirstStaysOpen) {
  for (const bool last_is_temporary : {false, true}) {
    TextLesson t;
    std::vector<TxwFields> windows = {
        t.Window({.Left = 3, .Top = 3, .Right = 12, .Bottom = 4, .WindowKind = 3}, {"window"})};
    if (!last_is_temporary) windows.push_back(t.Window({.Left = 1, .Top = 10}, {"plain"}));
    t.Frame(windows);
    t.Frame({});
    const std::vector<std::string> screen = t.Play("Enter");
    EXPECT_EQ(screen[2], last_is_temporary ? "" : "  window") << last_is_temporary;
  }
}

TEST(TextWindows, TheFontByteGivesFontAndSpacing) {
  struct Case {
    uint8_t byte;
    FontChoice choice;
  };
  for (const Case c : {Case{255, {0, 0}}, Case{0x0D, {screen::kKeepFont, 1}}, Case{0x09, {1, 1}},
                       Case{0x00, {0, 0}}, Case{0x3C, {4, 7}}, Case{0xC2, {2, 0}},
                       Case{0x07, {screen::kKeepFont, 0}}}) {
    EXPECT_EQ(UnpackFontByte(c.byte), c.choice) << int{c.byte};
  }
}

TEST(TextWindows, InGraphicsAWindowFillsItsCellsWithItsPaperEvenWithoutText) {
  struct Case {
    uint8_t mode;
    uint8_t paper;
    int pixel;  // what the paper colour gives in the mode
  };
  for (const Case c : {Case{4, 1, 1}, Case{1, 2, 2}, Case{1, 7, 3}}) {
    TextLesson t(c.mode);
    t.Frame({t.Window(
        {.Left = 3, .Top = 2, .Right = 5, .Bottom = 4, .WindowKind = 1, .Paper = c.paper}, {})});
    t.Play();
    const platform::Graphics& g = t.run->pc().graphics;
    // Cells 3 to 5 of rows 2 to 4: pixels 16 to 39 across, 8 to 31 down.
    for (const auto& [x, y, inside] :
         {std::tuple{16, 8, true}, std::tuple{39, 31, true}, std::tuple{15, 8, false},
          std::tuple{40, 31, false}, std::tuple{16, 32, false}}) {
      EXPECT_EQ(g.GetPixel(x, y), inside ? c.pixel : 0) << int{c.mode} << " " << x << "," << y;
    }
  }
}

// A proportional font made from the adapter's own glyphs, each cut to the columns it uses (a
// space keeps three), so that the pictures below read as text. `bold` doubles every stroke.
store::FontFields AdapterBasedFont(std::string name, uint8_t height, bool bold) {
  std::vector<store::Glyph> glyphs;
  for (int code = 32; code < 256; ++code) {
    const auto rows = platform::AdapterGlyph(static_cast<uint8_t>(code));
    std::vector<uint8_t> columns;
    for (int c = 0; c < 8; ++c) {
      uint8_t column = 0;
      for (int j = 0; j < 8; ++j) column |= static_cast<uint8_t>(((rows[j] >> (7 - c)) & 1) << j);
      columns.push_back(column);
    }
    // Line characters keep their full cell, so that they meet; letters lose their empty sides.
    if (code < 0xB0 || code > 0xDF) {
      while (!columns.empty() && columns.back() == 0) columns.pop_back();
      while (!columns.empty() && columns.front() == 0) columns.erase(columns.begin());
    }
    if (code == ' ') columns.assign(3, 0);
    if (bold) {
      for (size_t i = columns.size(); i-- > 1;) columns[i] |= columns[i - 1];
    }
    glyphs.push_back({static_cast<uint8_t>(code), columns});
  }
  return store::FontWithGlyphs(std::move(name), height, glyphs);
}

// Two own fonts and the adapter's, a framed window of box characters and a message box in an
// own font, in a four-colour mode and in the two-colour mode, as reviewed pictures.
TEST(TextWindows, OwnFontsDrawTextAndLineCharactersAsReviewed) {
  for (const uint8_t mode : {uint8_t{1}, uint8_t{4}}) {
    TextLesson t(mode);
    t.lesson.Font(AdapterBasedFont("PLAIN", 9, false));
    t.lesson.Font(AdapterBasedFont("BOLD", 10, true));
    const uint8_t ink = mode == 4 ? 0 : 3;
    const uint8_t second_ink = mode == 4 ? 1 : 2;
    t.Frame({t.Window({.Left = 2,
                       .Top = 2,
                       .Right = 75,
                       .Bottom = 7,
                       .WindowKind = 1,
                       .Ink = ink,
                       .Paper = 1,
                       .FontByte = 0x09},
                      {"Own fonts: plain, spacing 1\n"
                       "\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF\n"
                       "\xB3 A \xB3 B \xB3\n"
                       "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9 lines join, \xFF ends"}),
             t.Window({.Left = 2, .Top = 9, .Ink = second_ink, .FontByte = 0x12},
                      {"The second font, bold, spacing 2"}),
             t.Window({.Left = 2, .Top = 13, .Ink = second_ink, .FontByte = 0},
                      {"The adapter's own characters"})});
    t.Play();
    EXPECT_TRUE(MatchesGolden(platform::RenderScreen(t.run->pc()),
                              "text_windows_own_fonts_mode_" + std::to_string(int{mode})));
  }
}

}  // namespace
}  // namespace lectern::testing
