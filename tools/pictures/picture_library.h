// The picture converter's two directions: PNG files into a picture library (or one IMG file), and
// a library's or IMG file's pictures out to PNG files, one per entry, named after it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pictures/image_library.h"
#include "store/record_writer.h"
#include "tools/pictures/picture_convert.h"
#include "tools/pictures/picture_fit.h"

namespace lectern::tools {

// The library name of the picture in a PNG file: its file stem as written, in code page 437. The
// player looks pictures up with letter case significant, so the stem is not upper-cased: a lesson
// that names "ball" finds ball.png's picture. At most 8 characters, or 7 for a picture with a
// mask, whose mask entry adds "&". Throws ToolError naming the file.
std::string PictureNameOf(const std::filesystem::path& png, bool masked);

// The packed form of a picture, refused (ToolError naming `source`) when it is larger than the
// player's picture buffer takes.
std::vector<uint8_t> PackedPicture(const PictureImage& picture,
                                   const std::filesystem::path& source);

// The library entries of one picture: NAME, and NAME& for its mask.
std::vector<pictures::ILBEntryFields> LibraryEntriesOf(const std::string& name,
                                                       const ImportedPicture& picture,
                                                       const std::filesystem::path& source);

// Reads the PNGs (see ReadPicturePng) and writes `output`: a picture library for a name ending in
// .ILB, in the order given, or for .IMG (one PNG, no transparency) a single packed picture. Names
// that repeat, and pictures too large for the screen or the picture buffer, throw ToolError and
// nothing is written. With `fit`, each file (PNG or JPEG) is fitted instead (see FitPicture), and
// `fitted` (when given) gets a line for each: "PATH: PALETTE, W x H pixels, colour error E".
// Returns the number of pictures written, masks counted.
size_t ImportPictures(std::span<const std::filesystem::path> pngs,
                      const std::filesystem::path& output, std::optional<PicturePalette> palette,
                      const std::optional<FitOptions>& fit = std::nullopt,
                      std::vector<std::string>* fitted = nullptr);

struct ExportReport {
  std::vector<std::filesystem::path> written;
  // One line for each entry that was left out or lost something, "PATH: entry N NAME: what".
  std::vector<std::string> notes;
  // False when some entry could not be exported at all (not for a name the player never finds).
  bool complete = true;
};

// Writes each picture of a library (or the one picture of an IMG file, named after the file) into
// `directory` as NAME.png in the palette's colours; without a palette, the depth is the one the
// bitmap's length fits, and four-colour pictures take cga1-high. A mask NAME& that ReadPicturePng
// would give back from transparency goes into NAME.png as its transparent pixels; any other mask
// is written as NAME&.png like a picture, so that importing the files gives the same entries
// either way. Throws ToolError when the input cannot be read or is cut inside an entry.
ExportReport ExportPictures(const std::filesystem::path& input,
                            const std::filesystem::path& directory,
                            std::optional<PicturePalette> palette);

}  // namespace lectern::tools
