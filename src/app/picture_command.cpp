// lectern picture import PNG... -o LIB.ILB|FILE.IMG [--palette=P] [--fit [--dither] [--size=WxH]]
// lectern picture export LIB.ILB|FILE.IMG -o DIR [--palette=P]
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/tool_commands.h"
#include "platform/shown_text.h"
#include "tools/pictures/picture_library.h"

namespace lectern::app {
namespace {

// Shown by both subcommands through AddPaletteOption. A name listed here must be one that
// PaletteByName knows, or the option's check would refuse what the help offers.
constexpr const char* kPaletteHelp =
    "mono (640 pixels, black and white), cga0-low, cga0-high, cga1-low, cga1-high (320 pixels, "
    "four colours), or the graphics mode that shows it: 0 cga0-high, 1 cga1-high, 2 cga0-low, "
    "3 cga1-low, 4 mono";

// A raw string, so its line breaks and indents appear in the help as they stand here. The newline
// at its start sets it off from what is printed before it.
constexpr const char* kImportHelp = R"(
Each PNG (indexed, grey or RGB) becomes the library entry named after its file stem, at most 8
characters, letter case kept. Every colour must be one of the palette's, exactly as the player
shows it, on a black background; without --palette, the one palette that holds all of a
picture's colours is taken. Fully transparent pixels make a mask, stored as the entry NAME& (so
NAME has at most 7 characters then). -o FILE.IMG writes one PNG as a picture file (TITLE.IMG,
CREDITS.IMG).

--fit takes any PNG or JPEG: it is scaled to fill the palette's screen (or --size, in the
palette's pixels) as far as its shape allows, the shape of the screen's pixels taken into
account, and mapped to the palette's nearest colours; --dither spreads the error over the
neighbouring pixels, so that areas between colours keep their shade. Without --palette, the
palette whose colours come nearest is taken, and a line says which. Partly transparent areas
become holes where less than half of a pixel is covered.
  lectern picture import photo.jpg -o LESSON.ILB --fit --dither --palette=cga1-low
  lectern picture import logo.png -o TITLE.IMG --fit --size=160x100)";

constexpr const char* kExportHelp = R"(
Each entry becomes DIR/NAME.png, its mask NAME& its transparent pixels. Without --palette, a
picture that only fits 1 bit a pixel is shown as mono, any other as cga1-high.)";

constexpr const char* kStatusHelp = R"(
Exit status: 0 done, 1 an input that cannot be read or has errors, or an output that cannot be
written, 64 bad command line.)";

// The option keeps a reference to the string, so that must live until parsing is done. The check
// follows CLI11's convention: an empty string accepts the value and any other text is the error
// message. Without the option the string stays empty, which palette_of later turns into no
// palette.
void AddPaletteOption(CLI::App& command, std::string& palette) {
  command.add_option("--palette", palette, kPaletteHelp)->check([](const std::string& name) {
    return tools::PaletteByName(name) ? std::string() : "unknown palette " + name;
  });
}

// "160x100" (or "160X100"): a box on the screen, at most the wide screen's 640 x 200.
std::optional<tools::BoxSize> BoxOf(const std::string& text) {
  // Splits at the first x only. In 160x100x2 the height would be "100x2", which the digit test
  // then refuses.
  const size_t by = text.find_first_of("xX");
  if (by == std::string::npos) return std::nullopt;
  const auto number = [](const std::string& digits) -> std::optional<uint16_t> {
    // At most three digits keeps the value to 999, so stoi cannot overflow and the cast to
    // uint16_t loses nothing. Signs and spaces are refused as non-digits, so -5 never reaches the
    // conversion.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    return static_cast<uint16_t>(std::stoi(digits));
  };
  // A missing side gives an empty string, not an exception: for "160x" the second substr starts
  // exactly at the end, which is allowed, and the empty text is refused as a number.
  const auto width = number(text.substr(0, by));
  const auto height = number(text.substr(by + 1));
  // The two tests for a missing number come first because the others dereference it. 640x200
  // passes and 641x200 does not; 000 is a valid number to the lambda and is refused here as less
  // than 1.
  if (!width || !height || *width < 1 || *width > 640 || *height < 1 || *height > 200) {
    return std::nullopt;
  }
  return tools::BoxSize{*width, *height};
}

}  // namespace

