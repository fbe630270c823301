// Field encodings shared by every record layout: little-endian 16-bit integers, length-prefixed
// strings and six-byte reals. Records stay byte arrays; these read and write one field at an
// offset. An offset outside the record is a fault of the layout code, caught by an assertion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lectern::store {

uint16_t ReadUint16(std::span<const uint8_t> bytes, size_t offset);
int16_t ReadInt16(std::span<const uint8_t> bytes, size_t offset);
void WriteUint16(std::span<uint8_t> bytes, size_t offset, uint16_t value);
void WriteInt16(std::span<uint8_t> bytes, size_t offset, int16_t value);

// A string field of `max_chars` + 1 bytes: the length byte at `offset`, then the characters. A
// length byte above `max_chars` (a damaged file) is taken as `max_chars`, so a read never leaves
// the field.
std::string ReadString(std::span<const uint8_t> bytes, size_t offset, size_t max_chars);

// Writes the length byte and the characters of `text`, cut to `max_chars`. The field's bytes after
// the new length keep what they held.
void WriteString(std::span<uint8_t> bytes, size_t offset, size_t max_chars, std::string_view text);

// A six-byte real field.
double ReadReal(std::span<const uint8_t> bytes, size_t offset);
void WriteReal(std::span<uint8_t> bytes, size_t offset, double value);

}  // namespace lectern::store
