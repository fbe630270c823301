/*
 * Fills the settings from the file's bytes or from the built-in record, so they are complete
 * whichever status comes back; the status tells the caller which source was used.
 */
#include "shell/settings.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace lectern::shell {

DefaultsStatus ReadDefaults(store::Settings& settings, const platform::FileSystem& files,
                            const std::filesystem::path& directory, uint8_t screen_columns) {
  const std::optional<std::vector<uint8_t>> content = files.ReadWhole(directory / "DEFAULTS");
  if (!content) {
    store::SetBuiltInDefaults(settings, screen_columns);
    return DefaultsStatus::Missing;
  }
  // Must come before the copy, which reads 37 bytes without a check.
  if (content->size() < store::kDefaultsRecordBytes) {
    store::SetBuiltInDefaults(settings, screen_columns);
    return DefaultsStatus::Short;
  }
  std::copy_n(content->begin(), store::kDefaultsRecordBytes, settings.bytes.begin());
  return DefaultsStatus::Read;
}

}  // namespace lectern::shell
