// The font importer's FreeType side (BDF, PCF, Windows FNT and FON, outline fonts), plain or
// gzip-packed, from a file as the font command reads it; an outline font is drawn 8 pixels high.
#include "fuzz_files.h"
#include "tools/fonts/font_convert.h"
#include "tools/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  const std::filesystem::path font = lectern::fuzz::FreshScratch("font") / "font";
  fuzz::WriteBytes(font, {data, size});
  tools::FontImportOptions options;
  options.pixel_height_px = 8;
  options.warn = [](const std::string&) {};
  try {
    tools::ImportFont(font, options);
  } catch (const tools::ToolError&) {
  }
  return 0;
}
