/*
 * Translates between the 37-byte record and its fields, in both directions. Parsing copies the
 * bytes into a Settings and takes the fields through its accessors, so the tools see the same
 * values as the player. Building lays the fields over the raw bytes, so the unused last byte keeps
 * its value. The built-in settings are built the same way and then copied into the player's
 * record.
 */
#include "store/defaults_record.h"

#include <algorithm>
#include <cassert>

#include "store/field_round_trip.h"
#include "store/record_bytes.h"

namespace lectern::store {
namespace {

// Entry 0 starts at byte 5 and entry 4 at 5 + 4 * 4 = 21, so the last entry ends just before the
// start frame at 25.
size_t GlobalKeyOffset(size_t entry) {
  return defaults_offset::kGlobalKeys + entry * defaults_offset::kGlobalKeyBytes;
}

GlobalKey ReadGlobalKey(std::span<const uint8_t> b, size_t entry) {
  const size_t at = GlobalKeyOffset(entry);
  return {.Code = b[at], .Char = b[at + 1], .TargetFrame = ReadInt16(b, at + 2)};
}

}  // namespace

GlobalKey Settings::GlobalKeys(int entry) const {
  assert(entry >= 0 && entry < kGlobalKeyCount);
  return ReadGlobalKey(bytes, static_cast<size_t>(entry));
}

int16_t Settings::StartFrame() const {
  return ReadInt16(bytes, defaults_offset::kStartFrame);
}

std::string Settings::ProgramName() const {
  return ReadString(bytes, defaults_offset::kProgramName, kProgramNameMaxChars);
}

DefaultsFields BuiltInDefaults(uint8_t screen_columns) {
  // The empty braces give the five keys GlobalKey's own defaults, character 0x13 and target -1,
  // not zeros.
  return {.StartFrame = 0,
          .StartScreenMode = 0,
          .ProgramName = kBuiltInProgramName,
          .GlobalKeys = {},
          .ShowFrameNameFlag = 0,
          .FlushKeys = 0,
          .FrameNameColumn = screen_columns,
          .FrameNameRow = 1};
}

void SetBuiltInDefaults(Settings& settings, uint8_t screen_columns) {
  // The fields' raw bytes are zero here, so the result depends on nothing the settings held
  // before.
  const std::vector<uint8_t> bytes = BuildDefaults(BuiltInDefaults(screen_columns));
  std::copy_n(bytes.begin(), kDefaultsRecordBytes, settings.bytes.begin());
}

std::vector<uint8_t> BuildDefaults(const DefaultsFields& f) {
  using namespace defaults_offset;
  std::vector<uint8_t> b = StartFrom(f.raw);
  b[kShowFrameNameFlag] = f.ShowFrameNameFlag;
  b[kFlushKeys] = f.FlushKeys;
  b[kFrameNameColumn] = f.FrameNameColumn;
  b[kFrameNameRow] = f.FrameNameRow;
  b[kStartScreenMode] = f.StartScreenMode;
  for (size_t i = 0; i < f.GlobalKeys.size(); ++i) {
    const size_t at = GlobalKeyOffset(i);
    b[at] = f.GlobalKeys[i].Code;
    b[at + 1] = f.GlobalKeys[i].Char;
    WriteInt16(b, at + 2, f.GlobalKeys[i].TargetFrame);
  }
  WriteInt16(b, kStartFrame, f.StartFrame);
  PutString(b, kProgramName, kProgramNameMaxChars, f.ProgramName);
  return b;
}

DefaultsFields ParseDefaults(std::span<const uint8_t> bytes) {
  // A short file reads as if padded with zeros; the bytes it does have stay in `raw`.
  Settings settings{.bytes = RawOf<kDefaultsRecordBytes>(bytes)};
  DefaultsFields f;
  f.ShowFrameNameFlag = settings.ShowFrameNameFlag();
  f.FlushKeys = settings.FlushKeys();
  f.FrameNameColumn = settings.FrameNameColumn();
  f.FrameNameRow = settings.FrameNameRow();
  f.StartScreenMode = settings.StartScreenMode();
  for (int i = 0; i < kGlobalKeyCount; ++i) {
    f.GlobalKeys[static_cast<size_t>(i)] = settings.GlobalKeys(i);
  }
  f.StartFrame = settings.StartFrame();
  f.ProgramName = settings.ProgramName();
  // Keeping the bytes lets BuildDefaults return the same record; a 40-byte file comes back as its
  // first 37 bytes.
  f.raw = settings.bytes;
  return f;
}

}  // namespace lectern::store
