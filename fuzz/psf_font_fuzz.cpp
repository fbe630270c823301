// The PSF font importer (plain or gzip-packed), from a file as the font command reads it.
#include "fuzz_files.h"
#include "tools/fonts/font_convert.h"
#include "tools/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  const std::filesystem::path font = lectern::fuzz::FreshScratch("psf") / "font.psf";
  fuzz::WriteBytes(font, {data, size});
  tools::FontImportOptions options;
  options.warn = [](const std::string&) {};
  try {
    tools::ImportFont(font, options, tools::FontKind::Psf);
  } catch (const tools::ToolError&) {
  }
  return 0;
}
