// Fetching a packed picture for the player: from a picture file of its own (NAME.IMG) or from the
// lesson's picture library, unpacked into one of the picture buffers; and loading that library
// once at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "pictures/image_library.h"
#include "screen/messages.h"

namespace lectern::pictures {

// Where ReadIMGFile takes a picture from (the lesson's ORIG byte). Any other value is a caller's
// mistake, which is reported and refused.
enum class ImgOrigin : uint8_t { File = 1, Library = 2 };

// Unpacks a picture into the start of `dest` and returns true, or returns false and leaves `dest`
// as it was.
// - ImgOrigin::File: the file `imgname` + ".IMG" through the machine's files; `imgname` is a path
//   (the lesson folder and the picture's name). No such file, or one that cannot be opened: false,
//   without a message. Only the first 16006 bytes of the file are read. A read that fails after
//   the open throws platform::FatalError naming the file.
// - ImgOrigin::Library: the first entry of `library` named exactly `imgname` (letter case
//   counts); none: false, without a message.
// - Anything else: the message "invalid orig in ReadIMGFile(imgname,ORIG,dest)" waits for a key;
//   false.
// Any packed data counts as a picture, even data that unpacks to nothing or to less than a whole
// bitmap; nothing is ever written past the end of `dest`.
bool ReadIMGFile(const screen::Display& display, std::span<const ILBEntryFields> library,
                 std::string_view imgname, ImgOrigin origin, std::span<uint8_t> dest);

// Replaces `library` with the entries of the library file at `path`, read through the machine's
// files. No such file, or one that cannot be opened: the library is left empty, without a
// message. Each entry takes its packed bytes and its 11-byte name and length out of the machine's
// free memory. A file that ends inside an entry, and a heap too small for an entry, throw
// platform::FatalError.
void ReadILBFile(platform::Machine& pc, std::vector<ILBEntryFields>& library,
                 const std::filesystem::path& path);

}  // namespace lectern::pictures
