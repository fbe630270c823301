// The character sets of X11 bitmap fonts (BDF and PCF), as their CHARSET_REGISTRY and
// CHARSET_ENCODING properties name them, and which of them map to code page 437.
#pragma once

#include <string>

namespace lectern::tools {

// What the character codes of a font mean.
enum class BdfCharset { Unicode, Latin1, CodePage437 };

// Unicode for registry ISO10646 or none, Latin-1 for ISO8859-1, code page 437 as it is for IBM,
// CP437, IBM-CP437, MICROSOFT-CP437 and IBMPC. Throws ToolError ("PATH: ...") for any other.
BdfCharset BdfCharsetOf(const std::string& registry, const std::string& encoding,
                        const std::string& path);

}  // namespace lectern::tools
