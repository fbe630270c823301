// Field encodings shared by every record layout: little-endian 16-bit integers, length-prefixed
// strings and six-byte reals. Records stay byte arrays; these read and write one field at an
// offset. An offset outside the record is a fault of the layout code, caught by an assertion.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lectern::store {

// Defined here: every link and index of every record is read through them.
inline uint16_t ReadUint16(std::span<const uint8_t> bytes, size_t offset) {
  assert(offset + 2 <= bytes.size());
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
inline int16_t ReadInt16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int16_t>(ReadUint16(bytes, offset));
}
inline void WriteUint16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  assert(offset + 2 <= bytes.size());
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
inline void WriteInt16(std::span<uint8_t> bytes, size_t offset, int16_t value) {
  WriteUint16(bytes, offset, static_cast<uint16_t>(value));
}

// A string field of `max_chars` + 1 bytes: the length byte at `offset`, then the characters. A
// length byte above `max_chars` (a damaged file) is taken as `max_chars`, so a read never leaves
// the field.
std::string ReadString(std::span<const uint8_t> bytes, size_t offset, size_t max_chars);
// The same characters, seen in place: valid as long as the bytes are, and copied nowhere.
std::string_view ReadStringView(std::span<const uint8_t> bytes, size_t offset, size_t max_chars);

// Writes the length byte and the characters of `text`, cut to `max_chars`. The field's bytes after
// the new length keep what they held.
void WriteString(std::span<uint8_t> bytes, size_t offset, size_t max_chars, std::string_view text);

// A six-byte real field.
double ReadReal(std::span<const uint8_t> bytes, size_t offset);
void WriteReal(std::span<uint8_t> bytes, size_t offset, double value);

}  // namespace lectern::store
