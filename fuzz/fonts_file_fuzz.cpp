// The reader of a lesson's FONTS file, as the font command exports it: every record read and
// drawn as a character sheet.
#include "fuzz_files.h"
#include "tools/fonts/font_convert.h"
#include "tools/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  const std::filesystem::path folder = fuzz::FreshScratch("fonts");
  fuzz::WriteBytes(folder / "FONTS", {data, size});
  try {
    for (const store::FontFields& font : tools::ReadFontsFile(folder / "FONTS")) {
      tools::WriteFontSheetPng(folder / "sheet.png", font);
    }
  } catch (const tools::ToolError&) {
  }
  return 0;
}
