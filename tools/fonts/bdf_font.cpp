/*
 * Reads the text of a BDF font into a BdfFont: character set, cell measures and glyphs with their
 * rows packed into bytes. Reader hands out the lines that are not blank, split into words, and
 * ParseBdfFont walks them in two stages that share one Line: the header up to the first character,
 * then the characters. Header values serve as defaults for glyphs that lack their own. Measures
 * are checked against limits as they are read, before they are stored. Errors are thrown as
 * ToolError with the path and, except for an unsupported character set, the line.
 */
#include "tools/fonts/bdf_font.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// Far beyond any bitmap font; keeps a damaged file from asking for huge bitmaps or for glyphs
// placed a long way from their origin.
constexpr int kMaxGlyphSidePx = 256;
// Applies to both signs of offsets, advances, ascent and descent; 1024 itself is accepted.
constexpr int kMaxDistancePx = 1024;

// One line cut into words. The views point into the text given to Reader, so a Line must not
// outlive that text.
struct Line {
  int number = 0;
  std::string_view keyword;
  std::vector<std::string_view> words;  // after the keyword
  std::string_view rest;                // everything after the keyword, for property values
};

// Walks the text once, front to back, and counts lines for the error messages. It keeps a view of
// the text and a reference to the path, so both must outlive it.
class Reader {
 public:
  Reader(std::string_view text, const std::string& path) : text_(text), path_(path) {}

  // The next line that is not blank; false at the end of the text.
  bool Next(Line& line) {
    while (pos_ < text_.size()) {
      size_t end = text_.find('\n', pos_);
      // The last line counts even without a newline after it.
      if (end == std::string_view::npos) end = text_.size();
      std::string_view content = text_.substr(pos_, end - pos_);
      // This can go one past the end of the text, which the loop condition treats as the end.
      pos_ = end + 1;
      // Counted before the blank test, so that numbers in messages match what an editor shows.
      ++number_;
      // Accepts files with CR LF line ends.
      if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
      // Replaces the whole Line, so no words of the previous one remain. Split leaves the number
      // at 0, so it has to be set afterwards.
      line = Split(content);
      line.number = number_;
      if (!line.keyword.empty()) return true;
    }
    return false;
  }

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw ToolError(path_ + ":" + std::to_string(line) + ": " + what);
  }

  // Reads the word at `index`, counted from 0 after the keyword. For "BBX 8 16 0" index 3 is
  // missing, and the message says that BBX needs 4 numbers.
  int Number(const Line& line, size_t index) const {
    if (index >= line.words.size()) {
      Fail(line.number, std::string(line.keyword) + " needs " + std::to_string(index + 1) +
                            (index == 0 ? " number" : " numbers"));
    }
    const std::string_view word = line.words[index];
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The second test refuses words that merely begin with a number, such as 12px or 8.5. Values
    // too large for an int come back as an error.
    if (error != std::errc() || end != word.data() + word.size()) {
      Fail(line.number, "expected a number after " + std::string(line.keyword) + ", found '" +
                            std::string(word) + "'");
    }
    return value;
  }

  // Still gives the last line's number once the text has ended, and 0 if the text was empty.
  int current_line() const { return number_; }

 private:
  static Line Split(std::string_view content) {
    Line line;
    size_t i = 0;
    // The cast is needed because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    const auto skip_space = [&] {
      while (i < content.size() && std::isspace(static_cast<unsigned char>(content[i]))) ++i;
    };
    const auto word = [&] {
      const size_t start = i;
      while (i < content.size() && !std::isspace(static_cast<unsigned char>(content[i]))) ++i;
      return content.substr(start, i - start);
    };
    skip_space();
    line.keyword = word();
    skip_space();
    // Keeps inner and trailing spaces, which the separate words lose; quoted property values need
    // the inner ones.
    line.rest = content.substr(i);
    // Here `i` stands on a character that is not a space, so word() takes at least one and the
    // loop ends.
    while (i < content.size()) {
      line.words.push_back(word());
      skip_space();
    }
    return line;
  }

  std::string_view text_;
  const std::string& path_;
  size_t pos_ = 0;
  int number_ = 0;
};

