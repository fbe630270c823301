// The dump: every record of a lesson as JSON whose fields give back the record's bytes.
#include "tools/dump/record_dump.h"

#include <gtest/gtest.h>

#include "lesson_builder.h"
#include "program_run.h"
#include "store/font_record.h"
#include "tools/lesson_source/lesson_files.h"
#include "tools/lesson_source/source_text.h"

namespace lectern::tools::dump {
namespace {

using Json = nlohmann::ordered_json;

// A lesson with a record of every kind, each field away from its default.
void Everything(testing::LessonBuilder& l) {
  // The global key pairs code 0x44 with character 0 and sends to frame 0. Zero is a real frame
  // number here, not the absence of a target, so the dump has to tell it from a default.
  l.Defaults({.StartFrame = 1,
              .StartScreenMode = 4,
              .GlobalKeys = {{{.Code = 0x44, .Char = 0, .TargetFrame = 0}}},
              .ShowFrameNameFlag = 1,
              .FlushKeys = 1,
              .FrameNameColumn = 3,
              .FrameNameRow = 25});
  l.Font(store::FontWithGlyphs("Small", 7, {{' ', {0, 0}}, {'A', {0x7E, 0x09, 0x7E}}}));
  // The line break stays inside the first string, so it belongs to text record 0 and does not
  // start a second record. \x82 is é and \x01 the smiley in code page 437; the hex escape stops
  // before "g" because that is no hexadecimal digit.
  const int16_t texts = l.Texts({"Line one\nl\x82gende \x01", "more"});
  const int16_t windows = l.TextWindows({{.Left = 2,
                                          .Top = 3,
                                          .Right = 40,
                                          .Bottom = 20,
                                          .WindowKind = 3,
                                          .Ink = 2,
                                          .Paper = 1,
                                          .FontByte = 9,
                                          .FirstText = texts}});
  const int16_t pictures = l.PictureEntries({{.Name = "CAR(B3)",
                                              .X = 10003,
                                              .Y = -4,
                                              .Mode = 5,
                                              .RepeatCount = 2,
                                              .StepX = 3,
                                              .StepY = -1,
                                              .Delay = 20,
                                              .SpareLink = 7}});
  // Child records are added before their parents, since each call returns the index of its first
  // record and the parent stores it: pictures first, then the window that points at them, then the
  // frame that points at the window.
  const int16_t window = l.Add(store::PiwFields{
      .Left = 1, .Top = 2, .Right = 300, .Bottom = 150, .Kind = 1, .FirstPicture = pictures});
  const int16_t data = l.DataItems(5, {"yes", "no"});
  const int16_t fields = l.InputFields({{.Label = "NAME",
                                         .Column = 30,
                                         .Row = 12,
                                         .ColumnStep = 10,
                                         .ColumnHeight = 5,
                                         .RowGap = 1,
                                         .FirstItem = -3,
                                         .LastItem = 12,
                                         .ShowNumbers = 1,
                                         .FieldMode = 2,
                                         .ItemWidth = 5,
                                         .EditMode = 4,
                                         .EndKeyCode = 68,
                                         .EndKeyChar = 0,
                                         .FirstData = data}});
  // The operands try three ways of writing a real: 0.1 and a third have no exact binary form,
  // while 2 has one. The second operator sets the high bit of '=', a byte outside ASCII that
  // cannot be written as a plain character.
  const int16_t ops = l.CounterOps({{.Operand = 0.1, .CounterIndex = 3, .Operator = '+'},
                                    {.Operand = 2, .CounterIndex = 4, .Operator = 0x80 | '='},
                                    {.Operand = 1.0 / 3, .CounterIndex = 9, .Operator = 'E'}});
  // Eight significant digits: a writer that stops at six would turn 10000009 into 1e+07, and the
  // bytes could not be rebuilt from that.
  const int16_t exits = l.Exits({{.Low = -2.5, .High = 10000009, .TargetFrame = 0}});
  const int16_t keys = l.ExitKeys(
      {{.Code = 0x3B, .Char = 0, .TargetFrame = 1}, {.Code = 0, .Char = 129, .TargetFrame = -1}});
  l.AddFrame({.Name = "FIRST",
              .ClearScreen = 1,
              .ScreenMode = 4,
              .BackColor = 2,
              .XitIndex = exits,
              .CtrIndex = ops,
              .TxwIndex = windows,
              .PiwIndex = window,
              .InpIndex = fields,
              .XkyIndex = keys});
  // Shares its key list with the first frame and leaves the other indexes at their defaults, so
  // records with unset links are rebuilt too.
  l.AddFrame({.Name = "FIRST.A", .XkyIndex = keys});
}

// Reads the lesson back from the files on disk, so the lesson must be written before this is
// called. A default choice dumps the records of all kinds; the list of left-out files is dropped.
std::vector<std::string> Dump(const std::filesystem::path& folder, const DumpChoice& choice = {}) {
  std::vector<std::string> left_out;
  const check::LessonView view = check::ViewLesson(source::ReadLessonFolder(folder, left_out));
  return DumpLesson(view, choice);
}

TEST(RecordDump, EveryRecordsFieldsGiveBackItsBytes) {
  testing::LessonBuilder lesson;
  Everything(lesson);
  lesson.Write();
  std::set<std::string> kinds;
  for (const std::string& text : Dump(lesson.directory())) {
    const Json line = Json::parse(text);
    kinds.insert(line["kind"].get<std::string>());
    if (line["kind"] == "ILB") continue;
    // Rebuilds the record from the parsed line and compares it as hex with the bytes in that same
    // line, so a field that is lost or rounded shows as a difference. The assertion comes first
    // because the optional is dereferenced next.
    const std::optional<std::vector<uint8_t>> rebuilt = RecordOfDump(line);
    ASSERT_TRUE(rebuilt) << text;
    EXPECT_EQ(source::HexOf(*rebuilt), line["bytes"]) << text;
  }
  // The loop would pass over a kind that dumped no line at all; comparing the whole set of kinds
  // catches that.
  EXPECT_EQ(kinds, (std::set<std::string>{"DEFAULTS", "FONTS", "MOM", "CTR", "XIT", "INP", "PIC",
                                          "PIW", "TXW", "XKY", "TXT", "DAT"}));
}

TEST(RecordDump, ALineNamesItsRecordAndWritesRealsShortest) {
  testing::LessonBuilder lesson;
  Everything(lesson);
  lesson.Write();
  // The kind is taken in lower case as well. In the first line's bytes the six of the real come
  // first, then 03 for the counter, 2b for '+' and 0100 for the next index 1, low byte first.
  const std::vector<std::string> ops = Dump(lesson.directory(), {.kind = "ctr"});
  ASSERT_EQ(ops.size(), 3u);
  // 0.1 is not a six-byte real; the one nearest it reads back from "0.1".
  EXPECT_EQ(ops[0],
            "{\"file\":\"LESSON.CTR\",\"kind\":\"CTR\",\"record\":0,\"bytes\":\"7dcdcccccc4c03"
            "2b0100\",\"fields\":{\"counter\":3,\"op\":\"+\",\"value\":0.1,\"next\":1}}");
  // 0x80 | '=' is 128 + 61 = 189, written as a number where '+' was written as a character. The
  // whole value 2 appears without a decimal point.
  EXPECT_NE(ops[1].find("\"op\":189,\"value\":2,"), std::string::npos) << ops[1];
  const std::vector<std::string> key = Dump(lesson.directory(), {.kind = "XKY", .record = 0});
  ASSERT_EQ(key.size(), 1u);
  // Code 0x3B is 59, and with character 0 it is the PC's F1 key, which the dump spells out beside
  // the stored numbers.
  EXPECT_NE(key[0].find("\"fields\":{\"code\":59,\"char\":0,\"goto\":1,\"next\":1,\"key\":\"F1\"}"),
            std::string::npos)
      << key[0];
  const std::vector<std::string> text = Dump(lesson.directory(), {.kind = "TXT", .record = 0});
  ASSERT_EQ(text.size(), 1u);
  // The code page bytes come out as UTF-8, and the line break as the two characters of a JSON
  // escape, so a record still takes a single line of output.
  EXPECT_NE(text[0].find("\"text\":\"Line one\\nlégende ☺\""), std::string::npos) << text[0];
}

TEST(DumpCommand, TakesKindsAndRefusesOthers) {
  testing::LessonBuilder lesson;
  Everything(lesson);
  lesson.Write();
  const testing::ProgramResult frames =
      testing::RunLectern(lesson.directory(), "dump . --kind MOM");
  EXPECT_EQ(frames.status, 0) << frames.err;
  // One line per record: two newlines for the two frames of the lesson.
  EXPECT_EQ(std::count(frames.out.begin(), frames.out.end(), '\n'), 2);
  const testing::ProgramResult wrong = testing::RunLectern(lesson.directory(), "dump . --kind MOX");
  // An unknown kind is an error with status 1, and the message repeats the word given and lists
  // the kinds that would do.
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("--kind MOX: not a kind of record; the kinds are DEFAULTS, FONTS, ILB, "
                           "MOM"),
            std::string::npos)
      << wrong.err;
}

}  // namespace
}  // namespace lectern::tools::dump
