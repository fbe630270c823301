// The line editor, typed through the headless host: every case is a key script with the text,
// the cursor and the key that ended the editing it must give, played in the adapter font on the
// text screen and in an own font on the graphics screen. Just before the last key the script
// looks at the screen, so the blinking cursor is seen where the editor has it.
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/scripted_screen.h"
#include "platform/graphics.h"
#include "screen/fonts.h"
#include "screen/text_output.h"
#include "store/font_record.h"

namespace lectern::screen {
namespace {

using testing::RowText;
using testing::ScriptedScreen;

constexpr int16_t kCol = 5;
constexpr int16_t kRow = 3;
constexpr uint8_t kInsertGlyph = 0xDC;
constexpr uint8_t kOverwriteGlyph = '_';

struct EditCase {
  std::string what;
  std::string initial;
  uint8_t width = 10;
  uint8_t mode = 8;
  bool insert = false;
  std::string keys;   // typed before the screen is looked at
  std::string last;   // the key typed after that
  int cursor = 0;     // characters before the cursor when the last key comes
  std::string shown;  // the field's text when the last key comes
  std::string result;
  uint8_t key_char = 13;
  uint8_t key_code = 0;
  // An own font bounds typing by the screen's width, not the field's: the text can grow past
  // the field while only the field's part of it is shown.
  std::optional<std::string> own_font_result{};
};

std::string Script(const EditCase& c) {
  return c.keys + " dump:cursor " + c.last;
}

// Cases that give the same text, cursor and ending key in both forms.
const std::vector<EditCase>& Cases() {
  static const std::vector<EditCase> cases = {
      // Overwriting.
      {"typing over the first character starts a new answer", "123", 5, 1, false, R"("7")", "Enter",
       1, "7", "7"},
      {"overwriting goes on after the new first character", "123", 5, 1, false, R"("78")", "Enter",
       2, "78", "78"},
      {"Right ends the editing at once", "123", 5, 1, false, "", "Right", 0, "123", "123", 0, 0x4D},
      {"Del does nothing and does not end", "abc", 5, 8, false, "Del", "Enter", 0, "abc", "abc"},
      {"Backspace at the start does nothing", "abc", 5, 8, false, "Backspace", "Enter", 0, "abc",
       "abc"},
      {"Backspace after a typed character", "abc", 5, 8, false, R"("x" Backspace)", "Enter", 0, "",
       ""},
      {"a full field ends after its last character", "", 2, 2, false, R"("a")", R"("b")", 1, "a",
       "ab", 'b'},
      {"Esc gives back the first text", "abc", 5, 8, false, R"("xy")", "Esc", 2, "xy", "abc", 27,
       27},
      {"a function key ends the editing", "abc", 5, 8, false, "", "F1", 0, "abc", "abc", 0, 0x3B},
      {"Enter on an empty field", "", 5, 8, false, "", "Enter", 0, "", ""},
      {"mode 3 takes y as Y and leaves it in KeyChar", "", 1, 3, false, "", R"("y")", 0, "", "Y",
       'Y'},
      // Inserting.
      {"Right, then a character between", "abc", 5, 7, true, R"(Right "X")", "Enter", 2, "aXbc",
       "aXbc"},
      {"a character at the start of a full field pushes the last out", "abcd", 4, 8, true, R"("X")",
       "Enter", 1, "Xabc", "Xabc", 13, 0, "Xabcd"},
      {"Right reaching the width ends the editing", "ab", 2, 8, true, "Right", "Right", 1, "ab",
       "ab", 0, 0x4D},
      {"End, Left and Home", "abc", 6, 8, true, R"(End Left "X" Home "Y")", "Enter", 1, "YabXc",
       "YabXc"},
      {"End in a full field stops before its last cell", "abcd", 4, 8, true, "End", R"("X")", 3,
       "abcd", "abcX", 'X', 0, "abcXd"},
      {"word moves to the right stop on the first letter of a word", "one  two three", 20, 8, true,
       "Ctrl+Right Ctrl+Right", "Enter", 9, "one  two three", "one  two three"},
      {"a word move to the right stops at the end", "one  two three", 20, 8, true,
       "Ctrl+Right Ctrl+Right Ctrl+Right", "Enter", 14, "one  two three", "one  two three"},
      {"word moves to the left", "one  two three", 20, 8, true, "End Ctrl+Left Ctrl+Left", "Enter",
       5, "one  two three", "one  two three"},
      {"a word move to the left stops at the start", "one two", 20, 8, true,
       "End Ctrl+Left Ctrl+Left", "Enter", 0, "one two", "one two"},
      {"Ctrl+End cuts the text at the cursor", "one  two three", 20, 8, true, "Ctrl+Right Ctrl+End",
       "Enter", 5, "one  ", "one  "},
      {"Del takes the character under the cursor", "abc", 5, 8, true, "Right Del", "Enter", 1, "ac",
       "ac"},
      {"Del at the end does nothing", "abc", 5, 8, true, "End Del", "Enter", 3, "abc", "abc"},
      {"Backspace at the end", "abc", 5, 8, true, "End Backspace", "Enter", 2, "ab", "ab"},
      {"Backspace in the middle", "abc", 5, 8, true, "Right Right Backspace", "Enter", 1, "ac",
       "ac"},
      {"another extended key ends the editing", "abc", 5, 8, true, "Right", "Up", 1, "abc", "abc",
       0, 0x48},
      {"Esc after inserting", "abc", 5, 8, true, R"("X")", "Esc", 1, "Xabc", "abc", 27, 27},
      {"mode 0 takes no character but Backspace works", "abc", 5, 0, true, R"(End "xy" Backspace)",
       "Enter", 2, "ab", "ab"},
      // Switching with Ins.
      {"Ins from overwriting to inserting", "abc", 5, 8, false, R"(Ins Right "X")", "Enter", 2,
       "aXbc", "aXbc"},
      {"Ins from inserting to overwriting", "abc", 5, 8, true, R"(Ins "Z")", "Enter", 1, "Z", "Z"},
      {"overwriting in the middle with a wider character", "abcd", 6, 8, true, R"(Right Ins "Y")",
       "Enter", 2, "aYcd", "aYcd"},
      {"overwriting in the middle with a narrower character", "abWd", 6, 8, true,
       R"(Right Right Ins "X")", "Enter", 3, "abXd", "abXd"},
      {"the cursor on a wide character", "aWb", 6, 8, true, "Right", "Enter", 1, "aWb", "aWb"},
      {"the overwriting cursor on a wide character", "Wb", 6, 8, false, "", "Enter", 0, "Wb", "Wb"},
      // Characters above 127.
      {"Right after a character above 127 types it again", "", 5, 8, true, "char:225 Right",
       "Enter", 2, "\xE1\xE1", "\xE1\xE1"},
      {"so it does in overwrite mode, from 128 on", "", 5, 8, false, "char:128 Right", "Enter", 2,
       "\x80\x80", "\x80\x80"},
      {"but not after 127", "", 5, 8, true, "char:127 Right", "Enter", 1, "\x7F", "\x7F"},
      {"Right after an ordinary character moves the cursor", "xy", 5, 8, true, R"("a" Right)",
       "Enter", 2, "axy", "axy"},
      {"and ends the editing in overwrite mode", "xy", 5, 8, false, R"("a")", "Right", 1, "a", "a",
       0, 0x4D},
  };
  return cases;
}

std::string CaseName(const EditCase& c) {
  return c.what + " (" + Script(c) + ")";
}

void ExpectEnded(const EditCase& c, const KeyState& keys, const std::string& result,
                 const std::string& expected) {
  EXPECT_EQ(result, expected);
  EXPECT_EQ(keys.KeyChar, c.key_char);
  EXPECT_EQ(keys.KeyCode, c.key_code);
}

uint8_t CursorGlyph(const KeyState& keys) {
  return keys.InsertMode ? kInsertGlyph : kOverwriteGlyph;
}

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST(LineEditor, AdapterFontOnTheTextScreen) {
  for (const EditCase& c : Cases()) {
    SCOPED_TRACE(CaseName(c));
    ScriptedScreen bench(Script(c));
    for (int col = 1; col <= 80; ++col)
      bench.pc.console.video_memory[ScriptedScreen::Cell(col, kRow)] = '.';
    KeyState keys;
    keys.InsertMode = c.insert;
    const std::string result =
        EditLine(bench.s, keys, bench.pc, kCol, kRow, c.width, c.mode, c.initial);
    ExpectEnded(c, keys, result, c.result);

    ASSERT_EQ(bench.outputs.captures.size(), 1u);
    std::string seen = Padded(c.shown, c.width);
    seen[static_cast<size_t>(c.cursor)] = static_cast<char>(CursorGlyph(keys));
    EXPECT_EQ(RowText(bench.outputs.captures[0].video, kRow, kCol, kCol + c.width - 1), seen);
    // Afterwards the field shows the result, the cursor is gone and nothing beside the field has
    // changed.
    EXPECT_EQ(RowText(bench.pc.console.video_memory, kRow, kCol - 1, kCol + c.width),
              "." + Padded(c.result, c.width) + ".");
    EXPECT_FALSE(bench.s.OpaqueText);
  }
}

// A font in which every character can be told from what is on the screen: each glyph starts
// with a column holding the low seven bits of its code under a mark in row 7, followed by
// columns that say whether the code is above 127. Codes with an odd number are a column wider,
// so that characters differ in width, and W is five columns wide; the space is three blank
// columns, character 255 two.
std::vector<uint8_t> ReadableGlyph(int code, int width_of_255 = 2) {
  int columns = code % 2 == 0 ? 2 : 3;
  if (code == 'W') columns = 5;
  if (code == ' ') return std::vector<uint8_t>(3, 0);
  if (code == 255) columns = width_of_255;
  std::vector<uint8_t> glyph;
  for (int i = 0; i < columns; ++i) {
    glyph.push_back(static_cast<uint8_t>(i == 0 ? 0x80 | (code & 0x7F) : code > 127 ? 0x20 : 0x40));
  }
  return glyph;
}

store::FontFields ReadableFont(int width_of_255 = 2) {
  std::vector<store::Glyph> glyphs;
  for (int code = 0; code < 256; ++code) {
    glyphs.push_back({static_cast<uint8_t>(code), ReadableGlyph(code, width_of_255)});
  }
  return store::FontWithGlyphs("READABLE", 10, glyphs);
}

// The graphics screen in mode 4 with the readable font selected (spacing 1, ink 1 on paper 0).
struct OwnFontBench {
  explicit OwnFontBench(const std::string& script, int width_of_255 = 2) : bench(script) {
    bench.StartGraphics(4);
    files.Add("FONTS", store::BuildFontRecord(ReadableFont(width_of_255)));
    LoadFonts(table, display, files, "FONTS");
    SelectFont(table, display, 1, 1, 1, 0);
  }

