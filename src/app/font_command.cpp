// lectern font import FONTFILE... -o FONTS [--name=N]... [--height=H] [--space=W] [--pixels=P]
// lectern font export FONTS -o SHEET.png [--font=N]
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "app/tool_commands.h"
#include "platform/cp437.h"
#include "store/record_writer.h"
#include "tools/fonts/font_convert.h"

namespace lectern::app {
namespace {

// The player has four font slots; a fifth record would never be shown.
constexpr size_t kMaxFonts = 4;

constexpr const char* kFooter = R"(
import: each font becomes one font record, in the order given; up to four fonts. Bitmap fonts
are read as they are: X11 BDF (text) and PCF (compiled), console PSF (PSF1 or PSF2), Windows
FNT and FON (of a FON file of several sizes, the one --pixels names, or the tallest of at most 8
rows); any of them gzip-compressed or not. Outline fonts (TrueType, OpenType, Type 1) are drawn
in black and white at --pixels=P pixels (1 to 8), which they need. Characters are taken in code
page 437, mapped from Unicode, Latin-1 or code page 437 fonts. Each glyph is
trimmed to its inked columns; shades, box drawing and blocks keep the whole cell so that frames
join. Glyphs taller than 8 rows are refused. The 1801 glyph columns are filled in this order:
32-126, 176-223, 128-175, 224-255, 1-31 and 127; characters that no longer fit are left out and
listed on stderr.
--name may be given once per font, in order; a font without one is named after its file.
  lectern font import /usr/share/consolefonts/Uni2-VGA8.psf.gz -o lesson/FONTS
  lectern font import /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --pixels=8 -o FONTS
export: a 16 x 16 sheet of the font's characters (row = high hex digit of the code, column = low
digit); each glyph's columns lie on a blue band, so its width shows.
Exit status: 0 done, 1 an input that cannot be read or has errors, or an output that cannot be
written, 64 bad command line.)";

// Names are typed in UTF-8 and kept in the record in code page 437.
std::string Cp437Name(const std::string& utf8) {
  // Converts one character at a time, with pos moved on by NextUtf8. "é" is two bytes in UTF-8 and
  // becomes the single byte 0x82.
  std::string name;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> ch = platform::NextUtf8(utf8, pos);
    const std::optional<uint8_t> code = ch ? platform::UnicodeToCp437(*ch) : std::nullopt;
    // One message covers three cases: bytes that give no character, a character without a code in
    // the page, and code 0.
    if (!code || *code == 0) {
      throw CLI::ValidationError("--name",
                                 "\"" + utf8 + "\" has a character outside code page 437");
    }
    name += static_cast<char>(*code);
  }
  // The length is measured after the conversion, so it counts characters and not typed bytes:
  // twelve "é" take 24 bytes in UTF-8 and still fit.
  if (name.size() > 12) {
    throw CLI::ValidationError("--name", "\"" + utf8 + "\" is longer than 12 characters");
  }
  return name;
}

// Converts all the fonts before it writes anything, so an exception from ImportFont leaves the
// output file untouched. The names must already be in code page 437, and a 0 for height, space or
// pixels means that the option was not given.
ExitStatus Import(const std::vector<std::string>& files, const std::string& output,
                  const std::vector<std::string>& names, int height_px, int space_px,
                  int pixels_px) {
  std::vector<store::FontFields> fonts;
  for (size_t i = 0; i < files.size(); ++i) {
    tools::FontImportOptions options;
    // Names pair with files by position. With three files and one name, the first font gets the
    // name and the other two keep the default of FontImportOptions.
    if (i < names.size()) options.font_name = names[i];
    // The cast loses nothing, as --height is limited to 1 to 200 and is 0 when absent. A wider
    // range on the option would need a wider field here.
    options.line_height_px = static_cast<uint8_t>(height_px);
    options.space_width_px = space_px;
    options.pixel_height_px = pixels_px;
    fonts.push_back(tools::ImportFont(files[i], options));
  }
  store::WriteFontsFile(output, fonts);
  // The size serves only the message. The font file is already written, so a failure to read its
  // size prints 0 bytes and does not turn the import into a failure.
  std::error_code error;
  const auto bytes = std::filesystem::file_size(output, error);
  std::cout << "imported " << fonts.size() << (fonts.size() == 1 ? " font" : " fonts") << " into "
            << output << " (" << (error ? 0 : bytes) << " bytes)\n";
  return ExitStatus::Success;
}

