// The player's reader of packed pictures: the run-length code that IMG files and picture library
// entries hold, unpacked into a picture buffer ready for PutImage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace lectern::pictures {

// Every buffer that holds a picture, packed or unpacked, is this long: a whole screen's bitmap
// (4 + 200 * 80 bytes) with two bytes to spare.
inline constexpr size_t kPictureBufferBytes = 16006;

// Unpacks the run-length code in `packed` into `dest` and returns the number of bytes written.
// Header byte b below 0x80: b + 1 literal bytes follow. b from 0x81 up: the next byte is written
// 257 - b times. b = 0x80: the next byte is written 129 times.
//
// Only the first kPictureBufferBytes of `packed` are read, since that is all the player's input
// buffer takes from a file or a library entry. Bytes of `dest` after the returned count keep what
// they held.
//
// Damaged data is unpacked as far as it goes rather than refused, because the player shows any
// packed data as a picture:
// - output that would pass the end of `dest` is dropped and unpacking stops there;
// - a literal packet cut short by the end of the data copies the bytes that are there, and a run
//   header with no byte after it writes nothing.
size_t UnpackImage(std::span<const uint8_t> packed, std::span<uint8_t> dest);

}  // namespace lectern::pictures
