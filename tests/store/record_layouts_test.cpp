/*
 * These tests pin down the byte layout of the ten record kinds from several sides. Random records
 * go through parse and build, which shows that no byte is lost, and sample fields go through build
 * and parse, which shows that no value is. Fixed byte strings then settle the offsets and byte
 * order, which a round trip alone cannot do, since parse and build could agree on a wrong place.
 * The last tests compare the other ways into the same bytes, the accessor functions and the link
 * tables, with the parsed fields.
 */
#include "store/record_layouts.h"

#include <gtest/gtest.h>

#include <random>

#include "random_bytes.h"
#include "store/frame_record.h"

namespace lectern::store {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::RandomBytes;

// Copies the first N bytes without checking the length, so `bytes` must hold at least N.
// `ExpectRoundTrips` makes sure of that by asserting the record size first.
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
  // The record size is the seed, so a failing pass fails again with the same bytes on the next
  // run.
  std::mt19937 random(N);
  for (int i = 0; i < 200; ++i) {
    const Bytes bytes = RandomBytes(N, random);
    // This holds for arbitrary bytes only because parsing keeps the ones that no field value
    // accounts for, such as those behind the end of a short string. It also ties N to the layout,
    // since a built record of another length would not be equal.
    ASSERT_EQ(BuildRecord(parse(bytes)), bytes) << Tag(Fields::kKind) << " pass " << i;
  }
  const Bytes built = BuildRecord(sample);
  ASSERT_EQ(built.size(), RecordSizeBytes(Fields::kKind)) << Tag(Fields::kKind);
  // Parsing fills `raw` with the whole record, while the sample still has its default there, so
  // the two would differ even with equal fields. Kinds that have no `raw` skip this step.
  if constexpr (requires { sample.raw; }) sample.raw = ArrayOf<N>(built);
  EXPECT_EQ(parse(built), sample) << Tag(Fields::kKind);
}

TEST(RecordLayouts, EveryKindRoundTrips) {
  // N cannot be deduced from the arguments, so each call states the record size, here 28 bytes.
  // The negative `XkyIndex` checks that links are read back as signed numbers.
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
  // The operator is 0x45 with the top bit set, 0xC5, so a parser that dropped that bit would fail
  // here. The operand -2.5 has an exact binary form, which is why comparing with plain equality
  // works.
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
  // The negative `Y` and `StepY` stand beside `Delay` 255, so a mix-up of signed and unsigned
  // fields shows up in one direction or the other.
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
  // 255 characters is the most a one-byte length can say. With the length byte before them and the
  // two-byte link after them, that makes the 258 bytes of the record.
  ExpectRoundTrips<TxtFields, 258>(ParseTxtRecord, {.Text = std::string(255, 'x'), .NextText = 2});
  DatFields data;
  data.Items[0] = 'A';
  // Index 254 is the last item and sits right before the link at bytes 255 and 256. The items have
  // no length byte in front, so a DAT record is one byte shorter than a TXT record.
  data.Items[254] = 0;
  data.NextData = 3;
  ExpectRoundTrips<DatFields, 257>(ParseDatRecord, data);
}

TEST(RecordLayouts, PutsFieldsAtTheirOffsetsLowByteFirst) {
  // The two bytes of 0x0102 differ, so the order shows: 0x02 comes first. A link of -1 is 0xFF
  // twice.
  EXPECT_EQ(BuildRecord(XkyFields{.Code = 0x3B, .Char = 0, .NextKey = 0x0102, .TargetFrame = -1}),
            (Bytes{0x3B, 0x00, 0x02, 0x01, 0xFF, 0xFF}));
  // 5 = 1.25 x 2^2: exponent 129 + 2, and the mantissa's top bits .01 in the top byte.
  EXPECT_EQ(BuildRecord(CtrFields{.Operand = 5, .CounterIndex = 1, .Operator = '=', .NextOp = -1}),
            (Bytes{0x83, 0, 0, 0, 0, 0x20, 1, '=', 0xFF, 0xFF}));
  const Bytes frame = BuildRecord(MomFields{.Name = "START", .ClearScreen = 1, .XkyIndex = 0x0304});
  // The length comes first and the letters after it. The name field is 13 bytes in all, one for
  // the length and twelve for characters, which puts `ClearScreen` at offset 13.
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 6), (Bytes{5, 'S', 'T', 'A', 'R', 'T'}));
  EXPECT_EQ(frame[13], 1);
  EXPECT_EQ(frame[14], 0xFF);  // ScreenMode: keep
  EXPECT_EQ(frame[26], 0x04);
  EXPECT_EQ(frame[27], 0x03);
  // A default DAT record is 255 spaces and the link -1. The chain tests rely on this when they
  // compare a newly added record with a blank one.
  const Bytes data = BuildRecord(DatFields{});
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 255), Bytes(255, ' '));
  EXPECT_EQ(data[255], 0xFF);
  EXPECT_EQ(data[256], 0xFF);
}

