#include "shell/settings.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "store/record_bytes.h"

namespace lectern::shell {
namespace {

constexpr size_t kShowFrameNameFlagOffset = 0;
constexpr size_t kFlushKeysOffset = 1;
constexpr size_t kFrameNameColumnOffset = 2;
constexpr size_t kFrameNameRowOffset = 3;
constexpr size_t kStartScreenModeOffset = 4;
constexpr size_t kGlobalKeysOffset = 5;
constexpr size_t kGlobalKeyBytes = 4;
constexpr size_t kStartFrameOffset = 25;
constexpr size_t kProgramNameOffset = 27;
constexpr size_t kProgramNameMaxChars = 8;

}  // namespace

GlobalKey Settings::GlobalKeys(int entry) const {
  assert(entry >= 0 && entry < kGlobalKeyCount);
  const size_t at = kGlobalKeysOffset + static_cast<size_t>(entry) * kGlobalKeyBytes;
  return {bytes[at], bytes[at + 1], store::ReadInt16(bytes, at + 2)};
}

int16_t Settings::StartFrame() const {
  return store::ReadInt16(bytes, kStartFrameOffset);
}

std::string Settings::ProgramName() const {
  return store::ReadString(bytes, kProgramNameOffset, kProgramNameMaxChars);
}

void SetBuiltInDefaults(Settings& settings, uint8_t screen_columns) {
  std::array<uint8_t, kDefaultsRecordBytes>& b = settings.bytes;
  b.fill(0);
  b[kShowFrameNameFlagOffset] = 0;
  b[kFlushKeysOffset] = 0;
  b[kFrameNameColumnOffset] = screen_columns;
  b[kFrameNameRowOffset] = 1;
  b[kStartScreenModeOffset] = 0;
  for (int i = 0; i < kGlobalKeyCount; ++i) {
    const size_t at = kGlobalKeysOffset + static_cast<size_t>(i) * kGlobalKeyBytes;
    b[at] = 0;
    b[at + 1] = 0x13;  // Ctrl+S
    store::WriteInt16(b, at + 2, -1);
  }
  store::WriteInt16(b, kStartFrameOffset, 0);
  store::WriteString(b, kProgramNameOffset, kProgramNameMaxChars, "AUTHOR");
}

DefaultsStatus ReadDefaults(Settings& settings, const std::filesystem::path& directory,
                            uint8_t screen_columns) {
  const std::optional<std::vector<uint8_t>> content =
      platform::ReadWholeFile(directory / "DEFAULTS");
  if (!content) {
    SetBuiltInDefaults(settings, screen_columns);
    return DefaultsStatus::Missing;
  }
  if (content->size() < kDefaultsRecordBytes) {
    SetBuiltInDefaults(settings, screen_columns);
    return DefaultsStatus::Short;
  }
  std::copy_n(content->begin(), kDefaultsRecordBytes, settings.bytes.begin());
  return DefaultsStatus::Read;
}

}  // namespace lectern::shell
