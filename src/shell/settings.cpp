/*
 * Fills the player's settings from a single bounded read, either wholly from the file or wholly
 * from the built-in values, never a mix.
 */
#include "shell/settings.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace lectern::shell {

DefaultsStatus ReadDefaults(store::Settings& settings, const platform::FileSystem& files,
                            const std::filesystem::path& directory, uint8_t screen_columns) {
  // The settings are one record; whatever follows it is never read.
  const std::optional<platform::FileStart> start =
      platform::ReadStart(files, directory / "DEFAULTS", store::kDefaultsRecordBytes);
  if (!start) {
    store::SetBuiltInDefaults(settings, screen_columns);
    return DefaultsStatus::Missing;
  }
  const std::vector<uint8_t>& content = start->bytes;
  // A file of 36 bytes, or an empty one, ends here; one of 40 passes.
  if (content.size() < store::kDefaultsRecordBytes) {
    store::SetBuiltInDefaults(settings, screen_columns);
    return DefaultsStatus::Short;
  }
  // The copy checks no bounds itself and relies on the size test above; field values are taken
  // unchecked.
  std::copy_n(content.begin(), store::kDefaultsRecordBytes, settings.bytes.begin());
  return DefaultsStatus::Read;
}

}  // namespace lectern::shell
