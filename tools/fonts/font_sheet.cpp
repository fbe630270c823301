#include "tools/fonts/font_convert.h"
#include "tools/tool_error.h"

namespace lectern::tools {

void WriteFontSheetPng(const std::filesystem::path& png, const store::FontFields&) {
  throw ToolError(png.string() + ": font sheets are not written yet");
}

}  // namespace lectern::tools
