// The settings the player runs with: the record of the lesson's DEFAULTS file, or the built-in
// settings that stand in for it. The record itself and its layout live in store/defaults_record.h;
// this is the start-up step that reads the file.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/files.h"
#include "store/defaults_record.h"

namespace lectern::shell {

// What ReadDefaults found. For Short the caller shows "DEFAULTS filesize does not match
// recordsize" once the message box can be shown.
enum class DefaultsStatus { Read, Missing, Short };

// Reads the file DEFAULTS of `directory` in `files` (found whatever its letter case). A missing or
// unopenable file gives the built-in settings; so does one shorter than a record (Short). Bytes
// past the first 37 are ignored. A read error after opening throws platform::FatalError.
DefaultsStatus ReadDefaults(store::Settings& settings, const platform::FileSystem& files,
                            const std::filesystem::path& directory, uint8_t screen_columns);

}  // namespace lectern::shell
