/*
 * Gives named access to the fields of a MOM record held as plain bytes, and converts whole records
 * to and from MomFields. The accessors keep no state: they work on whatever buffer they are
 * handed, such as the store's current record, so a change made through a setter is seen by the
 * next read of that buffer.
 */
#include "store/frame_record.h"

#include <cassert>

#include "store/field_round_trip.h"
#include "store/record_bytes.h"

namespace lectern::store {

std::string Name(std::span<const uint8_t> mom) {
  return ReadString(mom, mom_offset::kName, kFrameNameMaxChars);
}

// Unlike Name, this makes no copy: the view looks into the record's bytes, so use it before the
// buffer receives another record.
std::string_view NameView(std::span<const uint8_t> mom) {
  return ReadStringView(mom, mom_offset::kName, kFrameNameMaxChars);
}

uint8_t ClearScreen(std::span<const uint8_t> mom) {
  // Indexing a span is unchecked, so the caller must pass a whole record.
  assert(mom.size() >= kMomRecordBytes);
  return mom[mom_offset::kClearScreen];
}

uint8_t ScreenMode(std::span<const uint8_t> mom) {
  assert(mom.size() >= kMomRecordBytes);
  return mom[mom_offset::kScreenMode];
}

uint8_t BackColor(std::span<const uint8_t> mom) {
  assert(mom.size() >= kMomRecordBytes);
  return mom[mom_offset::kBackColor];
}

int16_t XitIndex(std::span<const uint8_t> mom) {
  return ReadInt16(mom, mom_offset::kXitIndex);
}
int16_t CtrIndex(std::span<const uint8_t> mom) {
  return ReadInt16(mom, mom_offset::kCtrIndex);
}
int16_t TxwIndex(std::span<const uint8_t> mom) {
  return ReadInt16(mom, mom_offset::kTxwIndex);
}
int16_t PiwIndex(std::span<const uint8_t> mom) {
  return ReadInt16(mom, mom_offset::kPiwIndex);
}
int16_t InpIndex(std::span<const uint8_t> mom) {
  return ReadInt16(mom, mom_offset::kInpIndex);
}
int16_t XkyIndex(std::span<const uint8_t> mom) {
  return ReadInt16(mom, mom_offset::kXkyIndex);
}

// Changes this index in place and leaves the rest of the record alone, which lets
// ResolveVariantFrame lend a variant its base frame's windows.
void SetTxwIndex(std::span<uint8_t> mom, int16_t value) {
  WriteInt16(mom, mom_offset::kTxwIndex, value);
}

void SetPiwIndex(std::span<uint8_t> mom, int16_t value) {
  WriteInt16(mom, mom_offset::kPiwIndex, value);
}

void SetInpIndex(std::span<uint8_t> mom, int16_t value) {
  WriteInt16(mom, mom_offset::kInpIndex, value);
}

std::vector<uint8_t> BuildRecord(const MomFields& f) {
  // Bytes that no field covers come from raw and pass through unchanged.
  std::vector<uint8_t> b = StartFrom(f.raw);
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
  // The fields are read straight from the given bytes, before any padding, so a whole record is
  // needed here even though RawFor would accept a shorter one. Designated initializers must follow
  // the order in which MomFields declares its members.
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
          .raw = RawFor<MomFields>(b)};
}

}  // namespace lectern::store
