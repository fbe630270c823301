#include "store/frame_record.h"

#include <cassert>

#include "store/record_bytes.h"

namespace lectern::store {

std::string Name(std::span<const uint8_t> mom) {
  return ReadString(mom, mom_offset::kName, kFrameNameMaxChars);
}

uint8_t ClearScreen(std::span<const uint8_t> mom) {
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

void SetTxwIndex(std::span<uint8_t> mom, int16_t value) {
  WriteInt16(mom, mom_offset::kTxwIndex, value);
}

void SetPiwIndex(std::span<uint8_t> mom, int16_t value) {
  WriteInt16(mom, mom_offset::kPiwIndex, value);
}

void SetInpIndex(std::span<uint8_t> mom, int16_t value) {
  WriteInt16(mom, mom_offset::kInpIndex, value);
}

}  // namespace lectern::store
