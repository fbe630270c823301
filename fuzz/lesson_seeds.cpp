// Writes seed inputs for the lesson target: small lessons built through the lesson builder, each
// with a key script that types answers, packed in the layout of fuzz_files.h. They give the
// fuzzer every kind of record to start from (text windows and texts, own fonts, picture windows
// and entries, input fields with their data records, counter operations, exits), well formed and
// damaged, so that it need not find each layout by chance. Usage: lesson_seeds OUTPUT_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lesson_builder.h"
#include "store/font_record.h"

namespace {

using namespace lectern;
using store::CtrFields;
using store::FileKind;
using store::InpFields;
using store::MomFields;
using store::PicFields;
using store::PiwFields;
using store::TxwFields;
using store::XitFields;
using store::XkyFields;

constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF10 = 68;
constexpr uint8_t kEsc = 27;

void Append(std::vector<uint8_t>& out, const std::string& name, const std::vector<uint8_t>& data) {
  out.push_back(static_cast<uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(static_cast<uint8_t>(data.size() & 0xFF));
  out.push_back(static_cast<uint8_t>(data.size() >> 8));
  out.insert(out.end(), data.begin(), data.end());
}

// Every file of the folder in name order, then the key script.
void Pack(const testing::LessonBuilder& lesson, const std::string& keys,
          const std::filesystem::path& out) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(lesson.directory())) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<uint8_t> packed;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    Append(packed, path.filename().string(), bytes);
  }
  Append(packed, ":keys", std::vector<uint8_t>(keys.begin(), keys.end()));
  std::ofstream(out, std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()),
             static_cast<std::streamsize>(packed.size()));
}

// A font whose characters are two to four columns wide, in a height of 8.
store::FontFields SmallFont(const std::string& name) {
  std::vector<store::Glyph> glyphs;
  for (int code = 32; code < 128; ++code) {
    glyphs.push_back({static_cast<uint8_t>(code),
                      std::vector<uint8_t>(2 + code % 3, static_cast<uint8_t>(code | 0x81))});
  }
  return store::FontWithGlyphs(name, 8, glyphs);
}

std::vector<uint8_t> Checker(int width, int height) {
  // A bitmap of the picture files: width and height as words, then rows of bytes.
  std::vector<uint8_t> bitmap = {static_cast<uint8_t>(width - 1), 0,
                                 static_cast<uint8_t>(height - 1), 0};
  const int row_bytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < row_bytes; ++x) bitmap.push_back(y % 2 == 0 ? 0xAA : 0x55);
  }
  return bitmap;
}

// Text mode: a text window, two input fields (one entered, one shown and then edited from a data
// chain, its range named by counters), counter operations that test the answers' count, exits.
void FieldsLesson(const std::filesystem::path& out) {
  testing::LessonBuilder lesson("FORM");
  lesson.Defaults({.StartScreenMode = 6});
  const int16_t texts = lesson.Texts({"Name and three words:\n", "F10 ends a field."});
  const int16_t data = lesson.DataItems(6, {"one", "two", "three"});
  const int16_t ops = lesson.CounterOps({
      {.Operand = 1, .CounterIndex = 1, .Operator = '='},
      {.Operand = 3, .CounterIndex = 2, .Operator = '='},
      {.Operand = 0, .CounterIndex = 3, .Operator = 'I'},
      {.Operand = 2, .CounterIndex = 3, .Operator = '*'},
      {.Operand = 2, .CounterIndex = 3, .Operator = 'E'},
  });
  const int16_t exits = lesson.Exits(
      {{.Low = 0, .High = 10, .TargetFrame = 1}, {.Low = 11, .High = 1e6, .TargetFrame = 0}});
  lesson.AddFrame({
      .Name = "ASK",
      .ClearScreen = 1,
      .XitIndex = exits,
      .CtrIndex = ops,
      .TxwIndex = lesson.TextWindows({{.Left = 2,
                                       .Top = 2,
                                       .Right = 60,
                                       .Bottom = 6,
                                       .WindowKind = 3,
                                       .Ink = 14,
                                       .Paper = 1,
                                       .FirstText = texts}}),
      .InpIndex = lesson.InputFields({
          {.Column = 10, .Row = 8, .FieldMode = 1, .ItemWidth = 12, .EndKeyCode = kF10},
          {.Column = 10,
           .Row = 10,
           .ColumnStep = 8,
           .ColumnHeight = 2,
           .FirstItem = 1,
           .LastItem = 3,
           .ShowNumbers = 1,
           .FieldMode = 2,
           .ItemWidth = 6,
           .EditMode = 1,
           .EndKeyCode = kF10,
           .FirstData = data},
      }),
      .XkyIndex = lesson.ExitKeys({{.Code = kF1, .Char = 0, .TargetFrame = 1},
                                   {.Code = kEsc, .Char = kEsc, .TargetFrame = -1}}),
  });
  lesson.AddFrame(
      {.Name = "DONE",
       .ClearScreen = 1,
       .CtrIndex = lesson.CounterOps({{.Operand = 5, .CounterIndex = 3, .Operator = 'D'}}),
       // Its items are named by the counters the first frame set.
       .InpIndex = lesson.InputFields({{.Column = 2,
                                        .Row = 4,
                                        .FirstItem = -1,
                                        .LastItem = -2,
                                        .FieldMode = 2,
                                        .ItemWidth = 6,
                                        .EndKeyCode = kF10,
                                        .FirstData = data}}),
       .XkyIndex =
           lesson.ExitKeys({{.Code = 0, .Char = store::kAnyKeyDefault, .TargetFrame = -1}})});
  lesson.Write();
  Pack(lesson,
       "\"Ada\" F10 \"12\" Enter \"four\" Down \"x\" Up Left Right Backspace Del Ins \"zz\" Home "
       "End F10 F1 Down \"more\" F10 Esc",
       out);
}

