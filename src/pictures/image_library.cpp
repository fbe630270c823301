/*
 * Turns picture library entries into file bytes and back, and finds an entry by name. Building and
 * parsing share one layout, a 9-byte name field, a 16-bit length and the packed bytes, with no
 * entry count, so the parser reaches an entry only by stepping over those before it. The packed
 * bytes pass through without being unpacked.
 */
#include "pictures/image_library.h"

#include <algorithm>

#include "platform/errors.h"
#include "store/field_round_trip.h"
#include "store/record_bytes.h"
#include "store/record_writer.h"

namespace lectern::pictures {
namespace {

constexpr size_t kLengthBytes = 2;

}  // namespace

std::vector<uint8_t> BuildLibrary(std::span<const ILBEntryFields> entries) {
  std::vector<uint8_t> library;
  for (const ILBEntryFields& entry : entries) {
    if (entry.Packed.size() > 0xFFFF) {
      throw platform::FatalError("", "library entry " + entry.Name + " is longer than 65535 bytes");
    }
    // Starting from raw_name lets any name-field bytes that PutString leaves alone go out as they
    // were read.
    std::vector<uint8_t> head(entry.raw_name.begin(), entry.raw_name.end());
    store::PutString(head, 0, kEntryNameMaxChars, entry.Name);
    head.resize(kEntryNameFieldBytes + kLengthBytes);
    store::WriteUint16(head, kEntryNameFieldBytes, static_cast<uint16_t>(entry.Packed.size()));
    library.insert(library.end(), head.begin(), head.end());
    library.insert(library.end(), entry.Packed.begin(), entry.Packed.end());
  }
  return library;
}

std::vector<ILBEntryFields> ParseImageLibrary(std::span<const uint8_t> bytes,
                                              const std::string& path) {
  std::vector<ILBEntryFields> entries;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t entry_number = entries.size() + 1;
    const auto cut = [&] {
      return platform::FatalError(path,
                                  "file ends inside picture entry " + std::to_string(entry_number));
    };
    // Subtracting cannot wrap, because at moves only after a check that the bytes are there.
    if (bytes.size() - at < kEntryNameFieldBytes + kLengthBytes) throw cut();
    ILBEntryFields entry;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kEntryNameFieldBytes,
                entry.raw_name.begin());
    entry.Name = store::ReadString(entry.raw_name, 0, kEntryNameMaxChars);
    const size_t length_bytes = store::ReadUint16(bytes, at + kEntryNameFieldBytes);
    at += kEntryNameFieldBytes + kLengthBytes;
    // A length of 0 passes and gives an empty Packed; with length 5, an entry at 0 ends at 9 + 2 +
    // 5 = 16, where the next begins.
    if (bytes.size() - at < length_bytes) throw cut();
    const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    entry.Packed.assign(data, data + static_cast<std::ptrdiff_t>(length_bytes));
    at += length_bytes;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The result points into the caller's entries, so it lasts only while they stay in place.
const ILBEntryFields* FindILBEntry(std::span<const ILBEntryFields> library, std::string_view name) {
  const auto found = std::ranges::find_if(
      library, [&](const ILBEntryFields& entry) { return entry.Name == name; });
  return found == library.end() ? nullptr : &*found;
}

// The bytes are built first, so an entry that is too long throws before the file is touched.
void WriteILBFile(const std::filesystem::path& path, std::span<const ILBEntryFields> entries) {
  store::WriteBytesFile(path, BuildLibrary(entries));
}

}  // namespace lectern::pictures
