#include "store/record_writer.h"

#include <algorithm>
#include <fstream>

#include "platform/errors.h"
#include "store/frame_record.h"
#include "store/record_bytes.h"

namespace lectern::store {
namespace {

template <size_t N>
std::vector<uint8_t> Start(const std::array<uint8_t, N>& raw) {
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

template <size_t N>
std::array<uint8_t, N> RawOf(std::span<const uint8_t> bytes) {
  std::array<uint8_t, N> raw{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), raw.begin());
  return raw;
}

// String and real fields are written only when they change what the bytes already say, so that
// leftovers, an over-long length byte or an unusual encoding of zero survive a round trip.
void PutString(std::span<uint8_t> bytes, size_t offset, size_t max_chars, const std::string& text) {
  if (ReadString(bytes, offset, max_chars) != text) WriteString(bytes, offset, max_chars, text);
}

void PutReal(std::span<uint8_t> bytes, size_t offset, double value) {
  if (ReadReal(bytes, offset) != value) WriteReal(bytes, offset, value);
}

}  // namespace

std::array<uint8_t, kDatItemsBytes> BlankDatItems() {
  std::array<uint8_t, kDatItemsBytes> items;
  items.fill(' ');
  return items;
}

// MOM

std::vector<uint8_t> BuildRecord(const MomFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  PutString(b, mom_offset::kName, kFrameNameMaxChars, f.Name);
  b[mom_offset::kClearScreen] = f.ClearScreen;
  b[mom_offset::kScreenMode] = f.ScreenMode;
  b[mom_offset::kBackColor] = f.BackColor;
  WriteInt16(b, mom_offset::kXitIndex, f.XitIndex);
  WriteInt16(b, mom_offset::kCtrIndex, f.CtrIndex);
  WriteInt16(b, mom_offset::kTxwIndex, f.TxwIndex);
  WriteInt16(b, mom_offset::kPiwIndex, f.PiwIndex);
  WriteInt16(b, mom_offset::kInpIndex, f.InpIndex);
  WriteInt16(b, mom_offset::kXkyIndex, f.XkyIndex);
  return b;
}

MomFields ParseMomRecord(std::span<const uint8_t> b) {
  return {.Name = Name(b),
          .ClearScreen = ClearScreen(b),
          .ScreenMode = ScreenMode(b),
          .BackColor = BackColor(b),
          .XitIndex = XitIndex(b),
          .CtrIndex = CtrIndex(b),
          .TxwIndex = TxwIndex(b),
          .PiwIndex = PiwIndex(b),
          .InpIndex = InpIndex(b),
          .XkyIndex = XkyIndex(b),
          .raw = RawOf<28>(b)};
}

// CTR: Operand real at 0, CounterIndex 6, Operator 7, NextOp 8.

std::vector<uint8_t> BuildRecord(const CtrFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  PutReal(b, 0, f.Operand);
  b[6] = f.CounterIndex;
  b[7] = f.Operator;
  WriteInt16(b, 8, f.NextOp);
  return b;
}

CtrFields ParseCtrRecord(std::span<const uint8_t> b) {
  return {.Operand = ReadReal(b, 0),
          .CounterIndex = b[6],
          .Operator = b[7],
          .NextOp = ReadInt16(b, 8),
          .raw = RawOf<10>(b)};
}

// XIT: Low real at 0, High real at 6, NextExit 12, TargetFrame 14.

std::vector<uint8_t> BuildRecord(const XitFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  PutReal(b, 0, f.Low);
  PutReal(b, 6, f.High);
  WriteInt16(b, 12, f.NextExit);
  WriteInt16(b, 14, f.TargetFrame);
  return b;
}

XitFields ParseXitRecord(std::span<const uint8_t> b) {
  return {.Low = ReadReal(b, 0),
          .High = ReadReal(b, 6),
          .NextExit = ReadInt16(b, 12),
          .TargetFrame = ReadInt16(b, 14),
          .raw = RawOf<16>(b)};
}

// INP: Label string of 8 at 0, then bytes and words from 9 up to NextField at 26.

std::vector<uint8_t> BuildRecord(const InpFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  PutString(b, 0, 8, f.Label);
  b[9] = f.Column;
  b[10] = f.Row;
  b[11] = f.ColumnStep;
  b[12] = f.ColumnHeight;
  b[13] = f.RowGap;
  WriteInt16(b, 14, f.FirstItem);
  WriteInt16(b, 16, f.LastItem);
  b[18] = f.ShowNumbers;
  b[19] = f.FieldMode;
  b[20] = f.ItemWidth;
  b[21] = f.EditMode;
  b[22] = f.EndKeyCode;
  b[23] = f.EndKeyChar;
  WriteInt16(b, 24, f.FirstData);
  WriteInt16(b, 26, f.NextField);
  return b;
}

InpFields ParseInpRecord(std::span<const uint8_t> b) {
  return {.Label = ReadString(b, 0, 8),
          .Column = b[9],
          .Row = b[10],
          .ColumnStep = b[11],
          .ColumnHeight = b[12],
          .RowGap = b[13],
          .FirstItem = ReadInt16(b, 14),
          .LastItem = ReadInt16(b, 16),
          .ShowNumbers = b[18],
          .FieldMode = b[19],
          .ItemWidth = b[20],
          .EditMode = b[21],
          .EndKeyCode = b[22],
          .EndKeyChar = b[23],
          .FirstData = ReadInt16(b, 24),
          .NextField = ReadInt16(b, 26),
          .raw = RawOf<28>(b)};
}

// PIC: name string of 8 at 0, x 9, y 11, mode 13, repeat count 14, step x 16, step y 18, delay
// 20, spare link 21, next picture 23.

std::vector<uint8_t> BuildRecord(const PicFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  PutString(b, 0, 8, f.Name);
  WriteInt16(b, 9, f.X);
  WriteInt16(b, 11, f.Y);
  b[13] = f.Mode;
  WriteInt16(b, 14, f.RepeatCount);
  WriteInt16(b, 16, f.StepX);
  WriteInt16(b, 18, f.StepY);
  b[20] = f.Delay;
  WriteInt16(b, 21, f.SpareLink);
  WriteInt16(b, 23, f.NextPicture);
  return b;
}

PicFields ParsePicRecord(std::span<const uint8_t> b) {
  return {.Name = ReadString(b, 0, 8),
          .X = ReadInt16(b, 9),
          .Y = ReadInt16(b, 11),
          .Mode = b[13],
          .RepeatCount = ReadInt16(b, 14),
          .StepX = ReadInt16(b, 16),
          .StepY = ReadInt16(b, 18),
          .Delay = b[20],
          .SpareLink = ReadInt16(b, 21),
          .NextPicture = ReadInt16(b, 23),
          .raw = RawOf<25>(b)};
}

// PIW: left, top, right, bottom words, kind 8, first picture 9, next window 11.

std::vector<uint8_t> BuildRecord(const PiwFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  WriteInt16(b, 0, f.Left);
  WriteInt16(b, 2, f.Top);
  WriteInt16(b, 4, f.Right);
  WriteInt16(b, 6, f.Bottom);
  b[8] = f.Kind;
  WriteInt16(b, 9, f.FirstPicture);
  WriteInt16(b, 11, f.NextWindow);
  return b;
}

PiwFields ParsePiwRecord(std::span<const uint8_t> b) {
  return {.Left = ReadInt16(b, 0),
          .Top = ReadInt16(b, 2),
          .Right = ReadInt16(b, 4),
          .Bottom = ReadInt16(b, 6),
          .Kind = b[8],
          .FirstPicture = ReadInt16(b, 9),
          .NextWindow = ReadInt16(b, 11),
          .raw = RawOf<13>(b)};
}

// TXW: Left, Top, Right, Bottom words, WindowKind 8, Ink 9, Paper 10, FontByte 11, FirstText 12,
// NextWindow 14.

std::vector<uint8_t> BuildRecord(const TxwFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  WriteInt16(b, 0, f.Left);
  WriteInt16(b, 2, f.Top);
  WriteInt16(b, 4, f.Right);
  WriteInt16(b, 6, f.Bottom);
  b[8] = f.WindowKind;
  b[9] = f.Ink;
  b[10] = f.Paper;
  b[11] = f.FontByte;
  WriteInt16(b, 12, f.FirstText);
  WriteInt16(b, 14, f.NextWindow);
  return b;
}

TxwFields ParseTxwRecord(std::span<const uint8_t> b) {
  return {.Left = ReadInt16(b, 0),
          .Top = ReadInt16(b, 2),
          .Right = ReadInt16(b, 4),
          .Bottom = ReadInt16(b, 6),
          .WindowKind = b[8],
          .Ink = b[9],
          .Paper = b[10],
          .FontByte = b[11],
          .FirstText = ReadInt16(b, 12),
          .NextWindow = ReadInt16(b, 14),
          .raw = RawOf<16>(b)};
}

// XKY: Code 0, Char 1, NextKey 2, TargetFrame 4.

std::vector<uint8_t> BuildRecord(const XkyFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  b[0] = f.Code;
  b[1] = f.Char;
  WriteInt16(b, 2, f.NextKey);
  WriteInt16(b, 4, f.TargetFrame);
  return b;
}

XkyFields ParseXkyRecord(std::span<const uint8_t> b) {
  return {.Code = b[0],
          .Char = b[1],
          .NextKey = ReadInt16(b, 2),
          .TargetFrame = ReadInt16(b, 4),
          .raw = RawOf<6>(b)};
}

// TXT: Text string of 255 at 0, NextText 256.

std::vector<uint8_t> BuildRecord(const TxtFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  PutString(b, 0, 255, f.Text);
  WriteInt16(b, 256, f.NextText);
  return b;
}

TxtFields ParseTxtRecord(std::span<const uint8_t> b) {
  return {.Text = ReadString(b, 0, 255), .NextText = ReadInt16(b, 256), .raw = RawOf<258>(b)};
}

// DAT: Items 0 to 254, NextData 255.

std::vector<uint8_t> BuildRecord(const DatFields& f) {
  std::vector<uint8_t> b(f.Items.begin(), f.Items.end());
  b.resize(257);
  WriteInt16(b, 255, f.NextData);
  return b;
}

DatFields ParseDatRecord(std::span<const uint8_t> b) {
  return {.Items = RawOf<kDatItemsBytes>(b), .NextData = ReadInt16(b, 255)};
}

// DEFAULTS: flags and frame name place at 0 to 4, five 4-byte global keys from 5, StartFrame 25,
// ProgramName string of 8 at 27, one unused byte.

std::vector<uint8_t> BuildDefaults(const DefaultsFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  b[0] = f.ShowFrameNameFlag;
  b[1] = f.FlushKeys;
  b[2] = f.FrameNameColumn;
  b[3] = f.FrameNameRow;
  b[4] = f.StartScreenMode;
  for (size_t i = 0; i < f.GlobalKeys.size(); ++i) {
    const size_t at = 5 + 4 * i;
    b[at] = f.GlobalKeys[i].Code;
    b[at + 1] = f.GlobalKeys[i].Char;
    WriteInt16(b, at + 2, f.GlobalKeys[i].TargetFrame);
  }
  WriteInt16(b, 25, f.StartFrame);
  PutString(b, 27, 8, f.ProgramName);
  return b;
}

DefaultsFields ParseDefaults(std::span<const uint8_t> bytes) {
  // A short file reads as if padded with zeros; the bytes it does have stay in `raw`.
  const std::array<uint8_t, 37> b = RawOf<37>(bytes);
  DefaultsFields f;
  f.ShowFrameNameFlag = b[0];
  f.FlushKeys = b[1];
  f.FrameNameColumn = b[2];
  f.FrameNameRow = b[3];
  f.StartScreenMode = b[4];
  for (size_t i = 0; i < f.GlobalKeys.size(); ++i) {
    const size_t at = 5 + 4 * i;
    f.GlobalKeys[i] = {.Code = b[at], .Char = b[at + 1], .TargetFrame = ReadInt16(b, at + 2)};
  }
  f.StartFrame = ReadInt16(b, 25);
  f.ProgramName = ReadString(b, 27, 8);
  f.raw = b;
  return f;
}

// FONTS: FontName string of 12 at 0, Height 13, 257 GlyphStart words from 14, GlyphBitmap from
// 528.

FontFields FontWithGlyphs(std::string font_name, uint8_t height, const std::vector<Glyph>& glyphs) {
  std::array<const std::vector<uint8_t>*, 256> columns{};
  for (const Glyph& glyph : glyphs) columns[glyph.code] = &glyph.columns;  // a later one wins
  FontFields font{.FontName = std::move(font_name), .Height = height};
  size_t next = 0;
  for (size_t code = 0; code < 256; ++code) {
    font.GlyphStart[code] = static_cast<uint16_t>(next);
    if (columns[code] == nullptr) continue;
    if (next + columns[code]->size() > kGlyphBitmapBytes) {
      throw platform::FatalError("", "font glyphs need more than 1801 columns");
    }
    std::copy(columns[code]->begin(), columns[code]->end(), font.GlyphBitmap.begin() + next);
    next += columns[code]->size();
  }
  font.GlyphStart[256] = static_cast<uint16_t>(next);
  return font;
}

std::vector<uint8_t> BuildFontRecord(const FontFields& f) {
  std::vector<uint8_t> b = Start(f.raw);
  PutString(b, 0, 12, f.FontName);
  b[13] = f.Height;
  for (size_t i = 0; i < f.GlyphStart.size(); ++i) WriteUint16(b, 14 + 2 * i, f.GlyphStart[i]);
  std::copy(f.GlyphBitmap.begin(), f.GlyphBitmap.end(), b.begin() + 528);
  return b;
}

FontFields ParseFontRecord(std::span<const uint8_t> bytes) {
  FontFields f;
  f.raw = RawOf<kFontRecordBytes>(bytes);
  f.FontName = ReadString(f.raw, 0, 12);
  f.Height = f.raw[13];
  for (size_t i = 0; i < f.GlyphStart.size(); ++i) f.GlyphStart[i] = ReadUint16(f.raw, 14 + 2 * i);
  std::copy_n(f.raw.begin() + 528, kGlyphBitmapBytes, f.GlyphBitmap.begin());
  return f;
}

// Pictures

size_t BitmapRowBytes(uint16_t width_px, int bits_per_pixel) {
  const size_t pixels_per_byte = static_cast<size_t>(8 / bits_per_pixel);
  return (width_px + pixels_per_byte - 1) / pixels_per_byte;
}

std::vector<uint8_t> PictureBitmap(uint16_t width_px, uint16_t height_px,
                                   std::span<const uint8_t> rows) {
  std::vector<uint8_t> bitmap(4);
  WriteUint16(bitmap, 0, static_cast<uint16_t>(width_px - 1));
  WriteUint16(bitmap, 2, static_cast<uint16_t>(height_px - 1));
  bitmap.insert(bitmap.end(), rows.begin(), rows.end());
  return bitmap;
}

std::vector<uint8_t> PackImage(std::span<const uint8_t> bitmap) {
  constexpr size_t kMaxLiteral = 128;
  constexpr size_t kMaxRun = 129;
  std::vector<uint8_t> packed;
  std::vector<uint8_t> literal;
  const auto flush_literal = [&] {
    if (literal.empty()) return;
    packed.push_back(static_cast<uint8_t>(literal.size() - 1));
    packed.insert(packed.end(), literal.begin(), literal.end());
    literal.clear();
  };
  size_t i = 0;
  while (i < bitmap.size()) {
    size_t run = 1;
    while (i + run < bitmap.size() && bitmap[i + run] == bitmap[i]) ++run;
    if (run < 3) {
      // Runs of one or two bytes cost no more inside a literal packet than as a run of their own.
      literal.push_back(bitmap[i++]);
      if (literal.size() == kMaxLiteral) flush_literal();
      continue;
    }
    flush_literal();
    // What a run packet leaves over (one or two bytes) goes round again, into a literal.
    while (run >= 3) {
      const size_t chunk = std::min(run, kMaxRun);
      // 0x80 repeats 129 times, 0x81 to 0xFF repeat 257 - b times.
      packed.push_back(chunk == kMaxRun ? uint8_t{0x80} : static_cast<uint8_t>(257 - chunk));
      packed.push_back(bitmap[i]);
      i += chunk;
      run -= chunk;
    }
  }
  flush_literal();
  return packed;
}

std::vector<uint8_t> BuildLibrary(std::span<const IlbEntryFields> entries) {
  std::vector<uint8_t> library;
  for (const IlbEntryFields& entry : entries) {
    if (entry.Packed.size() > 0xFFFF) {
      throw platform::FatalError("", "library entry " + entry.Name + " is longer than 65535 bytes");
    }
    std::vector<uint8_t> head = Start(entry.raw_name);
    PutString(head, 0, 8, entry.Name);
    head.resize(11);
    WriteUint16(head, 9, static_cast<uint16_t>(entry.Packed.size()));
    library.insert(library.end(), head.begin(), head.end());
    library.insert(library.end(), entry.Packed.begin(), entry.Packed.end());
  }
  return library;
}

// Files

void WriteBytesFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw platform::FatalError(path.string(), "cannot be created");
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw platform::FatalError(path.string(), "write error");
}

void WriteRecordFile(const std::filesystem::path& path,
                     std::span<const std::vector<uint8_t>> records) {
  std::vector<uint8_t> bytes;
  for (const std::vector<uint8_t>& record : records) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  WriteBytesFile(path, bytes);
}

void WriteDefaultsFile(const std::filesystem::path& path, const DefaultsFields& fields) {
  WriteBytesFile(path, BuildDefaults(fields));
}

void WriteFontsFile(const std::filesystem::path& path, std::span<const FontFields> fonts) {
  std::vector<uint8_t> bytes;
  for (const FontFields& font : fonts) {
    const std::vector<uint8_t> record = BuildFontRecord(font);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  WriteBytesFile(path, bytes);
}

void WriteImgFile(const std::filesystem::path& path, std::span<const uint8_t> bitmap) {
  WriteBytesFile(path, PackImage(bitmap));
}

void WriteIlbFile(const std::filesystem::path& path, std::span<const IlbEntryFields> entries) {
  WriteBytesFile(path, BuildLibrary(entries));
}

}  // namespace lectern::store
