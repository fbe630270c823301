// Build-time generator of the adapter font: reads two PSF console fonts and writes a C++ source
// that defines the 256 glyphs of code page 437. Usage: fontgen UNICODE_FONT.psf CP865_FONT.psf
// OUT.cpp
//
// The glyphs come by position from the cp865 font, which is laid out in code-page order and has a
// distinct glyph for every character. Code page 865 differs from 437 in three places (ø, Ø and ¤
// stand where 437 has ¢, ¥ and »); those three are taken from the Unicode font through its
// Unicode table. The Unicode font is not the main source because it shares glyphs between
// characters it only approximates (single and double box lines, α and ß, ▲ and ↑).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tools/fonts/psf_font.h"
#include "tools/tool_error.h"

namespace {

struct PsfFont {
  std::vector<uint8_t> glyphs;       // 8 bytes per glyph, one byte per row
  std::map<char32_t, int> glyph_of;  // Unicode character -> glyph index, when the font maps them
};

bool ReadPsf1(const char* path, PsfFont& font) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    const lectern::tools::PsfFont psf = lectern::tools::ParsePsfFont(data, path);
    if (psf.width_px != 8 || psf.height_px != 8 || psf.glyph_count < 256) {
      std::fprintf(stderr, "fontgen: %s: not an 8 x 8 font of 256 glyphs or more\n", path);
      return false;
    }
    font.glyphs = psf.glyphs;
    for (int glyph = 0; glyph < psf.glyph_count; ++glyph) {
      for (const char32_t ch : psf.unicode[static_cast<size_t>(glyph)]) {
        font.glyph_of.emplace(ch, glyph);
      }
    }
  } catch (const lectern::tools::ToolError& error) {
    std::fprintf(stderr, "fontgen: %s\n", error.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fontgen UNICODE_FONT.psf CP865_FONT.psf OUT.cpp\n");
    return 2;
  }
  PsfFont unicode_font, cp_font;
  if (!ReadPsf1(argv[1], unicode_font) || !ReadPsf1(argv[2], cp_font)) return 1;
  if (unicode_font.glyph_of.empty()) {
    std::fprintf(stderr, "fontgen: %s has no Unicode table\n", argv[1]);
    return 1;
  }

  std::string out =
      "// Generated at build time from Debian's console fonts; do not edit.\n"
      "#include <array>\n\n#include \"platform/adapter_font.h\"\n\n"
      "namespace lectern::platform {\nnamespace {\n"
      "constexpr std::array<std::array<uint8_t, 8>, 256> kGlyphs = {{\n";
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = lectern::platform::Cp437ToUnicode(static_cast<uint8_t>(code));
    const uint8_t* rows = nullptr;
    std::vector<uint8_t> blank(8, 0);
    const bool differs_in_865 = code == 155 || code == 157 || code == 175;
    if (code == 0) {
      rows = blank.data();  // the NUL cell shows nothing
    } else if (differs_in_865) {
      const auto it = unicode_font.glyph_of.find(ch);
      if (it == unicode_font.glyph_of.end()) {
        std::fprintf(stderr, "fontgen: %s has no glyph for U+%04X\n", argv[1],
                     static_cast<unsigned>(ch));
        return 1;
      }
      rows = &unicode_font.glyphs[static_cast<size_t>(it->second) * 8];
    } else {
      rows = &cp_font.glyphs[static_cast<size_t>(code) * 8];
    }
    char line[128];
    std::snprintf(
        line, sizeof line,
        "    {{0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X}},  // %d\n", rows[0],
        rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7], code);
    out += line;
  }
  out +=
      "}};\n}  // namespace\n\n"
      "std::span<const uint8_t, 8> AdapterGlyph(uint8_t code) { return kGlyphs[code]; }\n\n"
      "}  // namespace lectern::platform\n";

  std::ofstream file(argv[3], std::ios::binary);
  file << out;
  return file ? 0 : 1;
}
