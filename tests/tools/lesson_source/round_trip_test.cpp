// Decompile then build gives back every lesson byte for byte, and decompiling the result gives
// the same source again: for random lessons, for lessons the test kit builds, and for damaged
// ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "lesson_builder.h"
#include "pictures/image_library.h"
#include "pictures/img_file.h"
#include "source_fixtures.h"
#include "store/coded_fields.h"
#include "tools/lesson_source/compiler.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {
namespace {

using lectern::testing::LessonBuilder;
using store::FileKind;

// A path that cannot be opened gives an empty string, so the failure message below can print the
// source even when none was written.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the first decompiled source.
std::string ExpectRoundTrip(const LessonFiles& lesson, const std::string& what) {
  testing::TempFolder folder;
  testing::RoundTrip trip;
  try {
    trip = testing::DecompileAndRebuild(lesson, folder.path());
  } catch (const ToolError& e) {
    // A ToolError is recorded as a failure, but the test goes on: the caller gets an empty string,
    // in which its own search for a non-empty piece then fails too.
    ADD_FAILURE() << what << ": " << e.what() << "\n" << Slurp(folder.path() / "lesson.toml");
    return "";
  }
  EXPECT_EQ(testing::Difference(lesson, trip.rebuilt), "") << what << "\n" << trip.source;
  EXPECT_EQ(trip.source, trip.again) << what;
  return trip.source;
}

TEST(LessonSourceRoundTrip, RandomLessonsComeBackByteForByte) {
  // The label holds the seed, so a failing lesson can be made again with RandomLesson(seed).
  // HasFailure stays true once an expectation has failed, so the loop ends at the first bad seed.
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    ExpectRoundTrip(testing::RandomLesson(seed), "seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) return;
  }
}

// Odd lessons as one might find them, each made with the test kit's builder and read from its
// folder as `lectern decompile` reads one.
struct OddLesson {
  const char* name;
  std::function<void(LessonBuilder&)> make;
  const char* in_source;  // a piece of the decompiled source that shows the oddity is kept
};

// Takes the target frame before the next key, the reverse of the order in XkyFields. Both are
// int16_t, so swapped arguments would still compile: Key(0, 'A', 0, 1) goes to frame 0 and
// continues with key record 1.
store::XkyFields Key(uint8_t code, uint8_t character, int16_t target, int16_t next) {
  return {.Code = code, .Char = character, .NextKey = next, .TargetFrame = target};
}

const OddLesson kOddLessons[] = {
    {"two frames share a chain, a third joins it halfway",
     [](LessonBuilder& l) {
       // ONE and TWO start at the same record. The key added later is record 2 and continues with
       // keys + 1, the 'Y' record, so THREE has its own first key and shares the rest, which the
       // source writes as a use of xky_1.
       const int16_t keys = l.ExitKeys({Key(0x3B, 0, 1, 0), Key(0, 'Y', 0, 0)});
       l.AddFrame({.Name = "ONE", .XkyIndex = keys});
       l.AddFrame({.Name = "TWO", .XkyIndex = keys});
       l.Add(Key(27, 27, -1, static_cast<int16_t>(keys + 1)));
       l.AddFrame({.Name = "THREE", .XkyIndex = 2});
     },
     "{ use = \"xky_1\" }"},
    {"a loop of exit keys",
     [](LessonBuilder& l) {
       // Record 0 leads to record 1 and record 1 back to 0, so following NextKey never meets a -1
       // that would end the walk.
       l.Add(Key(0, 'A', 0, 1));
       l.Add(Key(0, 'B', 0, 0));
       l.AddFrame({.Name = "LOOP", .XkyIndex = 0});
     },
     "{ use = \"xky_0\" }"},
    {"free and unreachable records",
     [](LessonBuilder& l) {
       l.AddFrame({.Name = "ONLY"});
       l.Add(Key(0, 'A', 0, -2));
       l.Texts({"nobody shows this"});
     },
     "next = -2"},
    {"records listed out of file order",
     [](LessonBuilder& l) {
       // The chain reads A, B, C from record 2 down to record 0. Numbered in reading order the
       // records would land the other way round, so the source has to state where each belongs.
       l.Add(Key(0, 'C', 0, -1));
       l.Add(Key(0, 'B', 0, 0));
       l.Add(Key(0, 'A', 0, 1));
       l.AddFrame({.Name = "BACKWARDS", .XkyIndex = 2});
     },
     "record = 2"},
    {"leftovers after a frame name",
     [](LessonBuilder& l) {
       // Byte 0 is the name's length, 1, and byte 1 its letter. B, C and D lie past the name from
       // offset 2 on, and the source keeps them as 2:424344, the offset and the bytes in hex.
       store::MomFields frame{.Name = "A"};
       frame.raw = {1, 'A', 'B', 'C', 'D'};
       l.AddFrame(frame);
     },
     "raw = \"2:424344\""},
    {"a record file that ends inside a record",
     [](LessonBuilder& l) {
       l.AddFrame({.Name = "A"});
       l.AddRaw(FileKind::MOM, std::vector<uint8_t>(10, 0xAB));
     },
     "tail = { MOM = \"abababababababababab\" }"},
    {"a DEFAULTS file of 20 bytes",
     [](LessonBuilder& l) { l.File("DEFAULTS", std::vector<uint8_t>(20, 7)); }, "short_file = "},
    {"a DEFAULTS file of 40 bytes",
     [](LessonBuilder& l) {
       // BuildDefaults gives 37 bytes, and the three added ones make the 40. They come back in hex
       // as the tail, apart from the settings.
       l.AddFrame({.Name = "A"});
       std::vector<uint8_t> bytes = store::BuildDefaults({.ProgramName = "LESSON"});
       bytes.insert(bytes.end(), {1, 2, 3});
       l.File("DEFAULTS", bytes);
     },
     "tail = \"010203\""},
    {"no DEFAULTS file",
     [](LessonBuilder& l) {
       l.WithoutDefaults();
       l.AddFrame({.Name = "A"});
     },
     "write_file = false"},
    {"five fonts",
     [](LessonBuilder& l) {
       for (int i = 0; i < 5; ++i)
         l.Font(store::FontWithGlyphs("F" + std::to_string(i), 8, {{'A', {0x7E, 0x09, 0x7E}}}));
     },
     "[font.glyphs]"},
    {"a library cut inside its second entry",
     [](LessonBuilder& l) {
       std::vector<uint8_t> library = pictures::BuildLibrary(
           std::vector<pictures::ILBEntryFields>{{.Name = "ONE", .Packed = {0, 0, 0, 0, 0, 0}},
                                                 {.Name = "TWO", .Packed = {1, 2, 3, 4, 5, 6}}});
       library.resize(library.size() - 3);
       l.File("LESSON.ILB", library);
     },
     "ILB = "},
    {"a text shared by two windows, and a text window that owns nothing",
     [](LessonBuilder& l) {
       // Two windows name the same text, so it cannot belong to one of them alone. The third names
       // record 7, and the source has to keep that bare number.
       const int16_t text = l.Texts({"shared\nlines"});
       const int16_t windows =
           l.TextWindows({{.FirstText = text}, {.FirstText = text}, {.FirstText = 7}});
       l.AddFrame({.Name = "A", .TxwIndex = windows});
     },
     "text = 7"},
    {"initial answers and a data record that no answer form fits",
     [](LessonBuilder& l) {
       // The second field's items are five bytes wide, so its first item is bytes 0 to 4, with a
       // zero at 3 and an x after it. A stored answer has its zeros after the text, so these bytes
       // need another form.
       const int16_t data = l.DataItems(10, {"yes", "no", "maybe"});
       store::DatFields odd;
       odd.Items[3] = 0;
       odd.Items[4] = 'x';
       const int16_t odd_data = l.Add(odd);
       l.AddFrame({.Name = "A",
                   .InpIndex = l.InputFields(
                       {{.FirstData = data}, {.ItemWidth = 5, .FirstData = odd_data}})});
     },
     "answers = [\"yes\", \"no\", \"maybe\"]"},
    {"a library picture that a PNG carries",
     [](LessonBuilder& l) {
       // Two bits make a pixel, so a row of 8 takes two bytes: 0x1B is 00 01 10 11, the colours 0,
       // 1, 2 and 3, and 0xE4 is the same four backwards.
       const std::vector<uint8_t> rows = {0x1B, 0xE4, 0x00, 0xFF};  // 8 x 2 pixels, four colours
       l.LibraryPicture("BALL", pictures::PictureBitmap(8, 2, rows));
     },
     "png = \"lesson.pictures/BALL.png\"\npalette = \"cga1-high\""},
    {"a library picture and its mask, which travel as one PNG with transparent pixels",
     [](LessonBuilder& l) {
       // The first bytes are 0x1B and 0x3F: the leading pixel is 0 in picture and mask, so it is
       // transparent, while the next three have 11 in the mask and show the colours 1, 2 and 3.
       const std::vector<uint8_t> rows = {0x1B, 0x00, 0xE4, 0x30};   // 8 x 2 pixels
       const std::vector<uint8_t> holes = {0x3F, 0x00, 0xFC, 0x30};  // cover where not 0
       l.LibraryPicture("SPR", pictures::PictureBitmap(8, 2, rows));
       l.LibraryPicture("SPR&", pictures::PictureBitmap(8, 2, holes));
     },
     "name = \"SPR\"\npng = \"lesson.pictures/SPR.png\"\npalette = \"cga1-high\"\n\n"},
    {"a library picture whose packed bytes no PNG gives back",
     [](LessonBuilder& l) {
       // An 8 x 2 picture packed as one literal packet, where the packer writes a run.
       l.LibraryEntry(
           {.Name = "ODD", .Packed = {0x07, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}});
     },
     "packed = \"070700010000000000\""},
    {"two frames of one name",
     [](LessonBuilder& l) {
       l.AddFrame({.Name = "QUIZ"});
       l.AddFrame({.Name = "QUIZ"});
     },
     "name = \"QUIZ\"\nshared_name = true"},
    {"a DEFAULTS file asking for screen mode 5",
     [](LessonBuilder& l) {
       l.AddFrame({.Name = "A"});
       l.File("DEFAULTS", store::BuildDefaults({.StartScreenMode = 5, .ProgramName = "LESSON"}));
     },
     "raw = \"4:05\""},
    {"empty files beside the records",
     [](LessonBuilder& l) {
       l.AddFrame({.Name = "A"});
       l.File("FONTS", {});
     },
     "keep_empty = ["},
};

// A name in left_out would mean that a file of the lesson was never compared, so the list must be
// empty. The search for in_source is needed beside the byte check, because a source that held the
// oddity in some other form could still build the same bytes.
TEST(LessonSourceRoundTrip, OddLessonsComeBackByteForByte) {
  for (const OddLesson& odd : kOddLessons) {
    LessonBuilder lesson;
    odd.make(lesson);
    lesson.Write();
    std::vector<std::string> left_out;
    const LessonFiles files = ReadLessonFolder(lesson.directory(), left_out);
    EXPECT_TRUE(left_out.empty()) << odd.name;
    const std::string source = ExpectRoundTrip(files, odd.name);
    EXPECT_NE(source.find(odd.in_source), std::string::npos) << odd.name << "\n" << source;
  }
}

// Every value a coded field has a word or a form for, built as the player reads it, decompiled
// and built again: the source must say it in its word, and the word must build the same byte.
struct CodedValue {
  std::string what;
  // Called after the function that stored it has returned, so a lambda put here must capture by
  // value.
  std::function<void(LessonBuilder&)> make;
  // Searching for an empty string succeeds at position 0, so for a default value the round trip is
  // the real test.
  std::string in_source;  // empty for a field's default value, which the source leaves out
};

std::string Quoted(std::string_view word) {
  return "\"" + std::string(word) + "\"";
}

// Each window kind, in a text window and in a picture window, by the word the lesson-source
// documentation gives it (written out here, so that a change of the words or of the values shows).
void AddWindowKinds(std::vector<CodedValue>& values) {
  using store::WindowKind;
  for (const auto& [kind, word] : {std::pair{WindowKind::Draw, "draw"},
                                   {WindowKind::Open, "open"},
                                   {WindowKind::CloseLast, "close"},
                                   {WindowKind::OpenForFrame, "temporary"}}) {
    const auto byte = static_cast<uint8_t>(kind);
    // Draw is the default kind and is left out of the source; the other kinds must appear by their
    // word. The same piece serves the text window and the picture window.
    const std::string piece = kind == WindowKind::Draw ? "" : "kind = " + Quoted(word);
    values.push_back({std::string("text window ") + word,
                      [byte](LessonBuilder& l) {
                        l.AddFrame(
                            {.Name = "A", .TxwIndex = l.TextWindows({{.WindowKind = byte}})});
                      },
                      piece});
    values.push_back({std::string("picture window ") + word,
                      [byte](LessonBuilder& l) {
                        l.AddFrame(
                            {.Name = "A", .PiwIndex = l.Add(store::PiwFields{.Kind = byte})});
                      },
                      piece});
  }
}

void AddModes(std::vector<CodedValue>& values) {
  using store::PictureMode;
  for (const auto& [mode, word] : {std::pair{PictureMode::Copy, "copy"},
                                   {PictureMode::Xor, "xor"},
                                   {PictureMode::Or, "or"},
                                   {PictureMode::And, "and"},
                                   {PictureMode::Not, "not"},
                                   {PictureMode::Transparent, "transparent"}}) {
    const auto byte = static_cast<uint8_t>(mode);
    values.push_back(
        {std::string("picture mode ") + word,
         [byte](LessonBuilder& l) {
           const int16_t entry = l.PictureEntries({{.Name = "BALL", .Mode = byte}});
           l.AddFrame({.Name = "A", .PiwIndex = l.Add(store::PiwFields{.FirstPicture = entry})});
         },
         mode == PictureMode::Copy ? "" : "mode = " + Quoted(word)});
  }
  using store::FieldMode;
  for (const auto& [mode, word] : {std::pair{FieldMode::Show, "show"},
                                   {FieldMode::Enter, "enter"},
                                   {FieldMode::ShowThenEdit, "edit"}}) {
    const auto byte = static_cast<uint8_t>(mode);
    values.push_back(
        {std::string("field mode ") + word,
         [byte](LessonBuilder& l) {
           l.AddFrame(
               {.Name = "A", .InpIndex = l.InputFields({{.FieldMode = byte, .EndKeyChar = 13}})});
         },
         mode == FieldMode::Show ? "" : "mode = " + Quoted(word)});
  }
}

// Each operator letter: the operations with a value and with a counter's, the exit test and the
// counter displays.
void AddOperators(std::vector<CodedValue>& values) {
  // Makes the builder function for one counter record. The operator comes as an int because a
  // letter joined with kOperandIsCounter by | is one; the cast brings it back to a byte.
  const auto counter_record = [](int byte, double operand) {
    return [=](LessonBuilder& l) {
      l.AddFrame(
          {.Name = "A",
           .CtrIndex = l.CounterOps(
               {{.Operand = operand, .CounterIndex = 1, .Operator = static_cast<uint8_t>(byte)}})});
    };
  };
  // The letters come from the store's own table, so a letter added there is tried here too and
  // falls to the last branch unless an earlier one claims it.
  for (const char letter : store::kOperatorLetters) {
    const auto op = static_cast<uint8_t>(letter);
    const std::string name(1, letter);
    if (store::IsOperation(op)) {
      values.push_back(
          {"operation " + name, counter_record(op, 2), "op = " + Quoted(name) + ", value = 2"});
      // The same letter and operand with the flag added: 2 is now a counter's number, so the
      // source must say from = 2 where the plain operation says value = 2.
      values.push_back({"operation " + name + " from a counter",
                        counter_record(op | store::kOperandIsCounter, 2),
                        "op = " + Quoted(name) + ", from = 2"});
    } else if (op == static_cast<uint8_t>(store::CounterOperator::ExitTest)) {
      values.push_back({"exit test", counter_record(op, 2), "test = 1, exits = 2"});
    } else if (op == static_cast<uint8_t>(store::CounterOperator::ShowNeededDecimals)) {
      // The operand holds column and row in one number: 3 * 256 + 4 = 772 is column 3, row 4.
      values.push_back({"counter display", counter_record(op, 3 * 256 + 4),
                        "column = 3, row = 4, decimals = \"auto\""});
    } else {
      values.push_back(
          {"counter display with decimals " + name, counter_record(op, 0), "decimals = " + name});
    }
  }
}

// Font and spacing share one byte, and Pack(7, 7) must show both. The last two bytes are expected
// undivided as font_byte, where 0xC1 is 193.
void AddFontBytes(std::vector<CodedValue>& values) {
  const std::pair<uint8_t, std::string> font_bytes[] = {
      {store::txw_font::Pack(3, 0), "font = 3"},
      {store::txw_font::Pack(0, 5), "spacing = 5"},
      {store::txw_font::Pack(7, 7), "font = 7\nspacing = 7"},
      {0xC1, "font_byte = 193"},
      {store::txw_font::kAdapterFontByte, "font_byte = 255"},
  };
  for (const auto& [font_byte, piece] : font_bytes) {
    values.push_back({"font byte " + std::to_string(font_byte),
                      [b = font_byte](LessonBuilder& l) {
                        l.AddFrame({.Name = "A", .TxwIndex = l.TextWindows({{.FontByte = b}})});
                      },
                      piece});
  }
}

void AddCounterReferences(std::vector<CodedValue>& values) {
  using namespace store::counter_ref;
  // Puts one picture entry into a window of a frame. The lambdas below copy this helper, because
  // they run after this function has ended.
  const auto picture_window = [](LessonBuilder& l, const store::PicFields& entry) {
    const int16_t first = l.PictureEntries({entry});
    l.AddFrame({.Name = "A", .PiwIndex = l.Add(store::PiwFields{.FirstPicture = first})});
  };
  // 0 and 255 are the lowest and highest counter numbers, so a range check that is one off at
  // either end shows here.
  values.push_back({"picture values naming counters",
                    [=](LessonBuilder& l) {
                      picture_window(l, {.Name = "BALL",
                                         .X = PictureValueOf(0),
                                         .Y = PictureValueOf(255),
                                         .RepeatCount = PictureValueOf(9)});
                    },
                    "x_counter = 0, y_counter = 255, repeat_counter = 9"});
  // No counter has the number 256, so PictureValueOf(256), which is 10256, must come out as that
  // plain number and not as x_counter.
  values.push_back(
      {"a picture value past the counters is a number",
       [=](LessonBuilder& l) { picture_window(l, {.Name = "BALL", .X = PictureValueOf(256)}); },
       "x = 10256"});
  values.push_back(
      {"exit bounds naming counters",
       [](LessonBuilder& l) {
         l.AddFrame({.Name = "A",
                     .XitIndex = l.Exits({{.Low = ExitBoundOf(0), .High = ExitBoundOf(255)}})});
       },
       "low_counter = 0, high_counter = 255"});
  values.push_back({"item numbers naming counters",
                    [](LessonBuilder& l) {
                      l.AddFrame({.Name = "A",
                                  .InpIndex = l.InputFields(
                                      {{.FirstItem = ItemOf(0), .LastItem = ItemOf(255)}})});
                    },
                    "first_item_counter = 0\nlast_item_counter = 255"});
}

TEST(LessonSourceRoundTrip, EveryCodedValueComesBackInItsWord) {
  std::vector<CodedValue> values;
  AddWindowKinds(values);
  AddModes(values);
  AddOperators(values);
  AddFontBytes(values);
  AddCounterReferences(values);
  for (const CodedValue& coded : values) {
    LessonBuilder lesson;
    coded.make(lesson);
    lesson.Write();
    std::vector<std::string> left_out;
    const LessonFiles files = ReadLessonFolder(lesson.directory(), left_out);
    const std::string source = ExpectRoundTrip(files, coded.what);
    EXPECT_NE(source.find(coded.in_source), std::string::npos) << coded.what << "\n" << source;
  }
}

TEST(LessonSourceRoundTrip, TheTourComesBackByteForByte) {
  // This case starts from a source, so what has to come back is the files built from it; the text
  // of tour.toml itself is not compared.
  const LessonFiles tour =
      CompileLessonSource(std::filesystem::path(LECTERN_TOUR_SOURCE_DIR) / "tour.toml");
  const std::string source = ExpectRoundTrip(tour, "the tour");
  // Written by hand in file order, the tour needs no pinned records in its decompiled form.
  EXPECT_EQ(source.find("record = "), std::string::npos) << source;
}

TEST(LessonSourceRoundTrip, AFolderWrittenAndReadAgainHoldsTheSameFiles) {
  const LessonFiles lesson = testing::RandomLesson(7);
  testing::TempFolder folder;
  // Stale files of the same lesson from an earlier build go; other files stay.
  testing::WriteSource(folder.path(), "rand.ctr", "old");
  testing::WriteSource(folder.path(), "NOTES.TXT", "mine");
  WriteLessonFolder(folder.path(), lesson);
  std::vector<std::string> left_out;
  const LessonFiles again = ReadLessonFolder(folder.path(), left_out);
  // Here rand.ctr must neither alter the lesson read back nor turn up in left_out, although its
  // name is in lower case and the program is RAND. NOTES.TXT belongs to no lesson and has to be
  // there still.
  EXPECT_EQ(testing::Difference(lesson, again), "");
  EXPECT_EQ(left_out, std::vector<std::string>{"NOTES.TXT"});
}

TEST(LessonSourceRoundTrip, AFolderWithoutSettingsIsTheProgramItsFilesName) {
  struct Case {
    std::vector<std::string> files;
    std::string program;
    std::vector<std::string> left_out;
  };
  // LESSON12 has eight characters and is taken as the program's name; LESSON123 has nine and is
  // not. ONE and TWO name two programs, so neither is chosen and the result is AUTHOR.
  const Case cases[] = {
      {{"QUIZ.MOM", "QUIZ.XKY"}, "QUIZ", {}},
      {{"LESSON12.MOM"}, "LESSON12", {}},
      // A stem too long for a program name cannot be built back under that name: such files are
      // not the built-in program's either, so they are left out of it.
      {{"LESSON123.MOM", "LESSON123.XKY"}, "AUTHOR", {"LESSON123.MOM", "LESSON123.XKY"}},
      {{"ONE.MOM", "TWO.MOM"}, "AUTHOR", {"ONE.MOM", "TWO.MOM"}},
  };
  for (const Case& c : cases) {
    testing::TempFolder folder;
    for (const std::string& name : c.files) testing::WriteSource(folder.path(), name, "");
    std::vector<std::string> left_out;
    const LessonFiles lesson = ReadLessonFolder(folder.path(), left_out);
    EXPECT_EQ(lesson.program, c.program) << c.files.front();
    // A folder gives its files in no fixed order, so the names are sorted to match the expected
    // lists, which are written in sorted order.
    std::sort(left_out.begin(), left_out.end());
    EXPECT_EQ(left_out, c.left_out) << c.files.front();
  }
}

}  // namespace
}  // namespace lectern::tools::source