// A property's value without its quotes ("" inside a string is one quote).
std::string PropertyValue(std::string_view rest) {
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
    rest.remove_suffix(1);
  }
  // A value without a quote at both ends is returned as it stands. The length test keeps a single
  // quote character from counting as both ends.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return std::string(rest);
  std::string value;
  rest = rest.substr(1, rest.size() - 2);
  for (size_t i = 0; i < rest.size(); ++i) {
    value += rest[i];
    // Skips the second quote of a pair: "a""b" gives a"b.
    if (rest[i] == '"' && i + 1 < rest.size() && rest[i + 1] == '"') ++i;
  }
  return value;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Chooses the character set from the two properties, ignoring case. A font that names no registry
// counts as Unicode, whatever its encoding says. ISO8859 needs encoding 1, so ISO8859 with 15 is
// refused. Code page 437 is recognised in several spellings, some with the page in the registry
// itself.
BdfCharset CharsetOf(const std::string& registry, const std::string& encoding,
                     const std::string& path) {
  const std::string r = Upper(registry);
  const std::string e = Upper(encoding);
  if (r.empty() || r == "ISO10646") return BdfCharset::Unicode;
  if (r == "ISO8859" && e == "1") return BdfCharset::Latin1;
  if (((r == "IBM" || r == "MICROSOFT") && (e == "CP437" || e == "437")) || r == "CP437" ||
      r == "IBM-CP437" || r == "MICROSOFT-CP437" || r == "IBMPC") {
    return BdfCharset::CodePage437;
  }
  throw ToolError(path + ": the font's characters are in " + registry +
                  (encoding.empty() ? "" : "-" + encoding) +
                  "; fonts in Unicode (ISO10646), Latin-1 (ISO8859-1) or code page 437 can be "
                  "imported");
}

namespace {

// Gives -1 for anything that is no hex digit; ReadBitmapRow tests for that before it combines
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Size of a bitmap and the offset of its lower left corner from the origin. The y offset is
// negative when the bitmap reaches below the baseline.
struct Box {
  int width_px = 0, height_px = 0, x_offset_px = 0, y_offset_px = 0;
};

// Negative advances are accepted down to the limit.
int ReadAdvance(const Reader& reader, const Line& line) {
  const int advance_px = reader.Number(line, 0);
  if (std::abs(advance_px) > kMaxDistancePx) {
    reader.Fail(line.number,
                "an advance of " + std::to_string(advance_px) + " pixels cannot be read");
  }
  return advance_px;
}

// FONT_ASCENT and FONT_DESCENT: far beyond any font is refused, so that adding them (the cell's
// height) cannot overflow.
int ReadCellDistance(const Reader& reader, const Line& line) {
  const int distance_px = reader.Number(line, 0);
  if (std::abs(distance_px) > kMaxDistancePx) {
    reader.Fail(line.number, "a " + std::string(line.keyword) + " of " +
                                 std::to_string(distance_px) + " pixels cannot be read");
  }
  return distance_px;
}

Box ReadBox(const Reader& reader, const Line& line) {
  // Values in braces are evaluated left to right, so the first missing number is the one reported:
  // "BBX 8 16" needs 3 numbers.
  Box box{reader.Number(line, 0), reader.Number(line, 1), reader.Number(line, 2),
          reader.Number(line, 3)};
  // Zero is allowed for either side, as for a glyph with nothing to draw.
  if (box.width_px < 0 || box.height_px < 0 || box.width_px > kMaxGlyphSidePx ||
      box.height_px > kMaxGlyphSidePx) {
    reader.Fail(line.number, "a bounding box of " + std::to_string(box.width_px) + " x " +
                                 std::to_string(box.height_px) + " pixels cannot be read");
  }
  if (std::abs(box.x_offset_px) > kMaxDistancePx || std::abs(box.y_offset_px) > kMaxDistancePx) {
    reader.Fail(line.number, "a bounding box offset of " + std::to_string(box.x_offset_px) + ", " +
                                 std::to_string(box.y_offset_px) + " pixels cannot be read");
  }
  return box;
}

// Appends one row to the glyph. A row is a single word, so Split has put its digits in the
// keyword, and a second word is an error. The glyph's width must be set already.
void ReadBitmapRow(const Reader& reader, const Line& line, BdfGlyph& glyph) {
  // Rounds up to whole bytes: a width of 9 takes 2 bytes, so 4 digits.
  const size_t row_bytes = static_cast<size_t>(glyph.width_px + 7) / 8;
  if (line.words.size() != 0 || line.keyword.size() < row_bytes * 2) {
    reader.Fail(line.number, "bitmap row '" + std::string(line.keyword) +
                                 std::string(line.words.empty() ? "" : " ...") + "' of " +
                                 glyph.name + " needs " + std::to_string(row_bytes * 2) +
                                 " hexadecimal digits");
  }
  // Checks the padding digits too, and before anything is stored.
  for (size_t i = 0; i < line.keyword.size(); ++i) {
    if (HexDigit(line.keyword[i]) < 0) {
      reader.Fail(line.number, "bitmap row '" + std::string(line.keyword) + "' of " + glyph.name +
                                   " is not hexadecimal");
    }
  }
  // Digits past the glyph's width are padding and are dropped.
  for (size_t i = 0; i < row_bytes; ++i) {
    glyph.rows.push_back(static_cast<uint8_t>(HexDigit(line.keyword[2 * i]) << 4 |
                                              HexDigit(line.keyword[2 * i + 1])));
  }
}

}  // namespace