ExitStatus RunPictureCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Converts pictures between PNG files and picture libraries.", "lectern picture"};
  cli.footer(std::string(kImportHelp) + "\n" + kExportHelp + "\n" + kStatusHelp);
  // Exactly one subcommand has to be given, so once parsing succeeds, a run that is not an import
  // is an export. The code at the end relies on this and does not test for it.
  cli.require_subcommand(1);
  std::vector<std::string> pngs;
  std::string import_output, import_palette;
  CLI::App* import = cli.add_subcommand("import", "PNG files into a picture library or IMG file");
  import->add_option("PNG", pngs, "Pictures to import, in library order")->required();
  import->add_option("-o,--output", import_output, "LIB.ILB or FILE.IMG to write")->required();
  AddPaletteOption(*import, import_palette);
  bool fit = false, dither = false;
  std::string size;
  // The pointer is kept so that --dither and --size can require this flag; either of them without
  // --fit is refused while the command line is parsed.
  CLI::Option* fit_flag =
      import->add_flag("--fit", fit, "Scale any PNG or JPEG and map it to the palette's colours");
  import->add_flag("--dither", dither, "With --fit: spread each pixel's colour error")
      ->needs(fit_flag);
  // Uses the same BoxOf as the import itself, so a size that passes here also converts there.
  const auto box_check = [](const std::string& text) {
    return BoxOf(text) ? std::string() : "a size is WxH, 1 to 640 by 1 to 200: " + text;
  };
  import->add_option("--size", size, "With --fit: the box to fit into, WxH in the palette's pixels")
      ->needs(fit_flag)
      ->check(box_check);
  import->footer(std::string(kImportHelp) + "\n" + kStatusHelp);
  std::string input, export_output, export_palette;
  CLI::App* exporting = cli.add_subcommand("export", "a library's or IMG file's pictures to PNG");
  exporting->add_option("INPUT", input, "LIB.ILB or FILE.IMG")->required();
  exporting->add_option("-o,--output", export_output, "Folder for the PNG files")
      ->required()
      ->type_name("FOLDER");
  AddPaletteOption(*exporting, export_palette);
  exporting->footer(std::string(kExportHelp) + "\n" + kStatusHelp);

  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  // An empty name means that --palette was not given, and the choice is left to the picture tools.
  // Unknown names were already refused by the option's check.
  const auto palette_of = [](const std::string& name) {
    return name.empty() ? std::nullopt : tools::PaletteByName(name);
  };
  return RunReportingFailures([&] {
    if (import->parsed()) {
      const std::vector<std::filesystem::path> files(pngs.begin(), pngs.end());
      std::optional<tools::FitOptions> fitting;
      // Stays empty without --fit, which asks for an exact import. BoxOf gives nothing only when
      // --size was left out, since a malformed size has been refused during parsing.
      if (fit) fitting = tools::FitOptions{.dither = dither, .box = BoxOf(size)};
      std::vector<std::string> fitted;
      size_t written = 0;
      try {
        written = tools::ImportPictures(files, import_output, palette_of(import_palette), fitting,
                                        &fitted);
      } catch (const tools::PictureNotExact& error) {
        // An exact import that fails for its colours or format is turned into a ToolError that
        // also points to --fit, the option the user may not know of.
        throw tools::ToolError(std::string(error.what()) +
                               "; --fit scales any picture and maps it to a palette");
      }
      for (const std::string& line : fitted) std::cout << line << '\n';
      std::error_code error;
      // The size is only for the summary line. With the error_code form a failure here does not
      // throw and so does not turn a finished import into a failed one; 0 is printed instead.
      const auto bytes = std::filesystem::file_size(import_output, error);
      std::cout << "imported " << files.size() << (files.size() == 1 ? " picture" : " pictures");
      // The number written includes the masks: 3 files and 4 entries give "3 pictures and 1 mask".
      // The subtraction is unsigned, so it relies on ImportPictures counting at least one entry
      // for each file.
      const size_t masks = written - files.size();
      if (masks > 0) std::cout << " and " << masks << (masks == 1 ? " mask" : " masks");
      std::cout << " into " << import_output << " (" << (error ? 0 : bytes) << " bytes)\n";
      return ExitStatus::Success;
    }
    const tools::ExportReport report =
        tools::ExportPictures(input, export_output, palette_of(export_palette));
    for (const std::string& note : report.notes)
      std::cerr << "lectern: " << platform::ShownMessage(note) << '\n';
    // Notes alone do not make the command fail; only the report's complete flag decides the
    // status.
    return report.complete ? ExitStatus::Success : ExitStatus::OutsideFailure;
  });
}

}  // namespace lectern::app
