// Read-only files of the lesson folder, found by exact name or else by a case-insensitive match
// of the file name in its directory, since lessons come from a file system that ignored case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lectern::platform {

// The file that `path` names, if it exists: the exact path when there is such a file, otherwise
// the first entry (in name order) of its directory whose name equals the last component apart
// from ASCII letter case.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& path);

// The whole content of the file that `path` names (after FindFile), or nothing when there is no
// such file or it cannot be opened. A read that fails after the file was opened throws
// FatalError naming the file.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);

}  // namespace lectern::platform
