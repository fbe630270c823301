// What every XxxFields Build and Parse share, so that Build(Parse(bytes)) gives back any record
// unchanged: building starts from the bytes under the fields (`raw`), parsing keeps them, and a
// string or real field is written only when it changes what the bytes already say, so that
// leftovers after a short string, an over-long length byte or an unusual encoding of zero survive.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "store/record_bytes.h"

namespace lectern::store {

template <size_t N>
std::vector<uint8_t> StartFrom(const std::array<uint8_t, N>& raw) {
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

// The first N bytes; missing ones read as 0.
template <size_t N>
std::array<uint8_t, N> RawOf(std::span<const uint8_t> bytes) {
  std::array<uint8_t, N> raw{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), raw.begin());
  return raw;
}

// The bytes a Fields struct keeps under its fields, as many as its `raw` holds.
template <class Fields>
std::array<uint8_t, std::tuple_size_v<decltype(Fields::raw)>> RawFor(
    std::span<const uint8_t> bytes) {
  return RawOf<std::tuple_size_v<decltype(Fields::raw)>>(bytes);
}

inline void PutString(std::span<uint8_t> bytes, size_t offset, size_t max_chars,
                      const std::string& text) {
  if (ReadString(bytes, offset, max_chars) != text) WriteString(bytes, offset, max_chars, text);
}

inline void PutReal(std::span<uint8_t> bytes, size_t offset, double value) {
  if (ReadReal(bytes, offset) != value) WriteReal(bytes, offset, value);
}

}  // namespace lectern::store
