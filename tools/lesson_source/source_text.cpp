/*
 * Converts between the bytes of records and the text of a lesson source, in pairs that undo each
 * other: code page 437 and UTF-8, bytes and hex, differing records and patch text. The patch pair
 * rests on the hex pair for its byte runs. The TOML writers at the end go one way only;
 * QuotedString and MultiLineString share AppendEscaped, and KeyText falls back on QuotedString.
 * The readers return nothing on malformed input and leave the error message to the caller.
 */
#include "tools/lesson_source/source_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"

namespace lectern::tools::source {

std::string Utf8OfCp437(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    // These two stay control characters so that line breaks survive; the other bytes below 32
    // become the pictures the font shows for them.
    if (byte == 10 || byte == 13) {
      out.push_back(c);
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::optional<std::string> Cp437OfUtf8(std::string_view text, std::string& bad) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    // Kept because NextUtf8 moves pos on, and the error text needs the whole character, which may
    // be several bytes long.
    const size_t start = pos;
    const std::optional<char32_t> ch = platform::NextUtf8(text, pos);
    if (!ch) {
      bad = "a byte that is not UTF-8";
      return std::nullopt;
    }
    if (*ch == U'\n' || *ch == U'\r' || *ch == U'\t') {
      out.push_back(static_cast<char>(*ch));
      continue;
    }
    const std::optional<uint8_t> byte = platform::UnicodeToCp437(*ch);
    if (!byte) {
      bad = std::string(text.substr(start, pos - start));
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

std::string HexOf(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<std::vector<uint8_t>> BytesOfHex(std::string_view hex) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < hex.size()) {
    if (IsSpace(hex[i])) {
      ++i;
      continue;
    }
    // A pair may not be split or cut short: "41 42" reads as two bytes, while "4 1" and "414" give
    // nothing.
    if (i + 1 >= hex.size()) return std::nullopt;
    const int high = DigitValue(hex[i]);
    const int low = DigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(high * 16 + low));
    i += 2;
  }
  return out;
}

// Only the common length is compared, so a tail that one side has alone leaves no trace in the
// text; this is why both must be equally long.
std::string PatchTextOf(std::span<const uint8_t> built, std::span<const uint8_t> actual) {
  // Differences this close together read better as one patch than as several.
  constexpr size_t kJoinGapBytes = 3;
  std::string text;
  size_t i = 0;
  const size_t size = std::min(built.size(), actual.size());
  while (i < size) {
    if (built[i] == actual[i]) {
      ++i;
      continue;
    }
    const size_t start = i;
    size_t end = i + 1;  // one past the last differing byte of this patch
    // The limit moves along with end, so a patch grows while the next difference follows at most
    // three equal bytes. Differences at 10 and 14 make one patch of five bytes, equal ones
    // included; at 10 and 15 they make two.
    for (size_t j = end; j < size && j <= end + kJoinGapBytes; ++j) {
      if (built[j] != actual[j]) end = j + 1;
    }
    if (!text.empty()) text.push_back(' ');
    text += std::to_string(start) + ":" + HexOf(actual.subspan(start, end - start));
    i = end;
  }
  return text;
}

std::optional<std::vector<Patch>> PatchesOfText(std::string_view text) {
  std::vector<Patch> patches;
  size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i])) {
      ++i;
      continue;
    }
    size_t offset = 0;
    const auto [after_offset, error] =
        std::from_chars(text.data() + i, text.data() + text.size(), offset);
    // No digits, a sign, or an offset too large for size_t all end here.
    if (error != std::errc{} || after_offset == text.data() + i) return std::nullopt;
    i = static_cast<size_t>(after_offset - text.data());
    if (i >= text.size() || text[i] != ':') return std::nullopt;
    ++i;
    const size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    std::optional<std::vector<uint8_t>> bytes = BytesOfHex(text.substr(start, i - start));
    // A patch without bytes is refused, and since white space ends the run, "9: 41" fails as well.
    if (!bytes || bytes->empty()) return std::nullopt;
    patches.push_back({offset, std::move(*bytes)});
  }
  return patches;
}

namespace {

void AppendEscaped(std::string& out, char c, bool keep_line_breaks) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      // Quotes are escaped even in a multi-line string, so three in a row cannot close it early;
      // the line break is the one character whose form depends on the caller.
      out += keep_line_breaks ? "\n" : "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  const auto byte = static_cast<uint8_t>(c);
  // TOML allows none of these unescaped in a string. Bytes from 0x80 up are parts of UTF-8
  // characters and pass through unchanged.
  if (byte < 0x20 || byte == 0x7F) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", byte);
    out += escape;
    return;
  }
  out.push_back(c);
}

}  // namespace

std::string QuotedString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) AppendEscaped(out, c, false);
  out.push_back('"');
  return out;
}

std::string MultiLineString(std::string_view utf8) {
  // The line break right after the opening quotes is not part of the string.
  std::string out = "\"\"\"\n";
  for (const char c : utf8) AppendEscaped(out, c, true);
  out += "\"\"\"";
  return out;
}

// An empty key, or one with a dot or a space, needs quotes: a bare a.b would mean key b inside
// table a.
std::string KeyText(std::string_view key) {
  bool bare = !key.empty();
  for (const char c : key) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-';
    bare = bare && allowed;
  }
  return bare ? std::string(key) : QuotedString(key);
}

std::string NumberText(double value) {
  constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
  // Up to 2^53 a double holds each whole number exactly, so the cast loses nothing and 3.0 is
  // written as 3.
  if (value == std::trunc(value) && std::fabs(value) <= kLargestExactInteger) {
    return std::to_string(static_cast<int64_t>(value));
  }
  char buffer[64];
  // Without a precision, to_chars gives the shortest digits that read back to the same double: 0.1
  // stays 0.1, and 9007199254740994 comes out as plain digits, to which the point is added below.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // A whole number beyond 2^53 may come out without a point or exponent, which TOML would read
  // as an integer (and refuse past 64 bits).
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

}  // namespace lectern::tools::source
