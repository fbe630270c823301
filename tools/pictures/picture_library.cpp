/*
 * Converts pictures in both directions between PNG files and the packed formats, with the
 * extension of the library or IMG path choosing the format. Import reads, names and packs every
 * picture in memory and writes the output in one step at the end, so a picture that is refused
 * leaves no half-made library. Export works in three passes: it decodes all entries, then pairs
 * pictures with their masks, then writes the PNGs. Pairing has to wait for the whole library
 * because a mask may stand before or after its picture. Entry names stay in code page 437
 * throughout and become UTF-8 just for messages and file names.
 */
#include "tools/pictures/picture_library.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "pictures/image_library.h"
#include "pictures/img_file.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "store/record_bytes.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

namespace fs = std::filesystem;

// Counted in code page 437 characters, one byte each, and the mask's suffix takes one of them.
constexpr size_t kNameMaxChars = 8;
constexpr char kMaskSuffix = '&';
constexpr int kFourColourDefaultBits = 2;

enum class OutputKind { Library, Picture };

// Changes ASCII capitals and leaves other bytes as they are, so the result does not depend on the
// locale and UTF-8 sequences come through whole.
std::string Lowered(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// Goes by the extension alone, in either case, and never looks at the contents. Import refuses a
// path that gives nothing here, while export reads such a file as a library.
std::optional<OutputKind> KindOf(const fs::path& path) {
  const std::string extension = Lowered(path.extension().string());
  if (extension == ".ilb") return OutputKind::Library;
  if (extension == ".img") return OutputKind::Picture;
  return std::nullopt;
}

std::vector<uint8_t> ReadWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // CannotOpen reads errno, so nothing may come between the failed open and this call.
  if (!file) throw ToolError(CannotOpen(path));
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>()};
  if (file.bad()) throw ToolError(path.string() + ": read error");
  return bytes;
}

// The record writer reports a file it cannot write as a lesson error; here it is the tool's.
template <class Write>
void Writing(Write write) {
  try {
    write();
  } catch (const platform::FatalError& error) {
    throw ToolError(error.path() + ": " + error.what());
  }
}

// An entry name as the terminal shows it.
std::string NameText(const std::string& name) {
  std::string text;
  for (const char c : name) {
    platform::AppendUtf8(text, platform::Cp437ToUnicode(static_cast<uint8_t>(c)));
  }
  return text;
}

// The file name for an entry: its code page 437 characters as UTF-8. Nothing for a name that no
// file can bear.
std::optional<std::string> FileNameOf(const std::string& name) {
  // The length is given because the set holds a zero byte, at which a plain literal would end,
  // leaving '/' as the one character looked for.
  if (name.empty() || name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    return std::nullopt;
  }
  return NameText(name) + ".png";
}

// The depth the bitmap was most likely made at: the two-colour depth when the unpacked bytes
// hold a picture at 1 bit a pixel but are too few for 2 bits; the four-colour depth otherwise
// (a picture at most 4 pixels wide has the same length either way).
int GuessBitsPerPixel(std::span<const uint8_t> bitmap) {
  // The two 16-bit size fields take 4 bytes; anything shorter has no size to reckon with.
  if (bitmap.size() < 4) return kFourColourDefaultBits;
  // The fields hold each size less one. For 320 x 200 they are 319 and 199, which makes 4 + 200 *
  // 40 = 8004 bytes at 1 bit and 4 + 200 * 80 = 16004 at 2 bits. A bitmap of 8004 to 16003 bytes
  // is therefore taken as two-colour, and one of 16004 or more as four-colour.
  const uint16_t width_px = static_cast<uint16_t>(store::ReadUint16(bitmap, 0) + 1);
  const size_t height_px = size_t{store::ReadUint16(bitmap, 2)} + 1;
  const size_t mono_bytes = 4 + height_px * pictures::BitmapRowBytes(width_px, 1);
  const size_t four_colour_bytes = 4 + height_px * pictures::BitmapRowBytes(width_px, 2);
  return bitmap.size() >= mono_bytes && bitmap.size() < four_colour_bytes ? 1
                                                                          : kFourColourDefaultBits;
}