// Needs x and row inside the bitmap, as it checks neither. The leftmost pixel is the top bit. With
// a width of 12, x 9 in row 1 is in byte 1 * 2 + 1 = 3, shifted right by 7 - 1 = 6.
bool BdfGlyph::Pixel(int x, int row) const {
  const size_t row_bytes = static_cast<size_t>(width_px + 7) / 8;
  const uint8_t byte = rows[static_cast<size_t>(row) * row_bytes + static_cast<size_t>(x / 8)];
  return (byte >> (7 - x % 8)) & 1;
}

BdfFont ParseBdfFont(std::string_view text, const std::string& path) {
  Reader reader(text, path);
  Line line;
  if (!reader.Next(line) || line.keyword != "STARTFONT") {
    // An empty text has read no line yet, so the number is raised from 0 to 1.
    throw ToolError(path + ":" + std::to_string(std::max(1, reader.current_line())) +
                    ": not a BDF font (it does not start with STARTFONT)");
  }
  BdfFont font;
  // Optional values keep "not given" apart from a given 0, which decides whether the fallbacks
  // below apply.
  std::optional<Box> bounds;
  std::optional<int> font_advance_px, ascent_px, descent_px;
  std::string registry, encoding;

  // The header, up to the first character.
  bool in_properties = false;
  bool at_end = false;
  while (true) {
    if (!reader.Next(line)) reader.Fail(reader.current_line(), "the file ends before ENDFONT");
    // Until ENDPROPERTIES, header keywords such as DWIDTH or STARTCHAR are not acted on.
    if (in_properties) {
      if (line.keyword == "ENDPROPERTIES") {
        in_properties = false;
      } else if (line.keyword == "CHARSET_REGISTRY") {
        registry = PropertyValue(line.rest);
      } else if (line.keyword == "CHARSET_ENCODING") {
        encoding = PropertyValue(line.rest);
      } else if (line.keyword == "FONT_ASCENT") {
        ascent_px = ReadCellDistance(reader, line);
      } else if (line.keyword == "FONT_DESCENT") {
        descent_px = ReadCellDistance(reader, line);
      }
      continue;
    }
    if (line.keyword == "STARTPROPERTIES") {
      in_properties = true;
    } else if (line.keyword == "FONTBOUNDINGBOX") {
      bounds = ReadBox(reader, line);
    } else if (line.keyword == "DWIDTH") {
      font_advance_px = ReadAdvance(reader, line);
    } else if (line.keyword == "STARTCHAR" || line.keyword == "ENDFONT") {
      // A font without characters goes straight to ENDFONT; the character loop is then skipped and
      // the glyph list stays empty.
      at_end = line.keyword == "ENDFONT";
      break;
    }
    // CHARS, SIZE, FONT, COMMENT and the like carry nothing the import needs.
  }
  if (!bounds) reader.Fail(line.number, "no FONTBOUNDINGBOX before the characters");
  // Done after the whole header, because the registry and the encoding can come in either order.
  font.charset = CharsetOf(registry, encoding, path);
  // Without the properties the bounding box gives the cell: a height of 16 with a y offset of -4
  // gives an ascent of 12 and a descent of 4.
  font.ascent_px = ascent_px.value_or(bounds->height_px + bounds->y_offset_px);
  font.descent_px = descent_px.value_or(-bounds->y_offset_px);
  font.bounding_width_px = bounds->width_px;

  // The characters: `line` holds a STARTCHAR or ENDFONT here.
  while (!at_end) {
    // Text after ENDFONT is not read.
    if (line.keyword == "ENDFONT") break;
    if (line.keyword != "STARTCHAR") {
      if (!reader.Next(line)) reader.Fail(reader.current_line(), "the file ends before ENDFONT");
      continue;  // lines between characters (COMMENT, unknown extensions) are skipped
    }
    BdfGlyph glyph;
    glyph.name = line.rest.empty() ? "a character" : "character " + std::string(line.rest);
    glyph.line = line.number;
    // The glyph's own DWIDTH comes first, then the one in the header, then the width of the font's
    // bounding box.
    glyph.advance_px = font_advance_px.value_or(bounds->width_px);
    // A character without a BBX line uses the font's bounding box.
    Box box = *bounds;
    bool in_bitmap = false;
    int rows_read = 0;
    while (true) {
      if (!reader.Next(line)) {
        reader.Fail(reader.current_line(), "the file ends inside " + glyph.name + " (from line " +
                                               std::to_string(glyph.line) + ")");
      }
      if (line.keyword == "ENDCHAR") break;
      // Tested before the bitmap branch, so a forgotten ENDCHAR is reported as that and not as a
      // bad bitmap row.
      if (line.keyword == "STARTCHAR" || line.keyword == "ENDFONT") {
        reader.Fail(line.number, std::string(line.keyword) + " inside " + glyph.name +
                                     " (from line " + std::to_string(glyph.line) +
                                     "), which has no ENDCHAR");
      }
      // After BITMAP, lines up to ENDCHAR are taken as rows, so ENCODING, DWIDTH and BBX count
      // only before it.
      if (in_bitmap) {
        if (rows_read == glyph.height_px) {
          reader.Fail(line.number, glyph.name + " has more bitmap rows than the " +
                                       std::to_string(glyph.height_px) + " of its BBX");
        }
        ReadBitmapRow(reader, line, glyph);
        ++rows_read;
      } else if (line.keyword == "ENCODING") {
        glyph.encoding = reader.Number(line, 0);
        // Negative codes become the single value -1.
        if (glyph.encoding < 0) glyph.encoding = -1;
      } else if (line.keyword == "DWIDTH") {
        glyph.advance_px = ReadAdvance(reader, line);
      } else if (line.keyword == "BBX") {
        box = ReadBox(reader, line);
      } else if (line.keyword == "BITMAP") {
        in_bitmap = true;
        // The box is copied here, not at BBX, so that the default box is used too when no BBX
        // came.
        glyph.width_px = box.width_px;
        glyph.height_px = box.height_px;
        glyph.x_offset_px = box.x_offset_px;
        glyph.y_offset_px = box.y_offset_px;
      }
    }
    // Catches an ENDCHAR that comes too early; extra rows were refused in the loop.
    if (rows_read != glyph.height_px) {
      reader.Fail(line.number, glyph.name + " has " + std::to_string(rows_read) + " of the " +
                                   std::to_string(glyph.height_px) + " bitmap rows of its BBX");
    }
    font.glyphs.push_back(std::move(glyph));
    // Brings in the next line for the loop, which expects one that has not been handled.
    if (!reader.Next(line)) reader.Fail(reader.current_line(), "the file ends before ENDFONT");
  }
  return font;
}

}  // namespace lectern::tools
