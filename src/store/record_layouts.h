// The layouts of the record kinds after MOM (frame_record.h holds that one): for each kind the
// offset of every field, the accessors the player reads records through, and the XxxFields
// structs that the tools and the test kit build and parse records with, all on the same offsets.
// Which word of a record links it to the next of its chain, and which names the first record of
// a chain it owns, is said once here too.
//
// A record stays its file's bytes. Each XxxFields holds in `raw` the bytes underneath the fields
// (leftovers after a short string, unused bytes): building starts from `raw` and overwrites only
// what the fields say, and a string or real field that already reads as its value in `raw` is
// left byte for byte, so Build(Parse(bytes)) gives back any record unchanged. Output depends on
// the fields alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/file_kinds.h"
#include "store/frame_record.h"

namespace lectern::store {

// Offsets. A real takes 6 bytes, a word 2, a string of N characters N + 1.

namespace ctr_offset {
inline constexpr size_t kOperand = 0;
inline constexpr size_t kCounterIndex = 6;
inline constexpr size_t kOperator = 7;
inline constexpr size_t kNextOp = 8;
}  // namespace ctr_offset

namespace xit_offset {
inline constexpr size_t kLow = 0;
inline constexpr size_t kHigh = 6;
inline constexpr size_t kNextExit = 12;
inline constexpr size_t kTargetFrame = 14;
}  // namespace xit_offset

inline constexpr size_t kInpLabelMaxChars = 8;
namespace inp_offset {
inline constexpr size_t kLabel = 0;
inline constexpr size_t kColumn = 9;
inline constexpr size_t kRow = 10;
inline constexpr size_t kColumnStep = 11;
inline constexpr size_t kColumnHeight = 12;
inline constexpr size_t kRowGap = 13;
inline constexpr size_t kFirstItem = 14;
inline constexpr size_t kLastItem = 16;
inline constexpr size_t kShowNumbers = 18;
inline constexpr size_t kFieldMode = 19;
inline constexpr size_t kItemWidth = 20;
inline constexpr size_t kEditMode = 21;
inline constexpr size_t kEndKeyCode = 22;
inline constexpr size_t kEndKeyChar = 23;
inline constexpr size_t kFirstData = 24;
inline constexpr size_t kNextField = 26;
}  // namespace inp_offset

inline constexpr size_t kPictureNameMaxChars = 8;
namespace pic_offset {
inline constexpr size_t kName = 0;
inline constexpr size_t kX = 9;
inline constexpr size_t kY = 11;
inline constexpr size_t kMode = 13;
inline constexpr size_t kRepeatCount = 14;
inline constexpr size_t kStepX = 16;
inline constexpr size_t kStepY = 18;
inline constexpr size_t kDelay = 20;
inline constexpr size_t kSpareLink = 21;
inline constexpr size_t kNextPicture = 23;
}  // namespace pic_offset

namespace piw_offset {
inline constexpr size_t kLeft = 0;
inline constexpr size_t kTop = 2;
inline constexpr size_t kRight = 4;
inline constexpr size_t kBottom = 6;
inline constexpr size_t kKind = 8;
inline constexpr size_t kFirstPicture = 9;
inline constexpr size_t kNextWindow = 11;
}  // namespace piw_offset

namespace txw_offset {
inline constexpr size_t kLeft = 0;
inline constexpr size_t kTop = 2;
inline constexpr size_t kRight = 4;
inline constexpr size_t kBottom = 6;
inline constexpr size_t kWindowKind = 8;
inline constexpr size_t kInk = 9;
inline constexpr size_t kPaper = 10;
inline constexpr size_t kFontByte = 11;
inline constexpr size_t kFirstText = 12;
inline constexpr size_t kNextWindow = 14;
}  // namespace txw_offset

namespace xky_offset {
inline constexpr size_t kCode = 0;
inline constexpr size_t kChar = 1;
inline constexpr size_t kNextKey = 2;
inline constexpr size_t kTargetFrame = 4;
}  // namespace xky_offset

inline constexpr size_t kTextMaxChars = 255;
namespace txt_offset {
inline constexpr size_t kText = 0;
inline constexpr size_t kNextText = 256;
}  // namespace txt_offset

inline constexpr size_t kDatItemsBytes = 255;
namespace dat_offset {
inline constexpr size_t kItems = 0;
inline constexpr size_t kNextData = kItems + kDatItemsBytes;
}  // namespace dat_offset

// The two default markers an exit key's character may hold in place of a key's character.
inline constexpr uint8_t kNoKeyDefault = 128;
inline constexpr uint8_t kAnyKeyDefault = 129;

// The player's accessors; each takes a whole record of its kind (usually the kind's
// current-record buffer). They read the bytes in place and allocate nothing.

namespace ctr {
double Operand(std::span<const uint8_t> ctr);
uint8_t CounterIndex(std::span<const uint8_t> ctr);
uint8_t Operator(std::span<const uint8_t> ctr);
int16_t NextOp(std::span<const uint8_t> ctr);
}  // namespace ctr

namespace xit {
double Low(std::span<const uint8_t> xit);
double High(std::span<const uint8_t> xit);
int16_t NextExit(std::span<const uint8_t> xit);
int16_t TargetFrame(std::span<const uint8_t> xit);
}  // namespace xit

namespace xky {
uint8_t Code(std::span<const uint8_t> xky);
uint8_t Char(std::span<const uint8_t> xky);  // kNoKeyDefault, kAnyKeyDefault, or a key's
int16_t NextKey(std::span<const uint8_t> xky);
int16_t TargetFrame(std::span<const uint8_t> xky);
}  // namespace xky

namespace piw {
int16_t Left(std::span<const uint8_t> piw);
int16_t Top(std::span<const uint8_t> piw);
int16_t Right(std::span<const uint8_t> piw);
int16_t Bottom(std::span<const uint8_t> piw);
uint8_t Kind(std::span<const uint8_t> piw);
int16_t FirstPicture(std::span<const uint8_t> piw);
}  // namespace piw

namespace pic {
// The characters of the name that the length byte counts (at most 8, however long the byte
// says), in place.
std::string_view Name(std::span<const uint8_t> pic);
int16_t X(std::span<const uint8_t> pic);
int16_t Y(std::span<const uint8_t> pic);
uint8_t Mode(std::span<const uint8_t> pic);
void SetMode(std::span<uint8_t> pic, uint8_t mode);
int16_t RepeatCount(std::span<const uint8_t> pic);
int16_t StepX(std::span<const uint8_t> pic);
int16_t StepY(std::span<const uint8_t> pic);
uint8_t Delay(std::span<const uint8_t> pic);
int16_t NextPicture(std::span<const uint8_t> pic);
}  // namespace pic

namespace txw {
int16_t Left(std::span<const uint8_t> txw);
int16_t Top(std::span<const uint8_t> txw);
int16_t Right(std::span<const uint8_t> txw);
int16_t Bottom(std::span<const uint8_t> txw);
uint8_t WindowKind(std::span<const uint8_t> txw);
uint8_t Ink(std::span<const uint8_t> txw);
uint8_t Paper(std::span<const uint8_t> txw);
uint8_t FontByte(std::span<const uint8_t> txw);
int16_t FirstText(std::span<const uint8_t> txw);
int16_t NextWindow(std::span<const uint8_t> txw);
}  // namespace txw

namespace inp {
uint8_t Column(std::span<const uint8_t> inp);
uint8_t Row(std::span<const uint8_t> inp);
uint8_t ColumnStep(std::span<const uint8_t> inp);
uint8_t ColumnHeight(std::span<const uint8_t> inp);
uint8_t RowGap(std::span<const uint8_t> inp);
int16_t FirstItem(std::span<const uint8_t> inp);  // below 1: names counter -FirstItem
int16_t LastItem(std::span<const uint8_t> inp);   // below 1: names counter -LastItem
uint8_t ShowNumbers(std::span<const uint8_t> inp);
uint8_t FieldMode(std::span<const uint8_t> inp);
uint8_t ItemWidth(std::span<const uint8_t> inp);
uint8_t EditMode(std::span<const uint8_t> inp);
uint8_t EndKeyCode(std::span<const uint8_t> inp);
uint8_t EndKeyChar(std::span<const uint8_t> inp);
int16_t FirstData(std::span<const uint8_t> inp);
void SetFirstData(std::span<uint8_t> inp, int16_t record);
int16_t NextField(std::span<const uint8_t> inp);
}  // namespace inp

namespace dat {
// The 255 bytes of item slots, in place.
std::span<const uint8_t> Items(std::span<const uint8_t> dat);
std::span<uint8_t> Items(std::span<uint8_t> dat);
int16_t NextData(std::span<const uint8_t> dat);
void SetNextData(std::span<uint8_t> dat, int16_t record);
}  // namespace dat

namespace txt {
// The characters the length byte counts, in place (a length above 255 cannot be written).
std::span<const uint8_t> Text(std::span<const uint8_t> txt);
int16_t NextText(std::span<const uint8_t> txt);
}  // namespace txt

// The link word of a free record: it belongs to no chain and may be taken for a new one.
inline constexpr int16_t kFreeLink = -2;

// Links between records. A link is a 16-bit record number at an offset, naming a record of a
// kind; kind None stands for a field the record does not have.
struct RecordLink {
  FileKind kind = FileKind::None;
  size_t offset = 0;
};

// The word that leads from a record of the kind to the next of its chain (a record of the same
// kind); kind None for MOM, whose records stand alone.
RecordLink NextLink(FileKind kind);
// The word of a TXW, PIW or INP record that names the first record of the chain it owns (TXT,
// PIC, DAT); kind None for every other kind.
RecordLink ChildLink(FileKind kind);
// The six words of a MOM record that name the first record of each of the frame's elements, in
// record order: exits, counter operations, text windows, picture window, input fields, exit keys.
inline constexpr std::array<RecordLink, 6> kFrameLinks = {{
    {FileKind::XIT, mom_offset::kXitIndex},
    {FileKind::CTR, mom_offset::kCtrIndex},
    {FileKind::TXW, mom_offset::kTxwIndex},
    {FileKind::PIW, mom_offset::kPiwIndex},
    {FileKind::INP, mom_offset::kInpIndex},
    {FileKind::XKY, mom_offset::kXkyIndex},
}};

// The record number a link holds; -1 for a link of kind None.
int16_t ReadLink(std::span<const uint8_t> record, RecordLink link);
// Does nothing for a link of kind None.
void WriteLink(std::span<uint8_t> record, RecordLink link, int16_t value);

// Fields.

struct CtrFields {
  static constexpr FileKind kKind = FileKind::CTR;
  double Operand = 0;
  uint8_t CounterIndex = 0;
  uint8_t Operator = 0;
  int16_t NextOp = -1;
  std::array<uint8_t, 10> raw{};
  friend bool operator==(const CtrFields&, const CtrFields&) = default;
};

struct XitFields {
  static constexpr FileKind kKind = FileKind::XIT;
  double Low = 0;
  double High = 0;
  int16_t NextExit = -1;
  int16_t TargetFrame = 0;
  std::array<uint8_t, 16> raw{};
  friend bool operator==(const XitFields&, const XitFields&) = default;
};

struct InpFields {
  static constexpr FileKind kKind = FileKind::INP;
  std::string Label{};
  uint8_t Column = 1;
  uint8_t Row = 1;
  uint8_t ColumnStep = 0;
  uint8_t ColumnHeight = 1;
  uint8_t RowGap = 0;
  int16_t FirstItem = 1;
  int16_t LastItem = 1;
  uint8_t ShowNumbers = 0;
  uint8_t FieldMode = 0;
  uint8_t ItemWidth = 10;
  uint8_t EditMode = 0;
  uint8_t EndKeyCode = 0;
  uint8_t EndKeyChar = 0;
  int16_t FirstData = -1;
  int16_t NextField = -1;
  std::array<uint8_t, 28> raw{};
  friend bool operator==(const InpFields&, const InpFields&) = default;
};

struct PicFields {
  static constexpr FileKind kKind = FileKind::PIC;
  std::string Name{};
  int16_t X = 0;
  int16_t Y = 0;
  uint8_t Mode = 0;  // 0 copy, 1 XOR, 2 OR, 3 AND, 4 NOT, 5 transparent
  int16_t RepeatCount = 0;
  int16_t StepX = 0;
  int16_t StepY = 0;
  uint8_t Delay = 0;  // steps of 10 ms
  int16_t SpareLink = -1;
  int16_t NextPicture = -1;
  std::array<uint8_t, 25> raw{};
  friend bool operator==(const PicFields&, const PicFields&) = default;
};

struct PiwFields {
  static constexpr FileKind kKind = FileKind::PIW;
  int16_t Left = 0;
  int16_t Top = 0;
  int16_t Right = 0;
  int16_t Bottom = 0;
  uint8_t Kind = 0;
  int16_t FirstPicture = -1;
  int16_t NextWindow = -1;
  std::array<uint8_t, 13> raw{};
  friend bool operator==(const PiwFields&, const PiwFields&) = default;
};

struct TxwFields {
  static constexpr FileKind kKind = FileKind::TXW;
  int16_t Left = 1;
  int16_t Top = 1;
  int16_t Right = 80;
  int16_t Bottom = 25;
  uint8_t WindowKind = 0;
  uint8_t Ink = 15;
  uint8_t Paper = 0;
  uint8_t FontByte = 0;
  int16_t FirstText = -1;
  int16_t NextWindow = -1;
  std::array<uint8_t, 16> raw{};
  friend bool operator==(const TxwFields&, const TxwFields&) = default;
};

struct XkyFields {
  static constexpr FileKind kKind = FileKind::XKY;
  uint8_t Code = 0;
  uint8_t Char = 0;  // or kNoKeyDefault, kAnyKeyDefault
  int16_t NextKey = -1;
  int16_t TargetFrame = 0;
  std::array<uint8_t, 6> raw{};
  friend bool operator==(const XkyFields&, const XkyFields&) = default;
};

struct TxtFields {
  static constexpr FileKind kKind = FileKind::TXT;
  std::string Text{};  // at most kTextMaxChars characters; character 10 ends a line
  int16_t NextText = -1;
  std::array<uint8_t, 258> raw{};
  friend bool operator==(const TxtFields&, const TxtFields&) = default;
};

// 255 spaces: the items of a newly made data record.
std::array<uint8_t, kDatItemsBytes> BlankDatItems();

struct DatFields {
  static constexpr FileKind kKind = FileKind::DAT;
  std::array<uint8_t, kDatItemsBytes> Items = BlankDatItems();  // every byte is a field
  int16_t NextData = -1;
  friend bool operator==(const DatFields&, const DatFields&) = default;
};

// The bytes of one record; the size is the kind's record size.
std::vector<uint8_t> BuildRecord(const CtrFields& fields);
std::vector<uint8_t> BuildRecord(const XitFields& fields);
std::vector<uint8_t> BuildRecord(const InpFields& fields);
std::vector<uint8_t> BuildRecord(const PicFields& fields);
std::vector<uint8_t> BuildRecord(const PiwFields& fields);
std::vector<uint8_t> BuildRecord(const TxwFields& fields);
std::vector<uint8_t> BuildRecord(const XkyFields& fields);
std::vector<uint8_t> BuildRecord(const TxtFields& fields);
std::vector<uint8_t> BuildRecord(const DatFields& fields);

// The fields of one record of the kind's size, with `raw` holding all of its bytes.
CtrFields ParseCtrRecord(std::span<const uint8_t> bytes);
XitFields ParseXitRecord(std::span<const uint8_t> bytes);
InpFields ParseInpRecord(std::span<const uint8_t> bytes);
PicFields ParsePicRecord(std::span<const uint8_t> bytes);
PiwFields ParsePiwRecord(std::span<const uint8_t> bytes);
TxwFields ParseTxwRecord(std::span<const uint8_t> bytes);
XkyFields ParseXkyRecord(std::span<const uint8_t> bytes);
TxtFields ParseTxtRecord(std::span<const uint8_t> bytes);
DatFields ParseDatRecord(std::span<const uint8_t> bytes);

}  // namespace lectern::store