  // The text as a freshly drawn field would show it, in pixel columns from x on.
  std::vector<int> Drawn(std::string_view text, int from, int count) const {
    platform::Machine fresh;
    fresh.graphics.InitGraph(4);
    ScreenState s = bench.s;
    s.OpaqueText = true;
    DrawText(s, fresh, ColumnX(s, kCol), RowY(s, kRow), text);
    return Columns(fresh.graphics, from, count);
  }

  std::vector<int> Columns(const platform::Graphics& g, int from, int count) const {
    std::vector<int> columns;
    const int y = RowY(bench.s, kRow);
    for (int x = from; x < from + count; ++x) {
      int bits = 0;
      for (int j = 0; j < 8; ++j) bits |= g.GetPixel(x, y + j) << j;
      columns.push_back(bits);
    }
    return columns;
  }

  ScriptedScreen bench;
  Display display{bench.stacks, bench.s, bench.pc};
  platform::MemoryFiles files;
  FontTable table;
};

TEST(LineEditor, OwnFontOnTheGraphicsScreen) {
  for (const EditCase& c : Cases()) {
    SCOPED_TRACE(CaseName(c));
    OwnFontBench own(Script(c));
    const ScreenState& s = own.bench.s;
    KeyState keys;
    keys.InsertMode = c.insert;
    const std::string result =
        EditLine(own.bench.s, keys, own.bench.pc, kCol, kRow, c.width, c.mode, c.initial);
    ExpectEnded(c, keys, result, c.own_font_result.value_or(c.result));

    const int start = ColumnX(s, kCol);
    const int field = c.width * CharWidth(s, ' ');
    ASSERT_EQ(own.bench.outputs.captures.size(), 1u);
    platform::Graphics seen;
    seen.InitGraph(4);
    std::copy(own.bench.outputs.captures[0].frame.begin(),
              own.bench.outputs.captures[0].frame.end(), seen.frame().begin());
    // The cursor stands in for the character under it, as wide as it; the rest of the field is
    // the text as drawn afresh.
    const int x = start + TextWidth(s, c.shown.substr(0, static_cast<size_t>(c.cursor)));
    const auto under = static_cast<size_t>(c.cursor) < c.shown.size()
                           ? static_cast<uint8_t>(c.shown[static_cast<size_t>(c.cursor)])
                           : uint8_t{' '};
    const int covered = CharWidth(s, under);
    std::vector<int> cursor_cell(static_cast<size_t>(covered), 0);
    const std::vector<uint8_t> glyph = ReadableGlyph(CursorGlyph(keys));
    std::copy_n(glyph.begin(), std::min(glyph.size(), cursor_cell.size()), cursor_cell.begin());
    EXPECT_EQ(own.Columns(seen, x, covered), cursor_cell);
    EXPECT_EQ(own.Columns(seen, start, x - start), own.Drawn(c.shown, start, x - start));
    const int after = x + covered;
    EXPECT_EQ(own.Columns(seen, after, start + field - after),
              own.Drawn(c.shown, after, start + field - after));

    // Afterwards the field shows what the adapter form shows, without the cursor.
    EXPECT_EQ(own.Columns(own.bench.pc.graphics, start, field), own.Drawn(c.result, start, field));
    EXPECT_FALSE(s.OpaqueText);
    EXPECT_EQ(s.FixedGlyphWidth, 0);
  }
}

TEST(LineEditor, EachCharacterSetModeAcceptsItsCharactersFoldedAsItSays) {
  struct ModeCase {
    uint8_t mode;
    std::string result;
  };
  // a, Z, 5, -, ., !, a blank, e acute (130), and the controls 10 and 12, which no mode takes.
  const std::string typed = R"("aZ5-.! " char:130 char:10 char:12)";
  const std::vector<ModeCase> cases = {
      {0, ""},           {1, "5-."},          {2, "az"},
      {3, "AZ"},         {4, "aZ"},           {5, "az5-."},
      {6, "AZ5-."},      {7, "aZ5-."},        {8, "aZ5-.! \x82"},
      {9, "aZ-.! \x82"}, {10, "AZ5-.! \x82"}, {11, "az5-.! \x82"},
      {12, ""},  // past the table: nothing can be typed
      {255, ""},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    ScriptedScreen bench(typed + " Enter");
    KeyState keys;
    keys.InsertMode = true;
    EXPECT_EQ(EditLine(bench.s, keys, bench.pc, 1, 1, 20, c.mode, ""), c.result);
    EXPECT_EQ(RowText(bench.pc.console.video_memory, 1, 1, 20), Padded(c.result, 20));
  }
}

TEST(LineEditor, EscShowsTheFirstTextAgainCutToTheField) {
  ScriptedScreen bench(R"("x" Esc)");
  for (int col = 1; col <= 80; ++col)
    bench.pc.console.video_memory[ScriptedScreen::Cell(col, 1)] = '.';
  KeyState keys;
  keys.InsertMode = true;
  EXPECT_EQ(EditLine(bench.s, keys, bench.pc, 1, 1, 4, 8, "abcdef"), "abcd");
  EXPECT_EQ(RowText(bench.pc.console.video_memory, 1, 1, 6), "abcd..");
}

TEST(LineEditor, InsertModeAndTheLastCharacterCarryOverToTheNextField) {
  // The first field ends on a character above 127 filling it, after Ins made it insert; the next
  // field starts inserting, and its first Right types that character again.
  ScriptedScreen bench("Ins char:225 Right Enter");
  KeyState keys;
  keys.InsertMode = false;
  EXPECT_EQ(EditLine(bench.s, keys, bench.pc, 1, 1, 1, 8, ""), "\xE1");
  EXPECT_TRUE(keys.InsertMode);
  EXPECT_EQ(EditLine(bench.s, keys, bench.pc, 1, 2, 5, 8, "ab"),
            "\xE1"
            "ab");
}

TEST(LineEditor, AFieldOfNoWidthEndsAtTheFirstKey) {
  struct ZeroCase {
    bool insert;
    std::string key;
    std::string result;
    uint8_t key_char;
    uint8_t key_code;
  };
  const std::vector<ZeroCase> cases = {
      {true, "Left", "ab", 0, 0x4B},
      {true, "End", "ab", 0, 0x4F},  // the cursor stays at the start, not before it
      {false, R"("x")", "x", 'x', 0},
  };
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(c.key);
    ScriptedScreen bench(c.key);
    KeyState keys;
    keys.InsertMode = c.insert;
    EXPECT_EQ(EditLine(bench.s, keys, bench.pc, 1, 1, 0, 8, "ab"), c.result);
    EXPECT_EQ(keys.KeyChar, c.key_char);
    EXPECT_EQ(keys.KeyCode, c.key_code);
  }
}

TEST(LineEditor, TheCursorBlinksInThePlayersClockUntilAKeyComes) {
  ScriptedScreen bench("wait:100 dump:on wait:200 dump:off wait:200 dump:on Enter");
  KeyState keys;
  keys.InsertMode = false;
  EXPECT_EQ(EditLine(bench.s, keys, bench.pc, 3, 1, 5, 8, "ab"), "ab");
  ASSERT_EQ(bench.outputs.captures.size(), 3u);
  EXPECT_EQ(RowText(bench.outputs.captures[0].video, 1, 3, 4), "_b");
  EXPECT_EQ(RowText(bench.outputs.captures[1].video, 1, 3, 4), "ab");
  EXPECT_EQ(RowText(bench.outputs.captures[2].video, 1, 3, 4), "_b");
  EXPECT_LT(bench.pc.clock_ms, 600u);
}

TEST(LineEditor, TheTextNeverHoldsMoreThan127Characters) {
  // A field wider than the text can be: typing stops moving on at 127 and goes on replacing the
  // last character; Esc gives back the first text, itself cut to 127.
  std::string script;
  for (int i = 0; i < 130; ++i) script += R"("x" )";
  ScriptedScreen bench(script + R"("y" Enter)");
  KeyState keys;
  keys.InsertMode = false;
  const std::string result = EditLine(bench.s, keys, bench.pc, 1, 1, 200, 8, "");
  EXPECT_EQ(result, std::string(126, 'x') + "y");

  ScriptedScreen again(R"("ab" Esc)");
  EXPECT_EQ(EditLine(again.s, keys, again.pc, 1, 1, 200, 8, std::string(150, 'q')),
            std::string(127, 'q'));
}

TEST(LineEditor, AnOwnFontBoundsTypingByTheWidthOfCharacter255) {
  struct LimitCase {
    int width_of_255;  // glyph columns; the space has 3, and the spacing adds 1 to each
    std::string result;
  };
  const std::vector<LimitCase> cases = {
      // No wider than the space: typing goes on to the field's width.
      {2, "abc"},
      // Wider than the space: no character fits a cell, the cursor stays at the start and the
      // answer keeps its first length however much is typed.
      {4, ""},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.width_of_255);
    OwnFontBench own(R"("abc" Enter)", c.width_of_255);
    KeyState keys;
    keys.InsertMode = true;
    EXPECT_EQ(EditLine(own.bench.s, keys, own.bench.pc, 1, 1, 10, 8, ""), c.result);
  }
}

TEST(LineEditor, AnOwnFontWithNoWidthForCharacter255StillTakesTyping) {
  // Character 255 without columns and no spacing: its width of 0 bounds nothing.
  OwnFontBench own(R"("abc" Enter)", 0);
  SelectFont(own.table, own.display, 1, 0, 1, 0);
  ASSERT_EQ(CharWidth(own.bench.s, 255), 0);
  KeyState keys;
  keys.InsertMode = true;
  EXPECT_EQ(EditLine(own.bench.s, keys, own.bench.pc, 1, 1, 10, 8, ""), "abc");
}

}  // namespace
}  // namespace lectern::screen
