// Writing lesson files: record files, DEFAULTS and FONTS (packed pictures and picture libraries
// are written beside their readers in pictures/). The bytes come from the layouts, whose headers
// come along so that a writer of lesson files has every kind's fields at hand; the lesson
// compiler and the test lesson builder both write through here, so a file means the same to all
// of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "store/defaults_record.h"
#include "store/font_record.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"

namespace lectern::store {

// Each replaces the file; a failure throws platform::FatalError naming it.
void WriteBytesFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The records one after another, as given (a record of another size is written as it is, which
// is how tests make damaged files).
void WriteRecordFile(const std::filesystem::path& path,
                     std::span<const std::vector<uint8_t>> records);
void WriteDefaultsFile(const std::filesystem::path& path, const DefaultsFields& fields);
void WriteFontsFile(const std::filesystem::path& path, std::span<const FontFields> fonts);

}  // namespace lectern::store
