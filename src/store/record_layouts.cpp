/*
 * Turns the bytes of the record kinds other than MOM into values and back, and keeps no state of
 * its own. The accessors read or change one field in place, in whatever whole record the caller
 * passes. NextLink and ChildLink say where a record holds the number of another record and of
 * which kind that one is; the chain code passes their answers to ReadLink and WriteLink, and so
 * needs no layout of its own. The BuildRecord and Parse functions convert a whole record to and
 * from its fields struct.
 */
#include "store/record_layouts.h"

#include "store/field_round_trip.h"
#include "store/record_bytes.h"

namespace lectern::store {

// Accessors

namespace ctr {
// ReadReal takes six bytes from the offset and asserts that they lie inside the span.
double Operand(std::span<const uint8_t> b) {
  return ReadReal(b, ctr_offset::kOperand);
}
// The one-byte accessors index the span without an assertion, and nothing here checks the record's
// kind, so the caller must pass a whole record of the matching kind.
uint8_t CounterIndex(std::span<const uint8_t> b) {
  return b[ctr_offset::kCounterIndex];
}
uint8_t Operator(std::span<const uint8_t> b) {
  return b[ctr_offset::kOperator];
}
// The field that NextLink gives for CTR. The bytes FF FF read as 0xFFFF and so as -1, which ends
// the chain.
int16_t NextOp(std::span<const uint8_t> b) {
  return ReadInt16(b, ctr_offset::kNextOp);
}
}  // namespace ctr

namespace xit {
double Low(std::span<const uint8_t> b) {
  return ReadReal(b, xit_offset::kLow);
}
double High(std::span<const uint8_t> b) {
  return ReadReal(b, xit_offset::kHigh);
}
int16_t NextExit(std::span<const uint8_t> b) {
  return ReadInt16(b, xit_offset::kNextExit);
}
// Neither NextLink nor ChildLink names this field, so a walk along the XIT chain does not follow
// it.
int16_t TargetFrame(std::span<const uint8_t> b) {
  return ReadInt16(b, xit_offset::kTargetFrame);
}
}  // namespace xit

namespace piw {
int16_t Left(std::span<const uint8_t> b) {
  return ReadInt16(b, piw_offset::kLeft);
}
int16_t Top(std::span<const uint8_t> b) {
  return ReadInt16(b, piw_offset::kTop);
}
int16_t Right(std::span<const uint8_t> b) {
  return ReadInt16(b, piw_offset::kRight);
}
int16_t Bottom(std::span<const uint8_t> b) {
  return ReadInt16(b, piw_offset::kBottom);
}
uint8_t Kind(std::span<const uint8_t> b) {
  return b[piw_offset::kKind];
}
// The field that ChildLink gives for PIW: a PIC record number. The window's link to the next
// window has no accessor here; it is read through NextLink or ParsePiwRecord.
int16_t FirstPicture(std::span<const uint8_t> b) {
  return ReadInt16(b, piw_offset::kFirstPicture);
}
}  // namespace piw

namespace pic {
// A view into the record, so it shows other characters once another record is copied into the same
// buffer. A length byte above kPictureNameMaxChars is taken as that maximum, the rule
// ReadStringView follows.
std::string_view Name(std::span<const uint8_t> b) {
  const size_t length = std::min<size_t>(b[pic_offset::kName], kPictureNameMaxChars);
  return {reinterpret_cast<const char*>(b.data() + pic_offset::kName + 1), length};
}
int16_t X(std::span<const uint8_t> b) {
  return ReadInt16(b, pic_offset::kX);
}
int16_t Y(std::span<const uint8_t> b) {
  return ReadInt16(b, pic_offset::kY);
}
uint8_t Mode(std::span<const uint8_t> b) {
  return b[pic_offset::kMode];
}
// Changes only the span it is given. A change made in the current PIC buffer cannot be put into
// the store with WriteRecord, which refuses every kind but DAT.
void SetMode(std::span<uint8_t> b, uint8_t mode) {
  b[pic_offset::kMode] = mode;
}
int16_t RepeatCount(std::span<const uint8_t> b) {
  return ReadInt16(b, pic_offset::kRepeatCount);
}
int16_t StepX(std::span<const uint8_t> b) {
  return ReadInt16(b, pic_offset::kStepX);
}
int16_t StepY(std::span<const uint8_t> b) {
  return ReadInt16(b, pic_offset::kStepY);
}
uint8_t Delay(std::span<const uint8_t> b) {
  return b[pic_offset::kDelay];
}
int16_t NextPicture(std::span<const uint8_t> b) {
  return ReadInt16(b, pic_offset::kNextPicture);
}
}  // namespace pic

namespace txw {
int16_t Left(std::span<const uint8_t> b) {
  return ReadInt16(b, txw_offset::kLeft);
}
int16_t Top(std::span<const uint8_t> b) {
  return ReadInt16(b, txw_offset::kTop);
}
int16_t Right(std::span<const uint8_t> b) {
  return ReadInt16(b, txw_offset::kRight);
}
int16_t Bottom(std::span<const uint8_t> b) {
  return ReadInt16(b, txw_offset::kBottom);
}
uint8_t WindowKind(std::span<const uint8_t> b) {
  return b[txw_offset::kWindowKind];
}
uint8_t Ink(std::span<const uint8_t> b) {
  return b[txw_offset::kInk];
}
uint8_t Paper(std::span<const uint8_t> b) {
  return b[txw_offset::kPaper];
}
uint8_t FontByte(std::span<const uint8_t> b) {
  return b[txw_offset::kFontByte];
}
// A number among the TXT records, while NextWindow is one among the TXW records. Both are plain
// int16_t, so the compiler will not notice if they are exchanged.
int16_t FirstText(std::span<const uint8_t> b) {
  return ReadInt16(b, txw_offset::kFirstText);
}
int16_t NextWindow(std::span<const uint8_t> b) {
  return ReadInt16(b, txw_offset::kNextWindow);
}
}  // namespace txw

namespace inp {
uint8_t Column(std::span<const uint8_t> b) {
  return b[inp_offset::kColumn];
}
uint8_t Row(std::span<const uint8_t> b) {
  return b[inp_offset::kRow];
}
uint8_t ColumnStep(std::span<const uint8_t> b) {
  return b[inp_offset::kColumnStep];
}
uint8_t ColumnHeight(std::span<const uint8_t> b) {
  return b[inp_offset::kColumnHeight];
}
uint8_t RowGap(std::span<const uint8_t> b) {
  return b[inp_offset::kRowGap];
}
int16_t FirstItem(std::span<const uint8_t> b) {
  return ReadInt16(b, inp_offset::kFirstItem);
}
int16_t LastItem(std::span<const uint8_t> b) {
  return ReadInt16(b, inp_offset::kLastItem);
}
uint8_t ShowNumbers(std::span<const uint8_t> b) {
  return b[inp_offset::kShowNumbers];
}
uint8_t FieldMode(std::span<const uint8_t> b) {
  return b[inp_offset::kFieldMode];
}
uint8_t ItemWidth(std::span<const uint8_t> b) {
  return b[inp_offset::kItemWidth];
}
uint8_t EditMode(std::span<const uint8_t> b) {
  return b[inp_offset::kEditMode];
}
uint8_t EndKeyCode(std::span<const uint8_t> b) {
  return b[inp_offset::kEndKeyCode];
}
uint8_t EndKeyChar(std::span<const uint8_t> b) {
  return b[inp_offset::kEndKeyChar];
}
// Any negative value means that there is no DAT chain yet: LastOfChain then gives -1, and
// AppendToChain given that -1 makes the chain's first record.
int16_t FirstData(std::span<const uint8_t> b) {
  return ReadInt16(b, inp_offset::kFirstData);
}
// Sets the reference in this span alone. AppendToChain writes the same field through WriteLink,
// both in the current INP buffer and in the stored record, so that a later fetch still finds the
// chain.
void SetFirstData(std::span<uint8_t> b, int16_t record) {
  WriteInt16(b, inp_offset::kFirstData, record);
}
int16_t NextField(std::span<const uint8_t> b) {
  return ReadInt16(b, inp_offset::kNextField);
}
}  // namespace inp

namespace dat {
std::span<const uint8_t> Items(std::span<const uint8_t> b) {
  return b.subspan(dat_offset::kItems, kDatItemsBytes);
}
// Lets the caller edit the items in place. When the record is the current DAT buffer, WriteRecord
// must follow to carry the change into the store.
std::span<uint8_t> Items(std::span<uint8_t> b) {
  return b.subspan(dat_offset::kItems, kDatItemsBytes);
}
int16_t NextData(std::span<const uint8_t> b) {
  return ReadInt16(b, dat_offset::kNextData);
}
// The field that AppendToChain sets through NextLink and WriteLink when it hangs a new record
// after the last one.
void SetNextData(std::span<uint8_t> b, int16_t record) {
  WriteInt16(b, dat_offset::kNextData, record);
}
}  // namespace dat

namespace txt {
// The view starts after the length byte and is as long as that byte says, so a length of 0 gives
// an empty view. Nothing is copied: it lasts only as long as the record's bytes.
std::span<const uint8_t> Text(std::span<const uint8_t> b) {
  return b.subspan(txt_offset::kText + 1, b[txt_offset::kText]);
}
int16_t NextText(std::span<const uint8_t> b) {
  return ReadInt16(b, txt_offset::kNextText);
}
}  // namespace txt

namespace xky {
uint8_t Code(std::span<const uint8_t> b) {
  return b[xky_offset::kCode];
}
uint8_t Char(std::span<const uint8_t> b) {
  return b[xky_offset::kChar];
}
int16_t NextKey(std::span<const uint8_t> b) {
  return ReadInt16(b, xky_offset::kNextKey);
}
int16_t TargetFrame(std::span<const uint8_t> b) {
  return ReadInt16(b, xky_offset::kTargetFrame);
}
}  // namespace xky

// Links

RecordLink NextLink(FileKind kind) {
  // The kind in the result is the kind of the record pointed to, here the same as the one asked
  // about. Without a default label, a compiler can warn when a new kind is not handled.
  switch (kind) {
    case FileKind::CTR:
      return {kind, ctr_offset::kNextOp};
    case FileKind::XIT:
      return {kind, xit_offset::kNextExit};
    case FileKind::INP:
      return {kind, inp_offset::kNextField};
    case FileKind::PIC:
      return {kind, pic_offset::kNextPicture};
    case FileKind::PIW:
      return {kind, piw_offset::kNextWindow};
    case FileKind::TXW:
      return {kind, txw_offset::kNextWindow};
    case FileKind::XKY:
      return {kind, xky_offset::kNextKey};
    case FileKind::TXT:
      return {kind, txt_offset::kNextText};
    case FileKind::DAT:
      return {kind, dat_offset::kNextData};
    // Frames form no chain. The empty link has kind None, for which ReadLink answers -1 and
    // LastOfChain gives up before it fetches anything.
    case FileKind::MOM:
    case FileKind::None:
      break;
  }
  return {};
}

// OwnerOf searches these pairs backwards: for DAT it tries one kind after another until INP
// answers {DAT, kFirstData}. Each child kind must therefore have one owner only, or the first one
// found would hide the other.
RecordLink ChildLink(FileKind kind) {
  switch (kind) {
    case FileKind::TXW:
      return {FileKind::TXT, txw_offset::kFirstText};
    case FileKind::PIW:
      return {FileKind::PIC, piw_offset::kFirstPicture};
    case FileKind::INP:
      return {FileKind::DAT, inp_offset::kFirstData};
    default:
      return {};
  }
}

// A missing link reads as -1, the same as the end of a chain, so callers need no separate test.
// The bytes FE FF read as -2, the mark of a free record.
int16_t ReadLink(std::span<const uint8_t> record, RecordLink link) {
  return link.kind == FileKind::None ? int16_t{-1} : ReadInt16(record, link.offset);
}

// Without the test, an empty link would overwrite whatever field lies at its offset.
void WriteLink(std::span<uint8_t> record, RecordLink link, int16_t value) {
  if (link.kind != FileKind::None) WriteInt16(record, link.offset, value);
}

// Fields

std::array<uint8_t, kDatItemsBytes> BlankDatItems() {
  std::array<uint8_t, kDatItemsBytes> items{};
  // The braces above leave zeros, but a blank answer is made of spaces. AppendToChain relies on
  // this blank form for each new record.
  items.fill(' ');
  return items;
}

std::vector<uint8_t> BuildRecord(const CtrFields& f) {
  // StartFrom must come first, as it supplies the bytes that the fields are then laid over. A byte
  // that no field covers thus keeps the value it had in raw. The other builders work the same way,
  // except the one for DAT.
  std::vector<uint8_t> b = StartFrom(f.raw);
  PutReal(b, ctr_offset::kOperand, f.Operand);
  b[ctr_offset::kCounterIndex] = f.CounterIndex;
  b[ctr_offset::kOperator] = f.Operator;
  WriteInt16(b, ctr_offset::kNextOp, f.NextOp);
  return b;
}

CtrFields ParseCtrRecord(std::span<const uint8_t> b) {
  // The initialisers must stand in the order in which the struct declares its members, or this
  // does not compile. raw takes along the record's own bytes, so that a later BuildRecord can
  // start from them.
  return {.Operand = ctr::Operand(b),
          .CounterIndex = ctr::CounterIndex(b),
          .Operator = ctr::Operator(b),
          .NextOp = ctr::NextOp(b),
          .raw = RawFor<CtrFields>(b)};
}

std::vector<uint8_t> BuildRecord(const XitFields& f) {
  std::vector<uint8_t> b = StartFrom(f.raw);
  PutReal(b, xit_offset::kLow, f.Low);
  PutReal(b, xit_offset::kHigh, f.High);
  WriteInt16(b, xit_offset::kNextExit, f.NextExit);
  WriteInt16(b, xit_offset::kTargetFrame, f.TargetFrame);
  return b;
}

XitFields ParseXitRecord(std::span<const uint8_t> b) {
  return {.Low = xit::Low(b),
          .High = xit::High(b),
          .NextExit = xit::NextExit(b),
          .TargetFrame = xit::TargetFrame(b),
          .raw = RawFor<XitFields>(b)};
}

std::vector<uint8_t> BuildRecord(const InpFields& f) {
  using namespace inp_offset;
  std::vector<uint8_t> b = StartFrom(f.raw);
  PutString(b, kLabel, kInpLabelMaxChars, f.Label);
  b[kColumn] = f.Column;
  b[kRow] = f.Row;
  b[kColumnStep] = f.ColumnStep;
  b[kColumnHeight] = f.ColumnHeight;
  b[kRowGap] = f.RowGap;
  WriteInt16(b, kFirstItem, f.FirstItem);
  WriteInt16(b, kLastItem, f.LastItem);
  b[kShowNumbers] = f.ShowNumbers;
  b[kFieldMode] = f.FieldMode;
  b[kItemWidth] = f.ItemWidth;
  b[kEditMode] = f.EditMode;
  b[kEndKeyCode] = f.EndKeyCode;
  b[kEndKeyChar] = f.EndKeyChar;
  // Low byte first: record 300 (0x012C) is stored as 2C 01, and -1 as FF FF.
  WriteInt16(b, kFirstData, f.FirstData);
  WriteInt16(b, kNextField, f.NextField);
  return b;
}

InpFields ParseInpRecord(std::span<const uint8_t> b) {
  using namespace inp_offset;
  // Label has no accessor in namespace inp, so this is where it is read. ReadString copies it, and
  // the result does not depend on b afterwards.
  return {.Label = ReadString(b, kLabel, kInpLabelMaxChars),
          .Column = b[kColumn],
          .Row = b[kRow],
          .ColumnStep = b[kColumnStep],
          .ColumnHeight = b[kColumnHeight],
          .RowGap = b[kRowGap],
          .FirstItem = ReadInt16(b, kFirstItem),
          .LastItem = ReadInt16(b, kLastItem),
          .ShowNumbers = b[kShowNumbers],
          .FieldMode = b[kFieldMode],
          .ItemWidth = b[kItemWidth],
          .EditMode = b[kEditMode],
          .EndKeyCode = b[kEndKeyCode],
          .EndKeyChar = b[kEndKeyChar],
          .FirstData = ReadInt16(b, kFirstData),
          .NextField = ReadInt16(b, kNextField),
          .raw = RawFor<InpFields>(b)};
}

std::vector<uint8_t> BuildRecord(const PicFields& f) {
  using namespace pic_offset;
  std::vector<uint8_t> b = StartFrom(f.raw);
  PutString(b, kName, kPictureNameMaxChars, f.Name);
  WriteInt16(b, kX, f.X);
  WriteInt16(b, kY, f.Y);
  b[kMode] = f.Mode;
  WriteInt16(b, kRepeatCount, f.RepeatCount);
  WriteInt16(b, kStepX, f.StepX);
  WriteInt16(b, kStepY, f.StepY);
  b[kDelay] = f.Delay;
  // NextLink passes this field over in favour of kNextPicture, so no chain runs through it. It is
  // written and parsed so that its value survives a round trip.
  WriteInt16(b, kSpareLink, f.SpareLink);
  WriteInt16(b, kNextPicture, f.NextPicture);
  return b;
}

PicFields ParsePicRecord(std::span<const uint8_t> b) {
  using namespace pic_offset;
  return {.Name = ReadString(b, kName, kPictureNameMaxChars),
          .X = ReadInt16(b, kX),
          .Y = ReadInt16(b, kY),
          .Mode = b[kMode],
          .RepeatCount = ReadInt16(b, kRepeatCount),
          .StepX = ReadInt16(b, kStepX),
          .StepY = ReadInt16(b, kStepY),
          .Delay = b[kDelay],
          .SpareLink = ReadInt16(b, kSpareLink),
          .NextPicture = ReadInt16(b, kNextPicture),
          .raw = RawFor<PicFields>(b)};
}

// The using directive must stay inside the function: txw_offset also has kLeft, kTop, kRight,
// kBottom and kNextWindow, and with both namespaces open for the whole file these names would be
// ambiguous.
std::vector<uint8_t> BuildRecord(const PiwFields& f) {
  using namespace piw_offset;
  std::vector<uint8_t> b = StartFrom(f.raw);
  WriteInt16(b, kLeft, f.Left);
  WriteInt16(b, kTop, f.Top);
  WriteInt16(b, kRight, f.Right);
  WriteInt16(b, kBottom, f.Bottom);
  b[kKind] = f.Kind;
  WriteInt16(b, kFirstPicture, f.FirstPicture);
  WriteInt16(b, kNextWindow, f.NextWindow);
  return b;
}

PiwFields ParsePiwRecord(std::span<const uint8_t> b) {
  using namespace piw_offset;
  return {.Left = ReadInt16(b, kLeft),
          .Top = ReadInt16(b, kTop),
          .Right = ReadInt16(b, kRight),
          .Bottom = ReadInt16(b, kBottom),
          .Kind = b[kKind],
          .FirstPicture = ReadInt16(b, kFirstPicture),
          .NextWindow = ReadInt16(b, kNextWindow),
          .raw = RawFor<PiwFields>(b)};
}

std::vector<uint8_t> BuildRecord(const TxwFields& f) {
  using namespace txw_offset;
  std::vector<uint8_t> b = StartFrom(f.raw);
  WriteInt16(b, kLeft, f.Left);
  WriteInt16(b, kTop, f.Top);
  WriteInt16(b, kRight, f.Right);
  WriteInt16(b, kBottom, f.Bottom);
  b[kWindowKind] = f.WindowKind;
  b[kInk] = f.Ink;
  b[kPaper] = f.Paper;
  b[kFontByte] = f.FontByte;
  // kFirstText leads down to the window's TXT chain and kNextWindow along to the next TXW record;
  // ChildLink and NextLink read these same two offsets.
  WriteInt16(b, kFirstText, f.FirstText);
  WriteInt16(b, kNextWindow, f.NextWindow);
  return b;
}

TxwFields ParseTxwRecord(std::span<const uint8_t> b) {
  using namespace txw_offset;
  return {.Left = ReadInt16(b, kLeft),
          .Top = ReadInt16(b, kTop),
          .Right = ReadInt16(b, kRight),
          .Bottom = ReadInt16(b, kBottom),
          .WindowKind = b[kWindowKind],
          .Ink = b[kInk],
          .Paper = b[kPaper],
          .FontByte = b[kFontByte],
          .FirstText = ReadInt16(b, kFirstText),
          .NextWindow = ReadInt16(b, kNextWindow),
          .raw = RawFor<TxwFields>(b)};
}

std::vector<uint8_t> BuildRecord(const XkyFields& f) {
  std::vector<uint8_t> b = StartFrom(f.raw);
  b[xky_offset::kCode] = f.Code;
  b[xky_offset::kChar] = f.Char;
  WriteInt16(b, xky_offset::kNextKey, f.NextKey);
  // As with XIT, the link tables above leave the target frame out; only kNextKey joins one XKY
  // record to the next.
  WriteInt16(b, xky_offset::kTargetFrame, f.TargetFrame);
  return b;
}

XkyFields ParseXkyRecord(std::span<const uint8_t> b) {
  return {.Code = xky::Code(b),
          .Char = xky::Char(b),
          .NextKey = xky::NextKey(b),
          .TargetFrame = xky::TargetFrame(b),
          .raw = RawFor<XkyFields>(b)};
}

std::vector<uint8_t> BuildRecord(const TxtFields& f) {
  std::vector<uint8_t> b = StartFrom(f.raw);
  PutString(b, txt_offset::kText, kTextMaxChars, f.Text);
  WriteInt16(b, txt_offset::kNextText, f.NextText);
  return b;
}

TxtFields ParseTxtRecord(std::span<const uint8_t> b) {
  // Text is a copy that outlives b, unlike the view from txt::Text, and its length is held to
  // kTextMaxChars.
  return {.Text = ReadString(b, txt_offset::kText, kTextMaxChars),
          .NextText = ReadInt16(b, txt_offset::kNextText),
          .raw = RawFor<TxtFields>(b)};
}

std::vector<uint8_t> BuildRecord(const DatFields& f) {
  // There is no raw here: the record is built from the items and the link word alone. The items go
  // in from byte 0, which is right only while dat_offset::kItems is 0.
  std::vector<uint8_t> b(f.Items.begin(), f.Items.end());
  // Must come before the link is written, because WriteInt16 asserts that both its bytes lie
  // inside the vector.
  b.resize(dat_offset::kNextData + 2);
  WriteInt16(b, dat_offset::kNextData, f.NextData);
  return b;
}

DatFields ParseDatRecord(std::span<const uint8_t> b) {
  // The items are copied into the struct's own array, so they stay as they are when the buffer
  // behind b is filled with another record.
  return {.Items = RawOf<kDatItemsBytes>(b.subspan(dat_offset::kItems)),
          .NextData = ReadInt16(b, dat_offset::kNextData)};
}

}  // namespace lectern::store
