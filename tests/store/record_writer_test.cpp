#include "store/record_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "lesson_builder.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "store/frame_record.h"

namespace lectern::store {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t size, std::mt19937& random) {
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

template <size_t N>
std::array<uint8_t, N> ArrayOf(const Bytes& bytes) {
  std::array<uint8_t, N> array{};
  std::copy_n(bytes.begin(), N, array.begin());
  return array;
}

// Parse then build gives any record back byte for byte, leftovers, odd length bytes and unusual
// encodings of zero included; and build then parse gives the fields back.
template <class Fields, size_t N>
void ExpectRoundTrips(Fields (*parse)(std::span<const uint8_t>), Fields sample) {
  std::mt19937 random(N);
  for (int i = 0; i < 200; ++i) {
    const Bytes bytes = RandomBytes(N, random);
    ASSERT_EQ(BuildRecord(parse(bytes)), bytes) << Tag(Fields::kKind) << " pass " << i;
  }
  const Bytes built = BuildRecord(sample);
  ASSERT_EQ(built.size(), RecordSizeBytes(Fields::kKind)) << Tag(Fields::kKind);
  if constexpr (requires { sample.raw; }) sample.raw = ArrayOf<N>(built);
  EXPECT_EQ(parse(built), sample) << Tag(Fields::kKind);
}

TEST(RecordWriter, EveryKindRoundTrips) {
  ExpectRoundTrips<MomFields, 28>(ParseMomRecord, {.Name = "INTRO.B",
                                                   .ClearScreen = 1,
                                                   .ScreenMode = 4,
                                                   .BackColor = 2,
                                                   .XitIndex = 1,
                                                   .CtrIndex = 2,
                                                   .TxwIndex = 3,
                                                   .PiwIndex = 4,
                                                   .InpIndex = 5,
                                                   .XkyIndex = -6});
  ExpectRoundTrips<CtrFields, 10>(
      ParseCtrRecord, {.Operand = -2.5, .CounterIndex = 200, .Operator = 'E' | 0x80, .NextOp = 7});
  ExpectRoundTrips<XitFields, 16>(
      ParseXitRecord, {.Low = 10000003, .High = 0.125, .NextExit = 4, .TargetFrame = -1});
  ExpectRoundTrips<InpFields, 28>(ParseInpRecord, {.Label = "ANSWERS",
                                                   .Column = 30,
                                                   .Row = 12,
                                                   .ColumnStep = 10,
                                                   .ColumnHeight = 5,
                                                   .RowGap = 1,
                                                   .FirstItem = -3,
                                                   .LastItem = 12,
                                                   .ShowNumbers = 1,
                                                   .FieldMode = 2,
                                                   .ItemWidth = 40,
                                                   .EditMode = 11,
                                                   .EndKeyCode = 68,
                                                   .EndKeyChar = 0,
                                                   .FirstData = 9,
                                                   .NextField = 10});
  ExpectRoundTrips<PicFields, 25>(ParsePicRecord, {.Name = "CAR(B3)",
                                                   .X = 10005,
                                                   .Y = -4,
                                                   .Mode = 5,
                                                   .RepeatCount = 3,
                                                   .StepX = 8,
                                                   .StepY = -8,
                                                   .Delay = 255,
                                                   .SpareLink = 2,
                                                   .NextPicture = 6});
  ExpectRoundTrips<PiwFields, 13>(ParsePiwRecord, {.Left = 10,
                                                   .Top = 20,
                                                   .Right = 309,
                                                   .Bottom = 199,
                                                   .Kind = 3,
                                                   .FirstPicture = 0,
                                                   .NextWindow = -1});
  ExpectRoundTrips<TxwFields, 16>(ParseTxwRecord, {.Left = 2,
                                                   .Top = 3,
                                                   .Right = 79,
                                                   .Bottom = 24,
                                                   .WindowKind = 3,
                                                   .Ink = 14,
                                                   .Paper = 1,
                                                   .FontByte = 0x09,
                                                   .FirstText = 4,
                                                   .NextWindow = 5});
  ExpectRoundTrips<XkyFields, 6>(ParseXkyRecord,
                                 {.Code = 0x3B, .Char = 129, .NextKey = 1, .TargetFrame = 513});
  ExpectRoundTrips<TxtFields, 258>(ParseTxtRecord, {.Text = std::string(255, 'x'), .NextText = 2});
  DatFields data;
  data.Items[0] = 'A';
  data.Items[254] = 0;
  data.NextData = 3;
  ExpectRoundTrips<DatFields, 257>(ParseDatRecord, data);
}

// DEFAULTS and FONTS records come back byte for byte through their parsers as well, so a
// decompiled lesson can rebuild them exactly.
TEST(RecordWriter, SettingsAndFontRecordsRoundTrip) {
  std::mt19937 random(7);
  for (int i = 0; i < 50; ++i) {
    const Bytes defaults = RandomBytes(37, random);
    ASSERT_EQ(BuildDefaults(ParseDefaults(defaults)), defaults) << "pass " << i;
    const Bytes font = RandomBytes(kFontRecordBytes, random);
    ASSERT_EQ(BuildFontRecord(ParseFontRecord(font)), font) << "pass " << i;
  }
  DefaultsFields settings;
  settings.StartFrame = 3;
  settings.ProgramName = "TOUR";
  settings.GlobalKeys[2] = {.Code = 0x3B, .Char = 0, .TargetFrame = 7};
  const DefaultsFields parsed = ParseDefaults(BuildDefaults(settings));
  EXPECT_EQ(parsed.StartFrame, 3);
  EXPECT_EQ(parsed.ProgramName, "TOUR");
  EXPECT_EQ(parsed.GlobalKeys[2], settings.GlobalKeys[2]);
  // A short file reads its missing bytes as zeros.
  EXPECT_EQ(ParseDefaults(Bytes{1, 1}).FrameNameColumn, 0);
  const FontFields font = FontWithGlyphs("SMALL", 9, {{.code = 'A', .columns = {1, 2, 3}}});
  const FontFields font_back = ParseFontRecord(BuildFontRecord(font));
  EXPECT_EQ(font_back.FontName, "SMALL");
  EXPECT_EQ(font_back.Height, 9);
  EXPECT_EQ(font_back.GlyphStart, font.GlyphStart);
  EXPECT_EQ(font_back.GlyphBitmap, font.GlyphBitmap);
}

TEST(RecordWriter, PutsFieldsAtTheirOffsetsLowByteFirst) {
  EXPECT_EQ(BuildRecord(XkyFields{.Code = 0x3B, .Char = 0, .NextKey = 0x0102, .TargetFrame = -1}),
            (Bytes{0x3B, 0x00, 0x02, 0x01, 0xFF, 0xFF}));
  // 5 = 1.25 x 2^2: exponent 129 + 2, and the mantissa's top bits .01 in the top byte.
  EXPECT_EQ(BuildRecord(CtrFields{.Operand = 5, .CounterIndex = 1, .Operator = '=', .NextOp = -1}),
            (Bytes{0x83, 0, 0, 0, 0, 0x20, 1, '=', 0xFF, 0xFF}));
  const Bytes frame = BuildRecord(MomFields{.Name = "START", .ClearScreen = 1, .XkyIndex = 0x0304});
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 6), (Bytes{5, 'S', 'T', 'A', 'R', 'T'}));
  EXPECT_EQ(frame[13], 1);
  EXPECT_EQ(frame[14], 0xFF);  // ScreenMode: keep
  EXPECT_EQ(frame[26], 0x04);
  EXPECT_EQ(frame[27], 0x03);
  const Bytes data = BuildRecord(DatFields{});
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 255), Bytes(255, ' '));
  EXPECT_EQ(data[255], 0xFF);
  EXPECT_EQ(data[256], 0xFF);
}

