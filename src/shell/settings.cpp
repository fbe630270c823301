#include "shell/settings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/files.h"

namespace lectern::shell {

DefaultsStatus ReadDefaults(Settings& settings, const std::filesystem::path& directory,
                            uint8_t screen_columns) {
  const std::optional<std::vector<uint8_t>> content =
      platform::ReadWholeFile(directory / "DEFAULTS");
  if (!content) {
    SetBuiltInDefaults(settings, screen_columns);
    return DefaultsStatus::Missing;
  }
  if (content->size() < store::kDefaultsRecordBytes) {
    SetBuiltInDefaults(settings, screen_columns);
    return DefaultsStatus::Short;
  }
  std::copy_n(content->begin(), store::kDefaultsRecordBytes, settings.bytes.begin());
  return DefaultsStatus::Read;
}

}  // namespace lectern::shell
