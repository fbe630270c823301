// Writing lesson files: record files, DEFAULTS, FONTS, packed pictures and picture libraries. The
// bytes come from the layouts and the picture packer, whose headers come along so that a writer
// of lesson files has every kind's fields at hand; the lesson compiler and the test lesson builder
// both write through here, so a file means the same to all of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "pictures/image_library.h"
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
// The bitmap packed.
void WriteImgFile(const std::filesystem::path& path, std::span<const uint8_t> bitmap);
void WriteIlbFile(const std::filesystem::path& path,
                  std::span<const pictures::IlbEntryFields> entries);

}  // namespace lectern::store