TEST(RecordWriter, StringsAreCutToTheirFieldAndKeepTheBytesAfterThem) {
  MomFields frame{.Name = "AB"};
  frame.raw.fill('Q');
  const Bytes built = BuildRecord(frame);
  EXPECT_EQ(built[0], 2);
  EXPECT_EQ(built[1], 'A');
  EXPECT_EQ(built[3], 'Q');
  EXPECT_EQ(built[12], 'Q');
  EXPECT_EQ(Name(BuildRecord(MomFields{.Name = "ABCDEFGHIJKLMNO"})), "ABCDEFGHIJKL");
  EXPECT_EQ(BuildRecord(MomFields{.Name = "ABCDEFGHIJKLMNO"})[13], 0);  // ClearScreen untouched
}

TEST(RecordWriter, DefaultsRecordIsLaidOutAsTheSettingsFileIs) {
  const Bytes built = BuildDefaults({.StartFrame = 0x0201,
                                     .StartScreenMode = 6,
                                     .ProgramName = "LESSON",
                                     .GlobalKeys = {{{.Code = 0x3B, .Char = 0, .TargetFrame = 7}}},
                                     .FrameNameColumn = 70});
  ASSERT_EQ(built.size(), 37u);
  EXPECT_EQ(Bytes(built.begin(), built.begin() + 13),
            (Bytes{0, 0, 70, 1, 6, 0x3B, 0, 7, 0, 0, 0x13, 0xFF, 0xFF}));
  EXPECT_EQ(built[25], 0x01);
  EXPECT_EQ(built[26], 0x02);
  EXPECT_EQ(Bytes(built.begin() + 27, built.begin() + 34),
            (Bytes{6, 'L', 'E', 'S', 'S', 'O', 'N'}));
  EXPECT_EQ(built[36], 0);
}

