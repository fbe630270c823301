// What an authored source means: a lesson written with names builds to the same files as the test
// kit's builder makes from the plain fields, with keys, operations, windows, answers, pictures and
// fonts in their readable forms.
#include <gtest/gtest.h>

#include "../fonts/font_fixtures.h"
#include "lesson_builder.h"
#include "pictures/image_library.h"
#include "pictures/img_file.h"
#include "source_fixtures.h"
#include "store/frame_record.h"
#include "store/record_writer.h"
#include "tools/fonts/font_convert.h"
#include "tools/lesson_source/compiler.h"
#include "tools/pictures/picture_convert.h"

namespace lectern::tools::source {
namespace {

using lectern::testing::LessonBuilder;
using store::FileKind;

// The folder is a local of this call, so a text passed here has to stand alone. Tests whose source
// names a PNG, a font or an included file make their own folder and call CompileLessonSource
// directly.
LessonFiles Build(const std::string& text) {
  testing::TempFolder folder;
  return CompileLessonSource(testing::WriteSource(folder.path(), "lesson.toml", text));
}

// The builder's lesson goes through the disk and the folder reader, so both sides of a comparison
// have the type the compiler returns. The names put in left_out are dropped, so a file the reader
// leaves out does not show up in the comparison.
LessonFiles FilesOf(const LessonBuilder& lesson) {
  lesson.Write();
  std::vector<std::string> left_out;
  return ReadLessonFolder(lesson.directory(), left_out);
}

// Joins records with nothing between them, as the record files hold them, so a record's place in
// the list is its number in the file.
std::vector<uint8_t> Records(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> bytes;
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// Where frames and records stand in this text matters: "menu" is frame 0 and "help" is frame 1,
// and the test below writes those numbers out. Moving or inserting a frame, key or counter step
// here means changing the expected fields too.
constexpr const char* kAuthored = R"(
[settings]
program = "LESSON"
start = "menu"
start_mode = 6
flush_keys = true
global_keys = [ { key = "F10", goto = "menu" } ]

[[frame]]
name = "menu"
clear = true
keys = [
  { id = "nav", key = "F1", goto = "help" },
  { key = "y", goto = "help" },
  { key = "Esc", goto = -1 },
]
counters = [
  { counter = 1, op = "=", value = 5 },
  { counter = 2, op = "+", from = 1 },
  { test = 1, exits = 2 },
  { show = 1, column = 40, row = 5, decimals = 2 },
  { show = 2, column = 40, row = 6, decimals = "auto" },
]
exits = [
  { low = 1, high = 3.5, goto = "help" },
  { low_counter = 2, high = 10, goto = -1 },
]

[[frame.text_windows]]
left = 5
top = 2
right = 60
bottom = 4
kind = "open"
font = 1
spacing = 2
text = """
Line one
Line two ♥"""

[frame.picture_window]
right = 319
bottom = 199
kind = "temporary"
pictures = [
  { picture = "BALL", x = 10, y_counter = 4, mode = "xor", repeat = 3, step_x = 8, delay = 5 },
  { picture = "NEWBACK" },
]

[[frame.inputs]]
label = "NAME"
column = 10
row = 12
last_item = 3
mode = "edit"
end_key = "F10"
answers = ["yes", "no"]

[[frame]]
name = "help"
keys = [ { key = "NoKey", goto = "menu" }, { use = "nav" } ]
)";

// The expected lesson is built from the inside out: each Add-style call returns the number of its
// first record, which the owning window or frame then stores, so lists come before whatever points
// at them.
TEST(LessonSourceFormat, AnAuthoredLessonMeansWhatTheFieldsSay) {
  LessonBuilder expected;
  store::DefaultsFields defaults{.StartFrame = 0, .StartScreenMode = 6, .ProgramName = "LESSON"};
  defaults.FlushKeys = 1;
  // F10 becomes scan code 0x44 with Char 0: the function keys count up from F1 at 0x3B, and 0x3B +
  // 9 = 0x44.
  defaults.GlobalKeys[0] = {.Code = 0x44, .Char = 0, .TargetFrame = 0};
  expected.Defaults(defaults);
  // Three ways a key is stored: a function key has only a code, a letter has only its character,
  // raised to upper case ("y" gives 'Y'), and Esc has 27 in both. The goto of -1 is kept as a
  // number, not looked up as a frame name.
  const int16_t keys = expected.ExitKeys({{.Code = 0x3B, .Char = 0, .TargetFrame = 1},
                                          {.Code = 0, .Char = 'Y', .TargetFrame = 1},
                                          {.Code = 27, .Char = 27, .TargetFrame = -1}});
  // The use of "nav" copies nothing. The NoKey record, with Char 128, links to the record that has
  // that id, so help's list runs on through menu's F1, Y and Esc. It is added after them because
  // records are numbered in source order.
  const int16_t help_keys =
      expected.Add(store::XkyFields{.Code = 0, .Char = 128, .NextKey = keys, .TargetFrame = 0});
  // With "from" the operand is a counter's number, and the operator's high bit says so: '+' |
  // 0x80. A test is 'E' with the exit count as operand. A show packs its place as column * 256 +
  // row, so 40 and 5 give 10245, and its operator is the decimals digit, or 'D' for "auto".
  const int16_t counters =
      expected.CounterOps({{.Operand = 5, .CounterIndex = 1, .Operator = '='},
                           {.Operand = 1, .CounterIndex = 2, .Operator = '+' | 0x80},
                           {.Operand = 2, .CounterIndex = 1, .Operator = 'E'},
                           {.Operand = 40 * 256 + 5, .CounterIndex = 1, .Operator = '2'},
                           {.Operand = 40 * 256 + 6, .CounterIndex = 2, .Operator = 'D'}});
  // A limit read from a counter shares the field with plain limits by adding 10000000, so
  // low_counter = 2 is stored as 10000002.
  const int16_t exits = expected.Exits({{.Low = 1, .High = 3.5, .TargetFrame = 1},
                                        {.Low = 10000002, .High = 10, .TargetFrame = -1}});
  // TOML drops the line break right after the opening quotes, so the text starts at "Line one".
  // The heart becomes the single byte 3, its place in the PC character set.
  const int16_t text = expected.Texts({"Line one\nLine two \x03"});
  // FontByte holds the font in its low three bits and the spacing above them: 1 | (2 << 3) = 17.
  const int16_t windows = expected.TextWindows({{.Left = 5,
                                                 .Top = 2,
                                                 .Right = 60,
                                                 .Bottom = 4,
                                                 .WindowKind = 1,
                                                 .FontByte = 1 | (2 << 3),
                                                 .FirstText = text}});
  // A coordinate taken from a counter is stored as 10000 plus the counter's number, so y_counter =
  // 4 gives 10004. NEWBACK sets only its name, which checks that the compiler's defaults match
  // those of the fields.
  const int16_t pictures = expected.PictureEntries(
      {{.Name = "BALL", .X = 10, .Y = 10004, .Mode = 1, .RepeatCount = 3, .StepX = 8, .Delay = 5},
       {.Name = "NEWBACK"}});
  const int16_t picture_window = expected.Add(
      store::PiwFields{.Right = 319, .Bottom = 199, .Kind = 3, .FirstPicture = pictures});
  const int16_t answers = expected.DataItems(10, {"yes", "no"});
  const int16_t inputs = expected.InputFields({{.Label = "NAME",
                                                .Column = 10,
                                                .Row = 12,
                                                .LastItem = 3,
                                                .FieldMode = 2,
                                                .EndKeyCode = 0x44,
                                                .FirstData = answers}});
  // Frames can come last because the key and exit records above already hold their targets as
  // plain numbers. Menu must be added before help, or targets 0 and 1 would change places.
  expected.AddFrame({.Name = "menu",
                     .ClearScreen = 1,
                     .XitIndex = exits,
                     .CtrIndex = counters,
                     .TxwIndex = windows,
                     .PiwIndex = picture_window,
                     .InpIndex = inputs,
                     .XkyIndex = keys});
  expected.AddFrame({.Name = "help", .XkyIndex = help_keys});

  const LessonFiles built = Build(kAuthored);
  // Difference gives a text that is empty when the files agree, so a failure prints what differs
  // instead of two heaps of bytes.
  EXPECT_EQ(testing::Difference(FilesOf(expected), built), "");
  // The same source gives the same bytes every time.
  EXPECT_EQ(Build(kAuthored), built);
}

// A is pinned to record 2, so B and C take the free numbers 0 and 1. The links still follow the
// source order A, B, C: record 2 leads to 0, 0 leads to 1, and 1 ends the list.
TEST(LessonSourceFormat, RecordsAreNumberedInSourceOrderAroundPinnedOnes) {
  const LessonFiles built = Build(R"(
[settings]
program = "P"
[[frame]]
keys = [ { key = "A", goto = 0, record = 2 }, { key = "B", goto = 0 }, { key = "C", goto = 0 } ]
)");
  // The target is left at its default, which has to stand for frame 0, where the three keys go.
  const auto record = [](uint8_t character, int16_t next) {
    return store::BuildRecord(store::XkyFields{.Char = character, .NextKey = next});
  };
  EXPECT_EQ(built.files.at("P.XKY"), Records({record('B', 1), record('C', -1), record('A', 0)}));
  // The frame points at the first key of the list, A in record 2, not at the lowest record number.
  EXPECT_EQ(store::ParseMomRecord(built.files.at("P.MOM")).XkyIndex, 2);
  // Only the files the source has records for, and DEFAULTS.
  EXPECT_EQ(built.files.size(), 3u);
}

// The 300 characters split into 255 and 45, linked by NextText. The second window gives its text
// as a list, whose last part sets its own next of -2, and that must be stored as written instead
// of the usual end of list.
TEST(LessonSourceFormat, ALongTextFillsRecordsOfAtMost255Characters) {
  const std::string long_text(300, 'x');
  const LessonFiles built =
      Build("[settings]\nprogram = \"P\"\n[[frame]]\ntext_windows = [ { text = \"" + long_text +
            "\" }, { text = [\"a\", { text = \"b\", next = -2 }] } ]\n");
  const std::vector<uint8_t>& texts = built.files.at("P.TXT");
  // Records have a fixed size of 258 bytes however short the text: two for the long text and one
  // each for "a" and "b".
  ASSERT_EQ(texts.size(), 4 * 258u);
  EXPECT_EQ(
      Records({store::BuildRecord(store::TxtFields{.Text = std::string(255, 'x'), .NextText = 1}),
               store::BuildRecord(store::TxtFields{.Text = std::string(45, 'x')}),
               store::BuildRecord(store::TxtFields{.Text = "a", .NextText = 3}),
               store::BuildRecord(store::TxtFields{.Text = "b", .NextText = -2})}),
      texts);
}

TEST(LessonSourceFormat, PicturesComeFromPngFilesWithTheirMasks) {
  testing::TempFolder folder;
  // A 4 x 2 picture whose left half is transparent.
  PictureImage picture{
      .width_px = 4, .height_px = 2, .bits_per_pixel = 2, .pixels = {0, 0, 1, 2, 0, 0, 3, 1}};
  // The mask has the picture's size and depth: 0 where the picture is transparent and 3, both bits
  // set, where it is solid.
  PictureImage mask{
      .width_px = 4, .height_px = 2, .bits_per_pixel = 2, .pixels = {0, 0, 3, 3, 0, 0, 3, 3}};
  std::filesystem::create_directories(folder.path() / "art");
  WritePicturePng(folder.path() / "art" / "ball.png", ImportedPicture{picture, mask},
                  PicturePalette::Cga1High);
  // Both files are written in the same palette, but the source names it only for the title, so the
  // ball also checks what a picture without a palette key gets.
  WritePicturePng(folder.path() / "art" / "title.png", picture, PicturePalette::Cga1High);
  const LessonFiles built =
      CompileLessonSource(testing::WriteSource(folder.path(), "lesson.toml", R"(
[settings]
program = "P"
[title]
png = "art/title.png"
palette = "cga1-high"
[[picture]]
name = "BALL"
png = "art/ball.png"
)"));
  // One [[picture]] with transparency gives two library entries, the picture and then its mask
  // under the same name with "&" added. The whole library is compared, so their order counts.
  const std::vector<pictures::ILBEntryFields> entries = {
      {.Name = "BALL", .Packed = pictures::PackImage(BitmapOf(picture))},
      {.Name = "BALL&", .Packed = pictures::PackImage(BitmapOf(mask))}};
  EXPECT_EQ(built.files.at("P.ILB"), pictures::BuildLibrary(entries));
  EXPECT_EQ(built.files.at("TITLE.IMG"), pictures::PackImage(BitmapOf(picture)));
}

TEST(LessonSourceFormat, GlyphsDrawnInTheSourceBecomeFontColumns) {
  const LessonFiles built = Build(R"(
[settings]
program = "P"
[[font]]
name = "TINY"
height = 9
[font.glyphs]
"A" = """
.#.
#.#
###"""
" " = ".."
)");
  // Drawn rows turn into columns with the top row in the lowest bit. The first column of A reads
  // ". # #" downwards, giving 0b110, and the middle one "# . #", giving 0b101. The width comes
  // from the drawing, so the space has two empty columns.
  const store::FontFields expected =
      store::FontWithGlyphs("TINY", 9, {{'A', {0b110, 0b101, 0b110}}, {' ', {0, 0}}});
  EXPECT_EQ(built.files.at("FONTS"), store::BuildFontRecord(expected));
}

// An included source is followed by its own includes before the next one in the list, hence ONE,
// TWO, THREE. The path "more/two.toml" is taken from the folder of one.toml, not from that of
// main.toml.
TEST(LessonSourceFormat, IncludedSourcesAddTheirFramesAfterThoseOfTheSourceThatIncludesThem) {
  testing::TempFolder folder;
  testing::WriteSource(folder.path(), "sections/one.toml", R"(
include = ["more/two.toml"]
[[frame]]
name = "ONE"
keys = [ { key = "Enter", goto = "TWO" } ]
)");
  // MENU is defined in the source at the top, so a goto can name a frame of any source in the
  // lesson, in either direction.
  testing::WriteSource(folder.path(), "sections/more/two.toml", R"(
[[frame]]
name = "TWO"
keys = [ { key = "Enter", goto = "MENU" } ]
)");
  testing::WriteSource(folder.path(), "sections/three.toml", "[[frame]]\nname = \"THREE\"\n");
  const LessonFiles built = CompileLessonSource(testing::WriteSource(folder.path(), "main.toml", R"(
include = ["sections/one.toml", "sections/three.toml"]
[settings]
program = "P"
[[frame]]
name = "MENU"
keys = [ { key = "Enter", goto = "ONE" } ]
)"));
  const std::vector<uint8_t>& frames = built.files.at("P.MOM");
  // Stops the test here if the size is wrong, since the loop below cuts the file into whole
  // records.
  ASSERT_EQ(frames.size(), 4 * store::kMomRecordBytes);
  std::vector<std::string> names;
  for (size_t at = 0; at < frames.size(); at += store::kMomRecordBytes) {
    names.push_back(
        store::ParseMomRecord(std::span(frames).subspan(at, store::kMomRecordBytes)).Name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"MENU", "ONE", "TWO", "THREE"}));
  const std::vector<uint8_t>& keys = built.files.at("P.XKY");
  // Key records are 6 bytes and each frame before THREE has one key, so the key of frame n starts
  // at byte 6 * n.
  EXPECT_EQ(store::ParseXkyRecord(std::span(keys).subspan(6, 6)).TargetFrame, 2);   // ONE -> TWO
  EXPECT_EQ(store::ParseXkyRecord(std::span(keys).subspan(12, 6)).TargetFrame, 0);  // TWO -> MENU
}

TEST(LessonSourceFormat, AFontFileBesideTheSourceIsImportedWithItsOptionsInEachForm) {
  const std::vector<lectern::testing::BdfChar> chars = {
      {.encoding = 'A', .rows = {".#.", "#.#", "###", "#.#"}}, {.encoding = ' ', .rows = {"..."}}};
  const std::string bdf = lectern::testing::MakeBdf(chars);
  const std::vector<uint8_t> pcf = lectern::testing::MakePcf(chars);
  const std::vector<uint8_t> psf = lectern::testing::MakePsf2(
      {{.rows = {".#.", "#.#", "###", "#.#"}, .unicode = {'A'}}, {.rows = {}, .unicode = {' '}}}, 3,
      8, true);
  // The fonts are held as strings because WriteSource takes text. They are made from iterators,
  // which keeps zero bytes that a C string would stop at.
  const struct {
    const char* key;
    const char* file;
    std::string bytes;
  } cases[] = {
      {"bdf", "fonts/tiny.bdf", bdf},
      {"pcf", "fonts/tiny.pcf", std::string(pcf.begin(), pcf.end())},
      // As the font packages install them.
      {"pcf", "fonts/tiny.pcf.gz",
       [&] {
         // Packed once into a local, so that begin and end belong to the same vector.
         const std::vector<uint8_t> packed = lectern::testing::Gzip(pcf);
         return std::string(packed.begin(), packed.end());
       }()},
      {"psf", "fonts/tiny.psf", std::string(psf.begin(), psf.end())},
  };
  for (const auto& c : cases) {
    testing::TempFolder folder;
    testing::WriteSource(folder.path(), c.file, c.bytes);
    const LessonFiles built = CompileLessonSource(testing::WriteSource(
        folder.path(), "lesson.toml",
        std::string("[settings]\nprogram = \"P\"\n[[font]]\nname = \"TINY\"\n") + c.key + " = \"" +
            c.file + "\"\nline_height = 10\n"));
    // Importing the same file directly with the same name and line height shows that the source's
    // options reach the importer unchanged.
    const store::FontFields expected =
        ImportFont(folder.path() / c.file, {.font_name = "TINY", .line_height_px = 10});
    EXPECT_EQ(built.files.at("FONTS"), store::BuildFontRecord(expected)) << c.file;
    // For the text font the next check would compare it with itself.
    if (std::string_view(c.key) == "bdf") continue;
    // The compiled and the console fonts give what the text font gives.
    testing::WriteSource(folder.path(), "fonts/tiny.bdf", bdf);
    // The text font is written only after the compile, so the result cannot have come from it.
    EXPECT_EQ(built.files.at("FONTS"),
              store::BuildFontRecord(ImportFont(folder.path() / "fonts" / "tiny.bdf",
                                                {.font_name = "TINY", .line_height_px = 10})))
        << c.file;
  }  // A font under the key of another form says which key fits it.
  testing::TempFolder folder;
  testing::WriteSource(folder.path(), "fonts/tiny.pcf", std::string(pcf.begin(), pcf.end()));
  // Another kind of exception is not caught here and fails the test by itself.
  try {
    CompileLessonSource(
        testing::WriteSource(folder.path(), "lesson.toml",
                             "[settings]\nprogram = \"P\"\n[[font]]\npsf = \"fonts/tiny.pcf\"\n"));
    ADD_FAILURE() << "a PCF font was taken as a PSF font";
  } catch (const ToolError& error) {
    // Only this part of the message is checked, so the words around it can change, but the hint
    // naming the right key has to stay.
    EXPECT_NE(std::string(error.what())
                  .find("is a PCF font, not a PSF console font; give it under pcf instead"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace lectern::tools::source