TEST(RecordLayouts, StringsAreCutToTheirFieldAndKeepTheBytesAfterThem) {
  MomFields frame{.Name = "AB"};
  // The build starts from `raw` and writes the fields over it. "AB" takes up bytes 0 to 2, so
  // bytes 3 to 12 must still be 'Q' afterwards.
  frame.raw.fill('Q');
  const Bytes built = BuildRecord(frame);
  EXPECT_EQ(built[0], 2);
  EXPECT_EQ(built[1], 'A');
  EXPECT_EQ(built[3], 'Q');
  EXPECT_EQ(built[12], 'Q');
  // Of the fifteen letters twelve are kept. Without the cut, the thirteenth would land on byte 13,
  // which belongs to the next field.
  EXPECT_EQ(Name(BuildRecord(MomFields{.Name = "ABCDEFGHIJKLMNO"})), "ABCDEFGHIJKL");
  EXPECT_EQ(BuildRecord(MomFields{.Name = "ABCDEFGHIJKLMNO"})[13], 0);  // ClearScreen untouched
}

// The player's accessors read the same bytes as the tools' fields.
TEST(RecordLayouts, AccessorsReadWhatTheFieldsSay) {
  const Bytes key =
      BuildRecord(XkyFields{.Code = 0x3B, .Char = 129, .NextKey = 4, .TargetFrame = -3});
  EXPECT_EQ(xky::Code(key), 0x3B);
  // The stored value 129 is the one the code names `kAnyKeyDefault`, so the constant and the
  // record byte have to stay equal.
  EXPECT_EQ(xky::Char(key), kAnyKeyDefault);
  EXPECT_EQ(xky::NextKey(key), 4);
  EXPECT_EQ(xky::TargetFrame(key), -3);
  const Bytes op =
      BuildRecord(CtrFields{.Operand = -2.5, .CounterIndex = 200, .Operator = 'E', .NextOp = 9});
  EXPECT_EQ(ctr::Operand(op), -2.5);
  EXPECT_EQ(ctr::CounterIndex(op), 200);
  EXPECT_EQ(ctr::Operator(op), 'E');
  EXPECT_EQ(ctr::NextOp(op), 9);
  const Bytes exit =
      BuildRecord(XitFields{.Low = 10000003, .High = 0.125, .NextExit = -1, .TargetFrame = 12});
  EXPECT_EQ(xit::Low(exit), 10000003);
  EXPECT_EQ(xit::High(exit), 0.125);
  EXPECT_EQ(xit::NextExit(exit), -1);
  EXPECT_EQ(xit::TargetFrame(exit), 12);
}