// The font number counts from 1, as on the command line. The option's range keeps it at 1 or more,
// which the subtraction of 1 below relies on, since size_t would wrap at 0.
ExitStatus Export(const std::string& input, const std::string& output, size_t font_number) {
  const std::vector<store::FontFields> fonts = tools::ReadFontsFile(input);
  // The option admits 1 to 4 whatever the file holds, so the real count is compared here: --font=3
  // on a file of two fonts reports "has 2 fonts, no font 3".
  if (font_number > fonts.size()) {
    std::cerr << "lectern: " << input << ": has " << fonts.size()
              << (fonts.size() == 1 ? " font" : " fonts") << ", no font " << font_number << '\n';
    return ExitStatus::OutsideFailure;
  }
  tools::WriteFontSheetPng(output, fonts[font_number - 1]);
  return ExitStatus::Success;
}

}  // namespace

// Declares both subcommands with their own variables, then lets parsed() tell which one was given.
// Limits on a single value sit on the options; those that compare files with names sit in the
// check below.
ExitStatus RunFontCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Converts bitmap fonts to FONTS records and FONTS records to PNG sheets.",
               "lectern font"};
  cli.footer(kFooter);
  // Exactly one subcommand must be given, which is why the code after parsing can take "not
  // import" to mean export.
  cli.require_subcommand(1);
  std::vector<std::string> files, names;
  std::string import_output;
  // Zero stands for "not given" in all three. The ranges below start at 1, so a typed 0 is refused
  // and cannot be mistaken for it.
  int height_px = 0, space_px = 0, pixels_px = 0;
  // An option bound to a vector would by default also swallow the words after its value. With
  // extra arguments off, each --name takes one word: in "import --name A x.psf", A is the name and
  // x.psf remains a font file. TakeAll then gathers the names of repeated options in order.
  CLI::App* import = cli.add_subcommand("import", "bitmap and outline fonts into a FONTS file");
  import->add_option("FONTFILE", files, "Fonts to import, in slot order (at most 4)")->required();
  import->add_option("-o,--output", import_output, "FONTS file to write")->required();
  import->add_option("--name", names, "Font name, at most 12 characters (once per font)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  import->add_option("--height", height_px, "Line height in pixels (default: the font's cell)")
      ->check(CLI::Range(1, 200));
  import->add_option("--space", space_px, "Width of the space in columns (default: the font's)")
      ->check(CLI::Range(1, 64));
  import
      ->add_option("--pixels", pixels_px,
                   "Pixel height to draw an outline font at, or to pick from a FON file (1 to 8)")
      ->check(CLI::Range(1, tools::kMaxRenderHeightPx));
  std::string input, export_output;
  size_t font_number = 1;
  CLI::App* exporting = cli.add_subcommand("export", "one font of a FONTS file to a PNG sheet");
  exporting->add_option("FONTS", input, "FONTS file")->required();
  exporting->add_option("-o,--output", export_output, "PNG file to write")->required();
  exporting->add_option("--font", font_number, "Which font, 1 to 4 (default 1)")
      ->check(CLI::Range(1, 4));

  // The counts are compared first, then the names are converted in place, so Import receives them
  // in code page 437. The conversion belongs here because Cp437Name throws CLI's own validation
  // error, which is meant for the parsing step and not for the conversion run after it. It must
  // happen once only: a second pass would read code page bytes as UTF-8.
  const auto check = [&] {
    if (import->parsed() && files.size() > kMaxFonts) {
      throw CLI::ValidationError(
          "FONTFILE", std::to_string(files.size()) + " fonts given; a FONTS file holds at most 4");
    }
    if (import->parsed() && names.size() > files.size()) {
      throw CLI::ValidationError("--name", std::to_string(names.size()) + " names for " +
                                               std::to_string(files.size()) + " fonts");
    }
    // For an export the list is empty and the loop does nothing.
    for (std::string& name : names) name = Cp437Name(name);
  };
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args, check)) return *stop;
  return RunReportingFailures([&] {
    if (import->parsed())
      return Import(files, import_output, names, height_px, space_px, pixels_px);
    return Export(input, export_output, font_number);
  });
}

}  // namespace lectern::app
