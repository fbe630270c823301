// lectern picture import PNG... -o LIB.ILB|FILE.IMG [--palette=P]
// lectern picture export LIB.ILB|FILE.IMG -o DIR [--palette=P]
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "app/tool_commands.h"
#include "platform/shown_text.h"
#include "tools/pictures/picture_library.h"

namespace lectern::app {
namespace {

constexpr const char* kPaletteHelp =
    "mono (640 pixels, black and white), cga0-low, cga0-high, cga1-low, cga1-high (320 pixels, "
    "four colours), or the graphics mode that shows it: 0 cga0-high, 1 cga1-high, 2 cga0-low, "
    "3 cga1-low, 4 mono";

constexpr const char* kImportHelp = R"(
Each PNG (indexed, grey or RGB) becomes the library entry named after its file stem, at most 8
characters, letter case kept. Every colour must be one of the palette's, exactly as the player
shows it, on a black background; without --palette, the one palette that holds all of a
picture's colours is taken. Fully transparent pixels make a mask, stored as the entry NAME& (so
NAME has at most 7 characters then). -o FILE.IMG writes one PNG as a picture file (TITLE.IMG,
CREDITS.IMG).)";

constexpr const char* kExportHelp = R"(
Each entry becomes DIR/NAME.png, its mask NAME& its transparent pixels. Without --palette, a
picture that only fits 1 bit a pixel is shown as mono, any other as cga1-high.)";

constexpr const char* kStatusHelp = R"(
Exit status: 0 done, 1 an input that cannot be read or has errors, or an output that cannot be
written, 64 bad command line.)";

void AddPaletteOption(CLI::App& command, std::string& palette) {
  command.add_option("--palette", palette, kPaletteHelp)->check([](const std::string& name) {
    return tools::PaletteByName(name) ? std::string() : "unknown palette " + name;
  });
}

}  // namespace

ExitStatus RunPictureCommand(const std::vector<std::string>& args) {
  CLI::App cli{"Converts pictures between PNG files and picture libraries.", "lectern picture"};
  cli.footer(std::string(kImportHelp) + "\n" + kExportHelp + "\n" + kStatusHelp);
  cli.require_subcommand(1);
  std::vector<std::string> pngs;
  std::string import_output, import_palette;
  CLI::App* import = cli.add_subcommand("import", "PNG files into a picture library or IMG file");
  import->add_option("PNG", pngs, "Pictures to import, in library order")->required();
  import->add_option("-o,--output", import_output, "LIB.ILB or FILE.IMG to write")->required();
  AddPaletteOption(*import, import_palette);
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
  const auto palette_of = [](const std::string& name) {
    return name.empty() ? std::nullopt : tools::PaletteByName(name);
  };
  return RunReportingFailures([&] {
    if (import->parsed()) {
      const std::vector<std::filesystem::path> files(pngs.begin(), pngs.end());
      const size_t written =
          tools::ImportPictures(files, import_output, palette_of(import_palette));
      std::error_code error;
      const auto bytes = std::filesystem::file_size(import_output, error);
      std::cout << "imported " << files.size() << (files.size() == 1 ? " picture" : " pictures");
      const size_t masks = written - files.size();
      if (masks > 0) std::cout << " and " << masks << (masks == 1 ? " mask" : " masks");
      std::cout << " into " << import_output << " (" << (error ? 0 : bytes) << " bytes)\n";
      return ExitStatus::Success;
    }
    const tools::ExportReport report =
        tools::ExportPictures(input, export_output, palette_of(export_palette));
    for (const std::string& note : report.notes)
      std::cerr << "lectern: " << platform::ShownMessage(note) << '\n';
    return report.complete ? ExitStatus::Success : ExitStatus::OutsideFailure;
  });
}

}  // namespace lectern::app
