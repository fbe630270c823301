/*
 * Decides how a font's character codes are to be read, from its two charset properties. Names are
 * compared in capitals, so "iso8859" counts as "ISO8859"; whatever matches no rule is an error
 * that names the charset as the font wrote it.
 */
#include "tools/fonts/bdf_charset.h"

#include <cctype>

#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

BdfCharset BdfCharsetOf(const std::string& registry, const std::string& encoding,
                        const std::string& path) {
  const std::string r = Upper(registry);
  const std::string e = Upper(encoding);
  if (r.empty() || r == "ISO10646") return BdfCharset::Unicode;
  if (r == "ISO8859" && e == "1") return BdfCharset::Latin1;
  // IBM and MICROSOFT need the encoding to say 437; the other names settle it alone.
  if (((r == "IBM" || r == "MICROSOFT") && (e == "CP437" || e == "437")) || r == "CP437" ||
      r == "IBM-CP437" || r == "MICROSOFT-CP437" || r == "IBMPC") {
    return BdfCharset::CodePage437;
  }
  throw ToolError(path + ": the font's characters are in " + registry +
                  (encoding.empty() ? "" : "-" + encoding) +
                  "; fonts in Unicode (ISO10646), Latin-1 (ISO8859-1) or code page 437 can be "
                  "imported");
}

}  // namespace lectern::tools
