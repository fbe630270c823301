// The picture library of a lesson (its .ILB file): entries of a name, a length and packed picture
// bytes, one after another to the end of the file, kept packed in memory and looked up by name.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectern::pictures {

inline constexpr size_t kEntryNameMaxChars = 8;
inline constexpr size_t kEntryNameFieldBytes = kEntryNameMaxChars + 1;

// One entry of a picture library. `raw_name` is the 9-byte name field under `Name`.
struct ILBEntryFields {
  std::string Name{};  // at most 8 characters
  std::vector<uint8_t> Packed{};
  std::array<uint8_t, kEntryNameFieldBytes> raw_name{};
  friend bool operator==(const ILBEntryFields&, const ILBEntryFields&) = default;
};

// The bytes of a library file. Throws platform::FatalError for an entry longer than 65535 bytes,
// which its length word cannot say.
std::vector<uint8_t> BuildLibrary(std::span<const ILBEntryFields> entries);
// The library file of the entries; replaces the file. A failure throws platform::FatalError
// naming it.
void WriteILBFile(const std::filesystem::path& path, std::span<const ILBEntryFields> entries);

// The entries of an .ILB file's bytes, in file order. Each entry's `raw_name` holds its 9-byte
// name field as read, `Name` the characters its length byte counts (a length byte above 8 counts
// as 8, so a name never reaches into the length word). A file that ends inside an entry throws
// platform::FatalError(path, "file ends inside picture entry N"), N counted from 1.
std::vector<ILBEntryFields> ParseImageLibrary(std::span<const uint8_t> bytes,
                                              const std::string& path);

// The first entry whose name is exactly `name` (letter case counts), or null. A later entry of the
// same name is never found.
const ILBEntryFields* FindILBEntry(std::span<const ILBEntryFields> library, std::string_view name);

}  // namespace lectern::pictures