TEST(RecordWriter, FontGlyphsAreLaidOutInCharacterOrder) {
  const FontFields font =
      FontWithGlyphs("SMALL", 9, {{'A', {0x7E, 0x11, 0x7E}}, {' ', {0, 0}}, {0xFF, {0x01}}});
  const Bytes record = BuildFontRecord(font);
  ASSERT_EQ(record.size(), kFontRecordBytes);
  EXPECT_EQ(Bytes(record.begin(), record.begin() + 6), (Bytes{5, 'S', 'M', 'A', 'L', 'L'}));
  EXPECT_EQ(record[13], 9);
  const auto glyph_start = [&](size_t code) {
    return record[14 + 2 * code] | record[15 + 2 * code] << 8;
  };
  EXPECT_EQ(glyph_start(' '), 0);
  EXPECT_EQ(glyph_start('!'), 2);
  EXPECT_EQ(glyph_start('A'), 2);
  EXPECT_EQ(glyph_start('B'), 5);
  EXPECT_EQ(glyph_start(0xFF), 5);
  EXPECT_EQ(glyph_start(256), 6);
  EXPECT_EQ(Bytes(record.begin() + 528, record.begin() + 534),
            (Bytes{0, 0, 0x7E, 0x11, 0x7E, 0x01}));
  EXPECT_THROW(FontWithGlyphs("BIG", 8, {{'A', Bytes(1000)}, {'B', Bytes(802)}}),
               platform::FatalError);
}

TEST(RecordWriter, LibraryEntriesAreNameLengthAndData) {
  IlbEntryFields leftover{.Name = "CAR", .Packed = {0x00, 0x55}};
  leftover.raw_name = {8, 'C', 'A', 'R', 'X', 'Y', 'Z', 'W', 'V'};
  const std::vector<IlbEntryFields> entries = {leftover, {.Name = "EMPTY"}};
  EXPECT_EQ(BuildLibrary(entries),
            (Bytes{3, 'C', 'A', 'R', 'X', 'Y', 'Z', 'W', 'V', 2, 0, 0x00, 0x55,  //
                   5, 'E', 'M', 'P', 'T', 'Y', 0,   0,   0,   0, 0}));
  const std::vector<IlbEntryFields> too_long = {{.Name = "HUGE", .Packed = Bytes(65536)}};
  EXPECT_THROW(BuildLibrary(too_long), platform::FatalError);
}

// The unpacking rule of the picture reader, kept here to check the packer against.
Bytes Unpack(std::span<const uint8_t> packed) {
  Bytes out;
  size_t i = 0;
  while (i < packed.size()) {
    const uint8_t b = packed[i++];
    if (b < 0x80) {
      for (size_t n = 0; n <= b && i < packed.size(); ++n) out.push_back(packed[i++]);
    } else if (i < packed.size()) {
      out.insert(out.end(), 257 - b, packed[i++]);
    }
  }
  return out;
}

