// Reading a font file whole, gzip-compressed or not (console fonts are shipped compressed).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lectern::tools {

// The file's bytes, inflated when they start with the gzip signature. Throws ToolError
// ("PATH: what is wrong") when the file cannot be read or its compressed data is damaged.
std::vector<uint8_t> ReadFontFile(const std::filesystem::path& path);

}  // namespace lectern::tools
