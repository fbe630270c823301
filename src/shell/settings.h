// The settings record: the one 37-byte record of the DEFAULTS file, or the built-in settings that
// stand in for it. Kept as the file's bytes, read through accessors, and read-only once start-up
// has filled it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace lectern::shell {

inline constexpr size_t kDefaultsRecordBytes = 37;
inline constexpr int kGlobalKeyCount = 5;

// One of the five keys that lead away from any frame that consults them.
struct GlobalKey {
  uint8_t Code = 0;  // scan code of an extended key, 27 for Escape, else 0
  uint8_t Char = 0;  // the key's character in upper case, 0 for an extended key
  int16_t TargetFrame = -1;
};

struct Settings {
  std::array<uint8_t, kDefaultsRecordBytes> bytes{};

  uint8_t ShowFrameNameFlag() const { return bytes[0]; }
  uint8_t FlushKeys() const { return bytes[1]; }
  uint8_t FrameNameColumn() const { return bytes[2]; }
  uint8_t FrameNameRow() const { return bytes[3]; }
  uint8_t StartScreenMode() const { return bytes[4]; }  // 6 or more: text mode
  GlobalKey GlobalKeys(int entry) const;                // entry 0 to 4, tried in this order
  int16_t StartFrame() const;
  std::string ProgramName() const;  // at most 8 characters
};

// What ReadDefaults found. For Short the caller shows "DEFAULTS filesize does not match
// recordsize" once the message box can be shown.
enum class DefaultsStatus { Read, Missing, Short };

// The settings a player runs with when there is no usable DEFAULTS file: lesson program "AUTHOR"
// from frame 0 in graphics mode 0, no frame name, and Ctrl+S (character 0x13) in all five global
// keys, ending the lesson. The frame name column is the screen's column count.
void SetBuiltInDefaults(Settings& settings, uint8_t screen_columns);

// Reads the file DEFAULTS of `directory` (found whatever its letter case). A missing or
// unopenable file gives the built-in settings; so does one shorter than a record (Short). Bytes
// past the first 37 are ignored. A read error after opening throws platform::FatalError.
DefaultsStatus ReadDefaults(Settings& settings, const std::filesystem::path& directory,
                            uint8_t screen_columns);

}  // namespace lectern::shell