TEST(PackImage, TheTestUnpackerFollowsTheReadersRule) {
  EXPECT_EQ(Unpack(Bytes{0x02, 0x41, 0x42, 0x43, 0xFE, 0x00}),
            (Bytes{0x41, 0x42, 0x43, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Unpack(Bytes{0x80, 0x55}), Bytes(129, 0x55));
  EXPECT_EQ(Unpack(Bytes{0xFF, 0x55}), Bytes(2, 0x55));
  EXPECT_EQ(Unpack(Bytes{0x81, 0x55}), Bytes(128, 0x55));
}

TEST(PackImage, UsesRunsForThreeOrMoreEqualBytesAndLiteralsOtherwise) {
  struct Case {
    Bytes input, packed;
  };
  const Case cases[] = {
      {{}, {}},
      {{0x41, 0x42, 0x43, 0, 0, 0}, {0x02, 0x41, 0x42, 0x43, 0xFE, 0}},
      {Bytes(129, 0x55), {0x80, 0x55}},
      {Bytes(128, 0x55), {0x81, 0x55}},
      {Bytes(2, 0x55), {0x01, 0x55, 0x55}},
      {Bytes(131, 0x55), {0x80, 0x55, 0x01, 0x55, 0x55}},  // the last two go into a literal
      {Bytes(132, 0x55), {0x80, 0x55, 0xFE, 0x55}},
  };
  for (const Case& c : cases) EXPECT_EQ(PackImage(c.input), c.packed) << c.input.size();
}

TEST(PackImage, UnpackingGivesTheBitmapBack) {
  std::mt19937 random(4);
  std::vector<Bytes> inputs = {{7},
                               RandomBytes(128, random),
                               RandomBytes(129, random),
                               RandomBytes(300, random),
                               RandomBytes(16004, random)};
  Bytes mixed;
  for (int run = 1; run < 300; run += 7) {
    mixed.insert(mixed.end(), static_cast<size_t>(run), static_cast<uint8_t>(run));
    for (int i = 0; i < run % 5; ++i) mixed.push_back(static_cast<uint8_t>(random()));
  }
  inputs.push_back(mixed);
  // A whole CGA screen of stripes: 200 rows of 80 bytes under the size header.
  Bytes rows;
  for (int y = 0; y < 200; ++y) rows.insert(rows.end(), 80, y % 4 == 0 ? 0xAA : 0x00);
  const Bytes screen = PictureBitmap(320, 200, rows);
  inputs.push_back(screen);
  for (const Bytes& input : inputs) EXPECT_EQ(Unpack(PackImage(input)), input) << input.size();
  EXPECT_LT(PackImage(screen).size(), 600u);
}

TEST(PackImage, BitmapsStartWithWidthAndHeightLessOne) {
  EXPECT_EQ(BitmapRowBytes(320, 2), 80u);
  EXPECT_EQ(BitmapRowBytes(9, 1), 2u);
  EXPECT_EQ(BitmapRowBytes(5, 2), 2u);
  EXPECT_EQ(PictureBitmap(9, 2, Bytes{1, 2, 3, 4}), (Bytes{8, 0, 1, 0, 1, 2, 3, 4}));
}

TEST(RecordWriter, FilesHoldTheirRecordsBackToBack) {
  testing::LessonBuilder folder;
  const std::vector<Bytes> records = {BuildRecord(XkyFields{.Code = 1}),
                                      BuildRecord(XkyFields{.Code = 2})};
  WriteRecordFile(folder.directory() / "KEYS.XKY", records);
  const auto content = platform::ReadWholeFile(folder.directory() / "KEYS.XKY");
  ASSERT_TRUE(content);
  EXPECT_EQ(*content, (Bytes{1, 0, 0xFF, 0xFF, 0, 0, 2, 0, 0xFF, 0xFF, 0, 0}));
  EXPECT_THROW(WriteBytesFile(folder.directory() / "NO" / "SUCH.XKY", Bytes{}),
               platform::FatalError);
}

}  // namespace
}  // namespace lectern::store
