/*
 * Reads and writes the string and real fields of records held as byte arrays. ReadString copies
 * what ReadStringView sees, so both follow one length rule.
 */
#include "store/record_bytes.h"

#include <algorithm>
#include <cassert>

#include "platform/real48.h"

namespace lectern::store {

std::string ReadString(std::span<const uint8_t> bytes, size_t offset, size_t max_chars) {
  return std::string(ReadStringView(bytes, offset, max_chars));
}

std::string_view ReadStringView(std::span<const uint8_t> bytes, size_t offset, size_t max_chars) {
  assert(offset + 1 + max_chars <= bytes.size());
  // A length byte of 200 in a 12-character field gives 12, so the view ends with the field.
  const size_t length = std::min<size_t>(bytes[offset], max_chars);
  return {reinterpret_cast<const char*>(bytes.data() + offset + 1), length};
}

void WriteString(std::span<uint8_t> bytes, size_t offset, size_t max_chars, std::string_view text) {
  assert(offset + 1 + max_chars <= bytes.size());
  // max_chars must be at most 255, since the length is stored in one byte.
  const size_t length = std::min(text.size(), max_chars);
  bytes[offset] = static_cast<uint8_t>(length);
  std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

double ReadReal(std::span<const uint8_t> bytes, size_t offset) {
  assert(offset + 6 <= bytes.size());
  // first<6>() makes a span of fixed size from one of run-time size.
  return platform::Real48ToDouble(bytes.subspan(offset).first<6>());
}

void WriteReal(std::span<uint8_t> bytes, size_t offset, double value) {
  assert(offset + 6 <= bytes.size());
  const platform::Real48 real = platform::DoubleToReal48(value);
  std::copy(real.begin(), real.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace lectern::store