PicturePalette PaletteForBits(int bits_per_pixel) {
  return bits_per_pixel == 1 ? PicturePalette::Mono : PicturePalette::Cga1High;
}

// One entry as it will be exported.
struct Decoded {
  size_t number = 0;  // from 1, in file order
  std::string name;
  PictureImage picture;
  PicturePalette palette = PicturePalette::Cga1High;
  bool loses_bytes = false;  // bits after the pixels or bytes after the rows are not kept
};

}  // namespace

std::string PictureNameOf(const fs::path& png, bool masked) {
  const std::string stem = png.stem().string();
  std::string name;
  // NextUtf8 moves pos past the character it reads, which is why the loop has no step of its own.
  for (size_t pos = 0; pos < stem.size();) {
    const auto ch = platform::NextUtf8(stem, pos);
    const auto code = ch ? platform::UnicodeToCp437(*ch) : std::nullopt;
    // Broken UTF-8, a character outside code page 437 and code 0 are all refused alike.
    if (!code || *code == 0) {
      throw ToolError(png.string() + ": the file name has a character that picture names " +
                      "(code page 437) do not have");
    }
    name.push_back(static_cast<char>(*code));
  }
  if (name.empty()) throw ToolError(png.string() + ": the file name gives no picture name");
  // The length is checked after conversion, so an accented letter that takes two bytes in UTF-8
  // counts once. "elephant" has 8 characters and passes without a mask, but with one it is
  // refused, since "elephant&" would have 9.
  const size_t max_chars = masked ? kNameMaxChars - 1 : kNameMaxChars;
  if (name.size() > max_chars) {
    throw ToolError(png.string() + ": the picture name " + stem + " has " +
                    std::to_string(name.size()) + " characters, at most " +
                    std::to_string(max_chars) +
                    (masked ? " for a picture with transparent pixels, whose mask adds \"&\""
                            : " fit a picture name"));
  }
  return name;
}

std::vector<uint8_t> PackedPicture(const PictureImage& picture, const fs::path& source) {
  std::vector<uint8_t> packed = pictures::PackImage(BitmapOf(picture));
  if (packed.size() > pictures::kPictureBufferBytes) {
    throw ToolError(source.string() + ": packs to " + std::to_string(packed.size()) +
                    " bytes, more than the " + std::to_string(pictures::kPictureBufferBytes) +
                    " a picture may take (fewer colour changes pack smaller)");
  }
  return packed;
}

// The picture comes before its mask. The name must already leave room for the suffix, as
// PictureNameOf sees to when told the picture is masked; the length is not checked again here.
std::vector<pictures::ILBEntryFields> LibraryEntriesOf(const std::string& name,
                                                       const ImportedPicture& picture,
                                                       const fs::path& source) {
  std::vector<pictures::ILBEntryFields> entries;
  entries.push_back({.Name = name, .Packed = PackedPicture(picture.picture, source)});
  if (picture.mask) {
    entries.push_back({.Name = name + kMaskSuffix, .Packed = PackedPicture(*picture.mask, source)});
  }
  return entries;
}

