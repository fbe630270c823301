// The picture library of a lesson (its .ILB file): entries of a name, a length and packed picture
// bytes, one after another to the end of the file, kept packed in memory and looked up by name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_writer.h"

namespace lectern::pictures {

// The entries of an .ILB file's bytes, in file order. Each entry's `raw_name` holds its 9-byte
// name field as read, `Name` the characters its length byte counts (a length byte above 8 counts
// as 8, so a name never reaches into the length word). A file that ends inside an entry throws
// platform::FatalError(path, "file ends inside picture entry N"), N counted from 1.
std::vector<store::IlbEntryFields> ParseImageLibrary(std::span<const uint8_t> bytes,
                                                     const std::string& path);

// The first entry whose name is exactly `name` (letter case counts), or null. A later entry of the
// same name is never found.
const store::IlbEntryFields* FindILBEntry(std::span<const store::IlbEntryFields> library,
                                          std::string_view name);

}  // namespace lectern::pictures
