#include "pictures/image_library.h"

#include <algorithm>

#include "platform/errors.h"
#include "store/record_bytes.h"

namespace lectern::pictures {
namespace {

constexpr size_t kNameFieldBytes = 9;
constexpr size_t kNameMaxChars = 8;
constexpr size_t kLengthBytes = 2;

}  // namespace

std::vector<store::IlbEntryFields> ParseImageLibrary(std::span<const uint8_t> bytes,
                                                     const std::string& path) {
  std::vector<store::IlbEntryFields> entries;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t entry_number = entries.size() + 1;
    const auto cut = [&] {
      return platform::FatalError(path,
                                  "file ends inside picture entry " + std::to_string(entry_number));
    };
    if (bytes.size() - at < kNameFieldBytes + kLengthBytes) throw cut();
    store::IlbEntryFields entry;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kNameFieldBytes,
                entry.raw_name.begin());
    entry.Name = store::ReadString(entry.raw_name, 0, kNameMaxChars);
    const size_t length_bytes = store::ReadUint16(bytes, at + kNameFieldBytes);
    at += kNameFieldBytes + kLengthBytes;
    if (bytes.size() - at < length_bytes) throw cut();
    const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    entry.Packed.assign(data, data + static_cast<std::ptrdiff_t>(length_bytes));
    at += length_bytes;
    entries.push_back(std::move(entry));
  }
  return entries;
}

const store::IlbEntryFields* FindILBEntry(std::span<const store::IlbEntryFields> library,
                                          std::string_view name) {
  const auto found = std::ranges::find_if(
      library, [&](const store::IlbEntryFields& entry) { return entry.Name == name; });
  return found == library.end() ? nullptr : &*found;
}

}  // namespace lectern::pictures