size_t ImportPictures(std::span<const fs::path> pngs, const fs::path& output,
                      std::optional<PicturePalette> palette, const std::optional<FitOptions>& fit,
                      std::vector<std::string>* fitted) {
  // Both ways of reading end in an ImportedPicture, so the code below need not know whether the
  // file was fitted. The report line is added as soon as a file is fitted, and stays in `fitted`
  // even if a later file throws.
  const auto read = [&](const fs::path& png) {
    if (!fit) return ReadPicturePng(png, palette);
    FittedPicture picture = FitPicture(png, palette, *fit);
    if (fitted != nullptr) {
      char error[16];
      std::snprintf(error, sizeof error, "%.3f", picture.rms_error);
      fitted->push_back(png.string() + ": " + PaletteName(picture.palette) + ", " +
                        std::to_string(picture.imported.picture.width_px) + " x " +
                        std::to_string(picture.imported.picture.height_px) +
                        " pixels, colour error " + error);
    }
    // A member of a local is not moved on return by itself; without the move its pixels would be
    // copied.
    return std::move(picture.imported);
  };
  const auto kind = KindOf(output);
  // Checked before any PNG is read, so a mistyped output name fails at once.
  if (!kind) throw ToolError(output.string() + ": name an .ILB library or an .IMG picture");
  if (*kind == OutputKind::Picture) {
    if (pngs.size() != 1) {
      throw ToolError(output.string() + ": an IMG file holds one picture, " +
                      std::to_string(pngs.size()) + " PNG files were given");
    }
    const ImportedPicture picture = read(pngs.front());
    if (picture.mask) {
      throw ToolError(pngs.front().string() +
                      ": has transparent pixels, but an IMG file holds no mask");
    }
    // Called for its size check alone: the packed bytes are dropped, and WriteIMGFile is handed
    // the bitmap.
    PackedPicture(picture.picture, pngs.front());  // refuses what the player cannot take
    Writing([&] { pictures::WriteIMGFile(output, BitmapOf(picture.picture)); });
    return 1;
  }
  std::vector<pictures::ILBEntryFields> entries;
  std::map<std::string, fs::path> taken;
  for (const fs::path& png : pngs) {
    const ImportedPicture picture = read(png);
    // The picture has to be read first, because having a mask shortens the name it may bear.
    const std::string name = PictureNameOf(png, picture.mask.has_value());
    for (pictures::ILBEntryFields& entry : LibraryEntriesOf(name, picture, png)) {
      // The player finds only the first of two entries with one name, so a second is a mistake.
      const auto [at, fresh] = taken.emplace(entry.Name, png);
      // emplace keeps the first owner of a name, so `at` leads to the earlier file. Masks are
      // checked too: "a&.png" clashes with an "a.png" that has transparent pixels, as both make an
      // entry "a&".
      if (!fresh) {
        throw ToolError(png.string() + ": the picture name " + NameText(entry.Name) +
                        " is taken already, by " + at->second.string());
      }
      entries.push_back(std::move(entry));
    }
  }
  Writing([&] { pictures::WriteILBFile(output, entries); });
  return entries.size();
}

