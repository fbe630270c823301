#include "platform/shown_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/cp437.h"

namespace lectern::platform {
namespace {

void AppendControlEscape(std::string& out, uint8_t byte) {
  switch (byte) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    }
  }
}

bool IsControlByte(uint8_t byte) {
  return byte < 0x20 || byte == 0x7F;
}

// Characters that, arriving as UTF-8, act on the terminal or on the layout of the line instead of
// showing: the C1 controls (some terminals take U+009B as the start of an escape sequence), the
// line and paragraph separators, and the bidirectional controls, which can make a line read in
// another order than it is written.
bool IsLayoutControl(char32_t ch) {
  return (ch >= 0x80 && ch <= 0x9F) || ch == 0x2028 || ch == 0x2029 ||
         (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069) || ch == 0x200E ||
         ch == 0x200F || ch == 0x061C;
}

void AppendCp437Byte(std::string& out, uint8_t byte) {
  if (IsControlByte(byte)) {
    AppendControlEscape(out, byte);
  } else {
    AppendUtf8(out, Cp437ToUnicode(byte));
  }
}

}  // namespace

std::string ShownLessonText(std::string_view cp437_bytes) {
  std::string out;
  out.reserve(cp437_bytes.size());
  for (const char c : cp437_bytes) AppendCp437Byte(out, static_cast<uint8_t>(c));
  return out;
}

std::string ShownMessage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<uint8_t>(text[pos]);
    if (byte < 0x80) {
      AppendCp437Byte(out, byte);
      ++pos;
      continue;
    }
    const size_t start = pos;
    const std::optional<char32_t> ch = NextUtf8(text, pos);
    if (!ch) {
      // NextUtf8 moved on by one byte: that byte is the lesson's.
      AppendCp437Byte(out, byte);
      continue;
    }
    if (IsLayoutControl(*ch)) {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(*ch));
      out += escape;
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

std::string EscapedHtml(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace lectern::platform