// Graphics: an own font in a text window and in an input field, and a picture window drawing a
// library picture and a picture file, moved and repeated.
void GraphicsLesson(const std::filesystem::path& out) {
  testing::LessonBuilder lesson("ART");
  lesson.Defaults({.StartScreenMode = 4});
  lesson.Font(SmallFont("SMALL"));
  lesson.Font(SmallFont("WIDE"));
  lesson.LibraryPicture("BOX", Checker(16, 8));
  lesson.ImageFile("DOT", Checker(8, 4));
  const int16_t pictures = lesson.PictureEntries({
      {.Name = "BOX", .X = 10, .Y = 20, .Mode = 0},
      {.Name = "DOT", .X = 100, .Y = 50, .Mode = 1, .RepeatCount = 3, .StepX = 4, .StepY = 2},
      {.Name = "BOX", .X = -4, .Y = 190, .Mode = 5},
  });
  lesson.AddFrame({
      .Name = "DRAW",
      .ClearScreen = 1,
      .ScreenMode = 4,
      .TxwIndex = lesson.TextWindows({{.Left = 1,
                                       .Top = 1,
                                       .Right = 40,
                                       .Bottom = 5,
                                       .WindowKind = 1,
                                       .FontByte = 0x11,
                                       .FirstText = lesson.Texts({"Own font\nsecond line"})},
                                      {.Left = 5,
                                       .Top = 10,
                                       .Right = 30,
                                       .Bottom = 12,
                                       .WindowKind = 0,
                                       .FontByte = 0x02,
                                       .FirstText = lesson.Texts({"WIDE"})}}),
      .PiwIndex = lesson.Add(PiwFields{.Left = 320,
                                       .Top = 100,
                                       .Right = 600,
                                       .Bottom = 190,
                                       .Kind = 3,
                                       .FirstPicture = pictures}),
      .InpIndex = lesson.InputFields(
          {{.Column = 5, .Row = 20, .ItemWidth = 8, .EndKeyCode = 0, .EndKeyChar = 13}}),
      .XkyIndex = lesson.ExitKeys({{.Code = kEsc, .Char = kEsc, .TargetFrame = -1}}),
  });
  lesson.Write();
  Pack(lesson, "\"pixels\" Left Backspace \"!\" Enter wait:300 Esc", out);
}

// Chains that go round or lead past their files, and links to records that are not there.
void DamagedLesson(const std::filesystem::path& out) {
  testing::LessonBuilder lesson("BAD");
  lesson.Defaults({.StartScreenMode = 6});
  const int16_t op = lesson.NextNumber(FileKind::CTR);
  lesson.Add(CtrFields{.Operand = 1, .CounterIndex = 1, .Operator = '+', .NextOp = op});
  const int16_t text = lesson.NextNumber(FileKind::TXT);
  lesson.Add(store::TxtFields{.Text = "round", .NextText = text});
  const int16_t field = lesson.NextNumber(FileKind::INP);
  lesson.Add(InpFields{.Column = 3,
                       .Row = 12,
                       .ItemWidth = 4,
                       .EndKeyCode = kF10,
                       .FirstData = 40,
                       .NextField = field});
  lesson.AddFrame({
      .Name = "LOOPS",
      .XitIndex = lesson.Add(XitFields{.Low = -1e9, .High = 1e9, .NextExit = 99, .TargetFrame = 7}),
      .CtrIndex = op,
      .TxwIndex = lesson.Add(TxwFields{.WindowKind = 1, .FirstText = text, .NextWindow = 0}),
      .PiwIndex = 5,
      .InpIndex = field,
      .XkyIndex = lesson.ExitKeys({{.Code = kF1, .Char = 0, .TargetFrame = 30},
                                   {.Code = kEsc, .Char = kEsc, .TargetFrame = -1}}),
  });
  lesson.Write();
  Pack(lesson, "\"abc\" F10 F1 Esc", out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lesson_seeds OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  FieldsLesson(out / "fields");
  GraphicsLesson(out / "graphics");
  DamagedLesson(out / "damaged_chains");
  return 0;
}
