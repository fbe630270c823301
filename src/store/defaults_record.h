// The DEFAULTS file: one 37-byte record of the lesson's start-up settings. The player keeps it as
// bytes (Settings) and reads it through accessors; the tools and the test kit build and parse it
// as DefaultsFields. Both stand on the offsets below, and the built-in settings that take over
// without a usable file are stated here once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lectern::store {

inline constexpr size_t kDefaultsRecordBytes = 37;
inline constexpr int kGlobalKeyCount = 5;
inline constexpr size_t kProgramNameMaxChars = 8;

namespace defaults_offset {
inline constexpr size_t kShowFrameNameFlag = 0;
inline constexpr size_t kFlushKeys = 1;
inline constexpr size_t kFrameNameColumn = 2;
inline constexpr size_t kFrameNameRow = 3;
inline constexpr size_t kStartScreenMode = 4;
// Five entries of a code byte, a character byte and a target frame word.
inline constexpr size_t kGlobalKeys = 5;
inline constexpr size_t kGlobalKeyBytes = 4;
inline constexpr size_t kStartFrame = 25;
inline constexpr size_t kProgramName = 27;  // then one unused byte
}  // namespace defaults_offset

// The lesson program the player runs when no DEFAULTS file names one.
inline constexpr const char* kBuiltInProgramName = "AUTHOR";

// One of the five keys that lead away from any frame that consults them. The values given here
// are the built-in entry: Ctrl+S (character 0x13), ending the lesson.
struct GlobalKey {
  uint8_t Code = 0;     // as key_bytes.h says: scan code of an extended key, 27 for Esc, else 0
  uint8_t Char = 0x13;  // the key's character in upper case, 0 for an extended key
  int16_t TargetFrame = -1;
  friend bool operator==(const GlobalKey&, const GlobalKey&) = default;
};

// The settings record as the player holds it: read-only once start-up has filled it.
struct Settings {
  std::array<uint8_t, kDefaultsRecordBytes> bytes{};

  uint8_t ShowFrameNameFlag() const { return bytes[defaults_offset::kShowFrameNameFlag]; }
  uint8_t FlushKeys() const { return bytes[defaults_offset::kFlushKeys]; }
  uint8_t FrameNameColumn() const { return bytes[defaults_offset::kFrameNameColumn]; }
  uint8_t FrameNameRow() const { return bytes[defaults_offset::kFrameNameRow]; }
  uint8_t StartScreenMode() const {  // 6 or more: text mode
    return bytes[defaults_offset::kStartScreenMode];
  }
  GlobalKey GlobalKeys(int entry) const;  // entry 0 to 4, tried in this order
  int16_t StartFrame() const;
  std::string ProgramName() const;  // at most 8 characters
};

// DEFAULTS for the tools and the test kit. The fields come in the order tests most often set
// them, not in file order; `raw` holds the bytes underneath, as for the record kinds.
struct DefaultsFields {
  int16_t StartFrame = 0;
  uint8_t StartScreenMode = 0;
  std::string ProgramName{};  // the LessonBuilder puts its own program's name here when empty
  std::array<GlobalKey, kGlobalKeyCount> GlobalKeys{};
  uint8_t ShowFrameNameFlag = 0;
  uint8_t FlushKeys = 0;
  uint8_t FrameNameColumn = 80;
  uint8_t FrameNameRow = 1;
  std::array<uint8_t, kDefaultsRecordBytes> raw{};
  friend bool operator==(const DefaultsFields&, const DefaultsFields&) = default;
};

// The settings a player runs with when there is no usable DEFAULTS file: program
// kBuiltInProgramName from frame 0 in graphics mode 0, no frame name, and the built-in GlobalKey
// in all five entries. The frame name column is the screen's column count.
DefaultsFields BuiltInDefaults(uint8_t screen_columns);
void SetBuiltInDefaults(Settings& settings, uint8_t screen_columns);

std::vector<uint8_t> BuildDefaults(const DefaultsFields& fields);
// The fields of the first 37 bytes of a DEFAULTS file (missing bytes read as 0).
DefaultsFields ParseDefaults(std::span<const uint8_t> bytes);

}  // namespace lectern::store
