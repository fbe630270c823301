// Packed pictures: the run-length code that IMG files and picture library entries hold, the
// player's unpacker into a picture buffer ready for PutImage, and the packer the tools and the
// test kit write pictures with. Also the bitmap form both sides share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/graphics.h"

namespace lectern::pictures {

// A bitmap is two 16-bit words, width - 1 and height - 1, then the rows, each BitmapRowBytes
// long, leftmost pixel in the high bits (the layout of GetImage and PutImage).
inline constexpr size_t kBitmapHeaderBytes = 4;

// Every buffer that holds a picture, packed or unpacked, is this long: a whole screen's bitmap
// with two bytes to spare (16006 bytes).
inline constexpr size_t kPictureBufferBytes = kBitmapHeaderBytes + platform::kFrameBufferBytes + 2;

size_t BitmapRowBytes(uint16_t width_px, int bits_per_pixel);
std::vector<uint8_t> PictureBitmap(uint16_t width_px, uint16_t height_px,
                                   std::span<const uint8_t> rows);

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

// The packed form of a bitmap: runs of three or more equal bytes become run packets (up to 129
// bytes each), everything else literal packets of up to 128 bytes. Bytes without runs grow by one
// in 128, so a whole screen of noise packs to more than the kPictureBufferBytes a picture reader
// takes; a caller that must refuse such a picture checks.
std::vector<uint8_t> PackImage(std::span<const uint8_t> bitmap);

// An IMG file of the bitmap packed; replaces the file. A failure throws platform::FatalError
// naming it.
void WriteIMGFile(const std::filesystem::path& path, std::span<const uint8_t> bitmap);

}  // namespace lectern::pictures
