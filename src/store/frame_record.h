// The 28-byte MOM record: one frame, its name, how the screen is prepared and the first record of
// each of its elements in the other files (-1, or any negative number, for none). The offsets
// below are the only statement of the layout: the player's accessors and the tools' MomFields
// both stand on them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_kinds.h"

namespace lectern::store {

inline constexpr size_t kMomRecordBytes = 28;
inline constexpr size_t kFrameNameMaxChars = 12;

namespace mom_offset {
inline constexpr size_t kName = 0;
inline constexpr size_t kClearScreen = 13;
inline constexpr size_t kScreenMode = 14;
inline constexpr size_t kBackColor = 15;
inline constexpr size_t kXitIndex = 16;
inline constexpr size_t kCtrIndex = 18;
inline constexpr size_t kTxwIndex = 20;
inline constexpr size_t kPiwIndex = 22;
inline constexpr size_t kInpIndex = 24;
inline constexpr size_t kXkyIndex = 26;
}  // namespace mom_offset

// Each takes a whole MOM record (usually the MOM current-record buffer).
std::string Name(std::span<const uint8_t> mom);
// The name seen in the record's bytes, for a pass that only compares or shows it.
std::string_view NameView(std::span<const uint8_t> mom);
uint8_t ClearScreen(std::span<const uint8_t> mom);
uint8_t ScreenMode(std::span<const uint8_t> mom);  // 0xFF: keep the mode
uint8_t BackColor(std::span<const uint8_t> mom);   // 0xFF: keep the colour
int16_t XitIndex(std::span<const uint8_t> mom);
int16_t CtrIndex(std::span<const uint8_t> mom);
int16_t TxwIndex(std::span<const uint8_t> mom);
int16_t PiwIndex(std::span<const uint8_t> mom);
int16_t InpIndex(std::span<const uint8_t> mom);
int16_t XkyIndex(std::span<const uint8_t> mom);

// The three fields a variant frame takes from its base frame.
void SetTxwIndex(std::span<uint8_t> mom, int16_t value);
void SetPiwIndex(std::span<uint8_t> mom, int16_t value);
void SetInpIndex(std::span<uint8_t> mom, int16_t value);

// The fields of a frame for the tools and the test kit. `raw` holds the record's bytes underneath
// the fields, as for every XxxFields of record_layouts.h.
struct MomFields {
  static constexpr FileKind kKind = FileKind::MOM;
  std::string Name{};
  uint8_t ClearScreen = 0;
  uint8_t ScreenMode = 0xFF;  // keep the mode
  uint8_t BackColor = 0xFF;   // keep the colour
  int16_t XitIndex = -1;
  int16_t CtrIndex = -1;
  int16_t TxwIndex = -1;
  int16_t PiwIndex = -1;
  int16_t InpIndex = -1;
  int16_t XkyIndex = -1;
  std::array<uint8_t, kMomRecordBytes> raw{};
  friend bool operator==(const MomFields&, const MomFields&) = default;
};

std::vector<uint8_t> BuildRecord(const MomFields& fields);
MomFields ParseMomRecord(std::span<const uint8_t> bytes);

}  // namespace lectern::store