ExportReport ExportPictures(const fs::path& input, const fs::path& directory,
                            std::optional<PicturePalette> palette) {
  const std::vector<uint8_t> bytes = ReadWholeFile(input);
  std::vector<pictures::ILBEntryFields> entries;
  // An IMG file becomes a list of one entry, so that both kinds of input share the rest of the
  // function.
  const bool single_picture = KindOf(input) == OutputKind::Picture;
  if (single_picture) {
    // An IMG file is a picture of its own; its name is the file's, as the player opens it.
    entries.push_back({.Name = input.stem().string(), .Packed = bytes});
  } else {
    try {
      entries = pictures::ParseImageLibrary(bytes, input.string());
    } catch (const platform::FatalError& error) {
      throw ToolError(input.string() + ": " + error.what());
    }
  }

  ExportReport report;
  // An IMG picture's name comes from its path and is shown as it is; a library name is code page
  // 437 and has to be converted.
  const auto note = [&](size_t number, const std::string& name, const std::string& what) {
    report.notes.push_back(input.string() + ": entry " + std::to_string(number) + " " +
                           (single_picture ? name : NameText(name)) + ": " + what);
  };
  std::map<std::string, Decoded> decoded;
  // The map sorts by name, so this list keeps the order of the file for pairing and writing.
  std::vector<std::string> order;
  for (size_t i = 0; i < entries.size(); ++i) {
    const pictures::ILBEntryFields& entry = entries[i];
    if (decoded.contains(entry.Name)) {
      note(i + 1, entry.Name,
           "has the name of an earlier entry, and the player only ever finds the first; not "
           "exported");
      continue;
    }
    std::vector<uint8_t> buffer(pictures::kPictureBufferBytes);
    const size_t unpacked_bytes = pictures::UnpackImage(entry.Packed, buffer);
    const std::span<const uint8_t> bitmap(buffer.data(), unpacked_bytes);
    // A palette given by the caller settles the depth; the guess from the length is used just when
    // there is none.
    const int bits = palette ? BitsPerPixelOf(*palette) : GuessBitsPerPixel(bitmap);
    Decoded picture;
    picture.number = i + 1;
    picture.name = entry.Name;
    try {
      picture.picture = PictureOfBitmap(bitmap, bits);
    } catch (const ToolError& error) {
      // One entry that cannot be decoded is noted and passed over, and the others are still
      // exported.
      note(i + 1, entry.Name, std::string(error.what()) + "; not exported");
      report.complete = false;
      continue;
    }
    picture.palette = palette ? *palette : PaletteForBits(bits);
    // The bitmap is rebuilt from the decoded pixels and compared with the original, which shows up
    // whatever a PNG cannot hold. A row 5 pixels wide at 1 bit, for example, leaves 3 bits of its
    // byte unused, and the two differ if any of those was set.
    picture.loses_bytes = !std::ranges::equal(BitmapOf(picture.picture), bitmap);
    order.push_back(entry.Name);
    decoded.emplace(entry.Name, std::move(picture));
  }

  // A mask that transparency carries exactly travels inside its picture's PNG.
  std::set<std::string> carried_masks;
  std::set<std::string> with_mask;
  // The order of the file decides chains of names. With "a", "a&", "a&&", the first takes "a&" as
  // its mask and "a&&" is written on its own. In the reverse order "a&" may take "a&&" first, and
  // "a" then goes without a mask.
  for (const std::string& name : order) {
    const auto mask = decoded.find(name + kMaskSuffix);
    // A name is either a picture carrying a mask or a mask carried, never both at once.
    if (mask == decoded.end() || carried_masks.contains(name) || with_mask.contains(mask->first)) {
      continue;
    }
    // A mask that does not fit stays out of both sets and is written below as a picture of its
    // own.
    if (MaskFitsAlpha(decoded.at(name).picture, mask->second.picture)) {
      with_mask.insert(name);
      carried_masks.insert(mask->first);
    }
  }

  std::error_code made;
  // A folder that exists already is no error here. By this point the input has been read and
  // decoded, so an unreadable one creates no folder.
  fs::create_directories(directory, made);
  if (made) throw ToolError(directory.string() + ": cannot be made (" + made.message() + ")");
  for (const std::string& name : order) {
    if (carried_masks.contains(name)) continue;
    const Decoded& picture = decoded.at(name);
    const auto file_name =
        single_picture ? std::optional(input.stem().string() + ".png") : FileNameOf(name);
    if (!file_name) {
      note(picture.number, name,
           "its name holds '/' or a zero byte, which no file name can; not exported");
      report.complete = false;
      continue;
    }
    const fs::path png = directory / *file_name;
    ImportedPicture out{.picture = picture.picture, .mask = std::nullopt};
    bool loses_bytes = picture.loses_bytes;
    if (with_mask.contains(name)) {
      const Decoded& mask = decoded.at(name + kMaskSuffix);
      out.mask = mask.picture;
      // A carried mask gets no file or note of its own, so its losses are reported under its
      // picture.
      loses_bytes = loses_bytes || mask.loses_bytes;
    }
    WritePicturePng(png, out, picture.palette);
    report.written.push_back(png);
    if (loses_bytes) {
      note(picture.number, name,
           "exported as the player shows it, but the bits of its bitmap that are no pixel "
           "(the unused ends of its rows, or bytes after its last row) cannot go into a PNG: "
           "importing the PNG gives a picture that looks the same with those bits cleared");
    }
  }
  return report;
}

}  // namespace lectern::tools