// A link written through the table lands in the field the kind's fields call its link, and a
// child link in the field that names the owned chain.
TEST(RecordLayouts, LinkTableNamesEachKindsLinkAndChildFields) {
  // Writes through the table entry and hands the record back, so that the caller can parse it and
  // look at the field by name. 0x1234 has two different bytes, so a swapped order or an offset
  // that is one off gives another number.
  const auto link_after_write = [](auto fields, RecordLink link) {
    Bytes bytes = BuildRecord(fields);
    WriteLink(bytes, link, 0x1234);
    EXPECT_EQ(ReadLink(bytes, link), 0x1234);
    return bytes;
  };
  EXPECT_EQ(ParseCtrRecord(link_after_write(CtrFields{}, NextLink(FileKind::CTR))).NextOp, 0x1234);
  EXPECT_EQ(ParseXitRecord(link_after_write(XitFields{}, NextLink(FileKind::XIT))).NextExit,
            0x1234);
  EXPECT_EQ(ParseInpRecord(link_after_write(InpFields{}, NextLink(FileKind::INP))).NextField,
            0x1234);
  EXPECT_EQ(ParsePicRecord(link_after_write(PicFields{}, NextLink(FileKind::PIC))).NextPicture,
            0x1234);
  EXPECT_EQ(ParsePiwRecord(link_after_write(PiwFields{}, NextLink(FileKind::PIW))).NextWindow,
            0x1234);
  EXPECT_EQ(ParseTxwRecord(link_after_write(TxwFields{}, NextLink(FileKind::TXW))).NextWindow,
            0x1234);
  EXPECT_EQ(ParseXkyRecord(link_after_write(XkyFields{}, NextLink(FileKind::XKY))).NextKey, 0x1234);
  EXPECT_EQ(ParseTxtRecord(link_after_write(TxtFields{}, NextLink(FileKind::TXT))).NextText,
            0x1234);
  EXPECT_EQ(ParseDatRecord(link_after_write(DatFields{}, NextLink(FileKind::DAT))).NextData,
            0x1234);

  // Three kinds own a chain of another kind: TXW owns TXT, PIW owns PIC and INP owns DAT. Each of
  // them thus has two links, one to its next sibling and one to its first child, and the parsed
  // field shows that the table doesn't confuse them.
  EXPECT_EQ(ChildLink(FileKind::TXW).kind, FileKind::TXT);
  EXPECT_EQ(ParseTxwRecord(link_after_write(TxwFields{}, ChildLink(FileKind::TXW))).FirstText,
            0x1234);
  EXPECT_EQ(ChildLink(FileKind::PIW).kind, FileKind::PIC);
  EXPECT_EQ(ParsePiwRecord(link_after_write(PiwFields{}, ChildLink(FileKind::PIW))).FirstPicture,
            0x1234);
  EXPECT_EQ(ChildLink(FileKind::INP).kind, FileKind::DAT);
  EXPECT_EQ(ParseInpRecord(link_after_write(InpFields{}, ChildLink(FileKind::INP))).FirstData,
            0x1234);
  // These seven kinds own no chain through this table. That includes MOM, whose several chains are
  // listed in `kFrameLinks` instead, because a single child link could not hold them.
  for (const FileKind kind : {FileKind::MOM, FileKind::CTR, FileKind::XIT, FileKind::PIC,
                              FileKind::XKY, FileKind::TXT, FileKind::DAT}) {
    EXPECT_EQ(ChildLink(kind).kind, FileKind::None) << Tag(kind);
  }

  // A frame has no link of its own; reading one gives the end of a chain and writing one leaves
  // the record alone.
  Bytes frame = BuildRecord(MomFields{.Name = "A"});
  const Bytes before = frame;
  // Code that walks chains can pass the link of any kind without testing for MOM first: the write
  // does nothing, and the read gives -1, which ends a walk.
  WriteLink(frame, NextLink(FileKind::MOM), 5);
  EXPECT_EQ(frame, before);
  EXPECT_EQ(ReadLink(frame, NextLink(FileKind::MOM)), -1);

  // The indexes are numbered 1 to 6 in the order expected of `kFrameLinks`, so entry e must read e
  // + 1. Entry 2, for example, is TXW and reads 3. Two entries swapped in the table would fail
  // both checks.
  MomFields mom{
      .XitIndex = 1, .CtrIndex = 2, .TxwIndex = 3, .PiwIndex = 4, .InpIndex = 5, .XkyIndex = 6};
  const Bytes with_elements = BuildRecord(mom);
  const FileKind element_kinds[] = {FileKind::XIT, FileKind::CTR, FileKind::TXW,
                                    FileKind::PIW, FileKind::INP, FileKind::XKY};
  // The bound comes from the table and not from `element_kinds`, so a kind added to the table
  // needs an entry in that list too, or the loop would read past its end.
  for (size_t e = 0; e < kFrameLinks.size(); ++e) {
    EXPECT_EQ(kFrameLinks[e].kind, element_kinds[e]) << e;
    EXPECT_EQ(ReadLink(with_elements, kFrameLinks[e]), static_cast<int16_t>(e + 1)) << e;
  }
}

}  // namespace
}  // namespace lectern::store
