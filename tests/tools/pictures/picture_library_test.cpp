/*
 * Checks the way between PNG files and the ILB and IMG files that hold packed pictures, in both
 * directions. Most tests build a picture in memory, write it as a PNG or as a library, run an
 * import or export, and compare the result with bytes or pixels worked out separately. Round trips
 * then show that nothing is lost, and other tests pin the exact wording of notes and errors. The
 * last test goes through the command line, where the same work shows up as exit statuses and
 * printed lines.
 */
#include "tools/pictures/picture_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/tool_commands.h"
#include "picture_fixtures.h"
#include "pictures/image_library.h"
#include "pictures/img_file.h"
#include "platform/png_file.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

namespace fs = std::filesystem;
using testing::Pattern;
using testing::PictureFiles;

// A file that cannot be opened reads as an empty vector, so a missing output shows up as a
// mismatch against the expected bytes, not as an error here.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Builds the entry straight from the pixels, without a PNG in between, so that it can serve as the
// expected result of an import. The name is stored as given, in the library's own character set.
pictures::ILBEntryFields EntryOf(const std::string& name, const PictureImage& picture) {
  return {.Name = name, .Packed = pictures::PackImage(BitmapOf(picture))};
}

// Pixel values with no runs to speak of, which pack to more than they hold.
PictureImage Noise(uint16_t width_px, uint16_t height_px, int bits_per_pixel) {
  PictureImage picture{width_px, height_px, bits_per_pixel, {}};
  // The fixed seed makes the noise the same on every run. The PacksTooLarge case below quotes the
  // packed size of one such picture, so a change to the seed, the multiplier or the shift changes
  // the number in that message.
  uint32_t state = 12345;
  for (size_t i = 0; i < size_t{width_px} * height_px; ++i) {
    state = state * 1103515245 + 12345;
    // The low bits of a generator of this kind repeat after short periods, which would bring back
    // regular patterns, so the value is taken from bit 16 upwards.
    picture.pixels.push_back(static_cast<uint8_t>((state >> 16) % (1u << bits_per_pixel)));
  }
  return picture;
}

// A mask with holes where the picture is 0 and cover elsewhere, as transparency gives.
PictureImage MaskFor(const PictureImage& picture) {
  PictureImage mask = picture;
  // Cover means all bits of the pixel set: 3 at two bits per pixel, 1 at one bit. With two bits,
  // the values 0 1 2 3 give the mask 0 3 3 3.
  const auto cover = static_cast<uint8_t>((1 << picture.bits_per_pixel) - 1);
  for (uint8_t& value : mask.pixels) value = value == 0 ? 0 : cover;
  return mask;
}

TEST_F(PictureFiles, ImportWritesOneEntryPerPngAndMasksAfterTheirPictures) {
  const PictureImage four = Pattern(9, 3, 2);
  WritePicturePng(Path("Four.png"), four, PicturePalette::Cga0Low);
  const PictureImage sprite = Pattern(6, 2, 2);
  const ImportedPicture masked{sprite, MaskFor(sprite)};
  WritePicturePng(Path("spr.png"), masked, PicturePalette::Cga0Low);
  testing::WriteRgbPng(Path("rgb.png"), four, PicturePalette::Cga0Low);

  // Deliberately not in alphabetical order: the entries must follow the order of this list, with
  // each mask straight after its picture. Three PNGs, one of them with transparent pixels,
  // therefore make four entries.
  const std::vector<fs::path> pngs = {Path("spr.png"), Path("Four.png"), Path("rgb.png")};
  EXPECT_EQ(ImportPictures(pngs, Path("LESSON.ILB"), std::nullopt), 4u);  // with spr's mask
  const std::vector<pictures::ILBEntryFields> expected = {
      EntryOf("spr", sprite), EntryOf("spr&", *masked.mask), EntryOf("Four", four),
      EntryOf("rgb", four)};
  EXPECT_EQ(ReadBytes(Path("LESSON.ILB")), pictures::BuildLibrary(expected));
}

TEST_F(PictureFiles, ExportThenImportGivesTheSameLibrary) {
  const PictureImage wide = Pattern(100, 5, 1);
  const PictureImage four = Pattern(13, 4, 2);
  const PictureImage sprite = Pattern(7, 3, 2);
  const PictureImage odd = Pattern(5, 2, 2);
  // The pattern starts with value 0, so the mask's first pixel was 0 as well. Setting it to 1
  // makes it neither 0 nor the full 3, so this mask cannot become the alpha of ODD.png and has to
  // be exported as a picture in its own right.
  PictureImage odd_mask = MaskFor(odd);
  odd_mask.pixels[0] = 1;  // covers only one of the pixel's two bits: no transparency says that
  const PictureImage mono_sprite = Pattern(20, 2, 1);
  const std::vector<pictures::ILBEntryFields> library = {EntryOf("WIDE", wide),
                                                         EntryOf("FOUR", four),
                                                         EntryOf("SPR", sprite),
                                                         EntryOf("SPR&", MaskFor(sprite)),
                                                         EntryOf("ODD", odd),
                                                         EntryOf("ODD&", odd_mask),
                                                         EntryOf("LONE&", four),
                                                         EntryOf("m", mono_sprite),
                                                         EntryOf("m&", MaskFor(mono_sprite)),
                                                         EntryOf("\x82t\x82", four)};
  pictures::WriteILBFile(Path("IN.ILB"), library);

  const ExportReport report = ExportPictures(Path("IN.ILB"), Path("out"), std::nullopt);
  EXPECT_TRUE(report.complete);
  // The streamed message is evaluated only when the check fails, which is when there is a first
  // note, so front() is never called on an empty list.
  EXPECT_TRUE(report.notes.empty()) << report.notes.front();
  // Ten entries give eight files: SPR& and m& go into their pictures as transparency, while ODD&
  // and LONE& stay separate, the first for its half-covered pixel and the second because there is
  // no LONE to belong to. Byte 0x82 is é in code page 437, and the file name has it in UTF-8.
  const std::vector<std::string> files = {"WIDE.png", "FOUR.png",  "SPR.png", "ODD.png",
                                          "ODD&.png", "LONE&.png", "m.png",   "été.png"};
  std::vector<fs::path> written;
  for (const std::string& file : files) written.push_back(Path("out") / file);
  EXPECT_EQ(report.written, written);
  EXPECT_FALSE(fs::exists(Path("out") / "SPR&.png"));  // it travels inside SPR.png

  // Importing in the order of the export puts the entries back in their old places, which the
  // comparison of whole files depends on. The masks inside SPR.png and m.png become entries again
  // right after their pictures.
  ImportPictures(written, Path("AGAIN.ILB"), std::nullopt);
  EXPECT_EQ(ReadBytes(Path("AGAIN.ILB")), ReadBytes(Path("IN.ILB")));
}

TEST_F(PictureFiles, ImportThenExportInTheSamePaletteGivesThePngsPixelsBack) {
  const std::vector<platform::Rgb> colours = PaletteColours(PicturePalette::Cga0High);
  std::vector<testing::Rgba> sprite;
  for (size_t i = 0; i < 7 * 3; ++i) {
    // The colours repeat every four pixels and the transparency every five, so the two do not line
    // up: pixels 0, 5, 10, 15 and 20 are transparent and have the colours 0, 1, 2, 3 and 0
    // beneath.
    const platform::Rgb c = colours[i % 4];
    sprite.push_back({c.r, c.g, c.b, static_cast<uint8_t>(i % 5 == 0 ? 0 : 255)});
  }
  testing::WriteRgbaPng(Path("spr.png"), 7, 3, sprite);
  testing::WriteRgbPng(Path("wide.png"), Pattern(500, 2, 1), PicturePalette::Mono);
  // An export applies one palette to the whole library, so each PNG goes through a library of its
  // own and comes back in the palette it was drawn in.
  for (const auto& [name, palette] :
       {std::pair{"spr", PicturePalette::Cga0High}, std::pair{"wide", PicturePalette::Mono}}) {
    SCOPED_TRACE(name);
    const fs::path png = Path(std::string(name) + ".png");
    const fs::path library = Path(std::string(name) + ".ILB");
    const fs::path exported = Path("out") / png.filename();
    ImportPictures(std::vector{png}, library, std::nullopt);
    ExportPictures(library, Path("out"), palette);
    const ImportedPicture before = ReadPicturePng(png, std::nullopt);
    const ImportedPicture after = ReadPicturePng(exported, std::nullopt);
    EXPECT_EQ(after.picture, before.picture);
    EXPECT_EQ(after.mask, before.mask);
    // Seen by a reader of its own, opaque pixels keep their colours.
    const auto before_rgb = platform::ReadPng(png);
    const auto after_rgb = platform::ReadPng(exported);
    ASSERT_TRUE(before_rgb && after_rgb);
    for (size_t i = 0; i < before.picture.pixels.size(); ++i) {
      // What lies under a transparent pixel is not compared. Pixel 5 of the sprite, for instance,
      // was written with colour 1 and alpha 0, and its colour need not survive the trip.
      if (before.mask && before.mask->pixels[i] == 0) continue;
      ASSERT_TRUE(std::equal(before_rgb->rgb.begin() + i * 3, before_rgb->rgb.begin() + i * 3 + 3,
                             after_rgb->rgb.begin() + i * 3))
          << "pixel " << i;
    }
  }
  // Without this, the loop would also pass if the reader missed the transparency both times, since
  // two absent masks compare equal.
  EXPECT_TRUE(ReadPicturePng(Path("out") / "spr.png", std::nullopt).mask.has_value());
}

TEST_F(PictureFiles, ExportTakesThePaletteItIsGiven) {
  const PictureImage four = Pattern(13, 4, 2);
  pictures::WriteILBFile(Path("IN.ILB"), std::vector{EntryOf("FOUR", four)});
  // The library stores pixel values and no colours, so the palette passed here alone decides what
  // the PNG looks like. The expected colours come from the palette table and not from a second
  // export.
  ExportPictures(Path("IN.ILB"), Path("out"), PicturePalette::Cga0Low);
  const auto rgb = platform::ReadPng(Path("out") / "FOUR.png");
  ASSERT_TRUE(rgb.has_value());
  const std::vector<platform::Rgb> colours = testing::ColoursOf(four, PicturePalette::Cga0Low);
  for (size_t i = 0; i < colours.size(); ++i) {
    ASSERT_EQ((platform::Rgb{rgb->rgb[i * 3], rgb->rgb[i * 3 + 1], rgb->rgb[i * 3 + 2]}),
              colours[i])
        << "pixel " << i;
  }
}

TEST_F(PictureFiles, ExportNotesWhatItLeavesOutOrLoses) {
  const PictureImage four = Pattern(13, 4, 2);
  std::vector<uint8_t> padded = BitmapOf(four);
  // A row of 13 pixels at two bits takes 26 bits, and its four bytes have 32, so the last six
  // belong to no pixel. Setting the lowest two changes the bitmap but not the picture.
  padded.back() |= 0x03;  // bits after the last pixel of the last row
  const std::vector<pictures::ILBEntryFields> library = {
      EntryOf("A", four),
      {.Name = "A", .Packed = {0x00, 0x01}},  // the player never finds it
      {.Name = "EMPTY", .Packed = {}},
      {.Name = "PAD", .Packed = pictures::PackImage(padded)},
      EntryOf("A/B", four),
  };
  pictures::WriteILBFile(Path("IN.ILB"), library);
  const ExportReport report = ExportPictures(Path("IN.ILB"), Path("out"), std::nullopt);
  const std::string in = Path("IN.ILB").string();
  // Stops the test here if the count is off, because the checks below index the notes. They come
  // in entry order, and the entry numbers in them count from 1, so entry 2 is the second A.
  ASSERT_EQ(report.notes.size(), 4u);
  EXPECT_EQ(report.notes[0],
            in + ": entry 2 A: has the name of an earlier entry, and the player only ever finds " +
                "the first; not exported");
  EXPECT_EQ(report.notes[1], in + ": entry 3 EMPTY: the bitmap has 0 bytes, fewer than its two " +
                                 "size words; not exported");
  EXPECT_EQ(report.notes[2], in + ": entry 4 PAD: exported as the player shows it, but the bits " +
                                 "of its bitmap that are no pixel (the unused ends of its rows, " +
                                 "or bytes after its last row) cannot go into a PNG: importing " +
                                 "the PNG gives a picture that looks the same with those bits " +
                                 "cleared");
  EXPECT_EQ(report.notes[3], in + ": entry 5 A/B: its name holds '/' or a zero byte, which no " +
                                 "file name can; not exported");
  // Any of these losses makes the export incomplete, yet it does not throw: the entries that can
  // be written still are, including PAD, which loses only its spare bits.
  EXPECT_FALSE(report.complete);
  EXPECT_EQ(report.written,
            (std::vector<fs::path>{Path("out") / "A.png", Path("out") / "PAD.png"}));
  // The pixels themselves come through.
  EXPECT_EQ(ReadPicturePng(Path("out") / "PAD.png", std::nullopt).picture, four);
}

TEST_F(PictureFiles, ExportOfACutLibraryFails) {
  std::vector<uint8_t> bytes = pictures::BuildLibrary(std::vector{EntryOf("A", Pattern(5, 2, 2))});
  // One byte less leaves the only entry short of its data. Unlike the odd entries of the test
  // above, this is an error and not a note.
  bytes.pop_back();
  store::WriteBytesFile(Path("CUT.ILB"), bytes);
  try {
    ExportPictures(Path("CUT.ILB"), Path("out"), std::nullopt);
    ADD_FAILURE() << "no error";
  } catch (const ToolError& error) {
    EXPECT_EQ(std::string(error.what()),
              Path("CUT.ILB").string() + ": file ends inside picture entry 1");
  }
}

TEST_F(PictureFiles, IMGFilesHoldOnePictureWithoutAName) {
  // A whole screen of bands, as a title picture might be.
  PictureImage title{320, 200, 2, {}};
  // 3200 pixels are ten rows of 320, so each band is ten rows high and the values repeat every
  // forty: rows 0 to 9 have value 0, rows 10 to 19 value 1, and rows 40 to 49 value 0 again.
  for (size_t i = 0; i < 320 * 200; ++i) title.pixels.push_back(static_cast<uint8_t>(i / 3200 % 4));
  WritePicturePng(Path("title art.png"), title, PicturePalette::Cga1High);
  const std::vector<fs::path> png = {Path("title art.png")};
  ImportPictures(png, Path("TITLE.IMG"), std::nullopt);
  EXPECT_EQ(ReadBytes(Path("TITLE.IMG")), pictures::PackImage(BitmapOf(title)));

  const ExportReport report = ExportPictures(Path("TITLE.IMG"), Path("out"), std::nullopt);
  // The exported PNG is named after the IMG file, because the name of the PNG it came from is
  // stored nowhere. For the same reason "title art", nine characters with a space, is no obstacle
  // to the import.
  EXPECT_EQ(report.written, (std::vector<fs::path>{Path("out") / "TITLE.png"}));
  EXPECT_EQ(ReadPicturePng(Path("out") / "TITLE.png", std::nullopt).picture, title);
}

struct BadImport {
  std::string name;
  std::vector<std::string> pngs;  // files written by the fixture below
  std::string output;
  std::string message;  // "FILE" stands for the scratch folder
};

// The scratch folder comes from PictureFiles, which is not a parameterised fixture itself, so the
// parameter interface is added beside it.
class BadImports : public PictureFiles, public ::testing::WithParamInterface<BadImport> {
 protected:
  // Every name the cases use: a transparent pixel where the name says so, noise for "noise".
  void WritePng(const std::string& name) {
    // SameNameTwice puts its files into subfolders, which have to exist before a PNG can be
    // written there.
    fs::create_directories(Path(name).parent_path());
    if (name.find("noise") != std::string::npos) {
      WritePicturePng(Path(name), Noise(320, 200, 2), PicturePalette::Cga1High);
      return;
    }
    const PictureImage picture = Pattern(8, 2, 2);
    // The dot in "BALLOONS." keeps BALLOONS1.png out, so that case fails on its nine characters
    // alone. b.png is transparent so that its mask claims the name b&, which the plain b&.png then
    // runs into.
    if (name.find("masked") != std::string::npos || name.find("BALLOONS.") != std::string::npos ||
        name == "b.png") {
      WritePicturePng(Path(name), ImportedPicture{picture, MaskFor(picture)},
                      PicturePalette::Cga1High);
    } else {
      WritePicturePng(Path(name), picture, PicturePalette::Cga1High);
    }
  }
};

TEST_P(BadImports, AreRefusedAndWriteNothing) {
  const BadImport& c = GetParam();
  std::vector<fs::path> pngs;
  for (const std::string& name : c.pngs) {
    WritePng(name);
    pngs.push_back(Path(name));
  }
  try {
    ImportPictures(pngs, Path(c.output), std::nullopt);
    ADD_FAILURE() << "no error";
  } catch (const ToolError& error) {
    std::string expected = c.message;
    // The messages in the table write the scratch folder as DIR/, since its real path differs from
    // run to run. Each round searches from the start again, so a message with two paths, as in
    // SameNameTwice, has both replaced; the loop ends because the real path does not contain DIR/
    // itself.
    for (size_t at; (at = expected.find("DIR/")) != std::string::npos;) {
      expected.replace(at, 4, directory_.string() + "/");
    }
    EXPECT_EQ(std::string(error.what()), expected);
  }
  // A refused import must not leave an empty or half-written file behind, so the checks have to
  // come before the output is created.
  EXPECT_FALSE(fs::exists(Path(c.output)));
}

// The name of each case becomes part of its test's name, so it must be unique and made of letters,
// digits and underscores. It also ends up in the name of the scratch folder.
INSTANTIATE_TEST_SUITE_P(
    , BadImports,
    ::testing::Values(
        BadImport{"NameTooLong",
                  {"BALLOONS1.png"},
                  "L.ILB",
                  "DIR/BALLOONS1.png: the picture name BALLOONS1 has 9 characters, at most 8 fit "
                  "a picture name"},
        BadImport{"MaskedNameTooLong",
                  {"BALLOONS.png"},
                  "L.ILB",
                  "DIR/BALLOONS.png: the picture name BALLOONS has 8 characters, at most 7 for a "
                  "picture with transparent pixels, whose mask adds \"&\""},
        BadImport{"NameOutsideCodePage437",
                  {"\u20ac.png"},
                  "L.ILB",
                  "DIR/\u20ac.png: the file name has a character that picture names (code page "
                  "437) do not have"},
        BadImport{"SameNameTwice",
                  {"one/a.png", "two/a.png"},
                  "L.ILB",
                  "DIR/two/a.png: the picture name a is taken already, by DIR/one/a.png"},
        BadImport{"PictureNamedLikeAMask",
                  {"b.png", "b&.png"},
                  "L.ILB",
                  "DIR/b&.png: the picture name b& is taken already, by DIR/b.png"},
        BadImport{"PacksTooLarge",
                  {"noise.png"},
                  "L.ILB",
                  "DIR/noise.png: packs to 16130 bytes, more than the 16006 a picture may take "
                  "(fewer colour changes pack smaller)"},
        BadImport{"NeitherLibraryNorIMG",
                  {"a.png"},
                  "L.BIN",
                  "DIR/L.BIN: name an .ILB library or an .IMG picture"},
        BadImport{"TwoPicturesForAnIMG",
                  {"a.png", "c.png"},
                  "T.IMG",
                  "DIR/T.IMG: an IMG file holds one picture, 2 PNG files were given"},
        BadImport{"MaskForAnIMG",
                  {"masked.png"},
                  "T.IMG",
                  "DIR/masked.png: has transparent pixels, but an IMG file holds no mask"}),
    [](const auto& info) { return info.param.name; });

// The command as the person at the terminal uses it: statuses and the one error line.
TEST_F(PictureFiles, CommandReportsStatusesAndErrors) {
  WritePicturePng(Path("a.png"), Pattern(8, 2, 2), PicturePalette::Cga1High);
  const std::string lib = Path("L.ILB").string();
  std::string out;
  // Standard output goes to the shared variable and the error text to the argument, both replaced
  // on every run, so a check on either has to come before the next call.
  const auto run = [&out](const std::vector<std::string>& args, std::string& err) {
    testing::PictureRun run = testing::RunPictureCommand(args);
    err = std::move(run.err);
    out = std::move(run.out);
    return run.status;
  };
  std::string err;
  EXPECT_EQ(run({"import", Path("a.png").string(), "-o", lib, "--palette=1"}, err), 0) << err;
  // The size is read from the file after the import, so the line is checked against what is really
  // on disk.
  EXPECT_EQ(out, "imported 1 picture into " + lib + " (" + std::to_string(fs::file_size(lib)) +
                     " bytes)\n");
  WritePicturePng(Path("b.png"), ImportedPicture{Pattern(8, 2, 2), MaskFor(Pattern(8, 2, 2))},
                  PicturePalette::Cga1High);
  EXPECT_EQ(run({"import", Path("a.png").string(), Path("b.png").string(), "-o", lib}, err), 0)
      << err;
  EXPECT_EQ(out, "imported 2 pictures and 1 mask into " + lib + " (" +
                     std::to_string(fs::file_size(lib)) + " bytes)\n");
  EXPECT_EQ(run({"export", lib, "-o", Path("out").string(), "--palette", "cga1-high"}, err), 0)
      << err;
  EXPECT_TRUE(fs::exists(Path("out") / "a.png"));
  // Pixel 0 is black, which mono has, so the first pixel to fail is x 1 with value 1, #55FFFF in
  // the palette a.png was written in. A picture that does not fit is a failure of the work, status
  // 1.
  EXPECT_EQ(run({"import", Path("a.png").string(), "-o", lib, "--palette=mono"}, err), 1);
  EXPECT_EQ(err, "lectern: " + Path("a.png").string() +
                     ": pixel at x 1, y 0 has colour #55FFFF, which palette mono does not have "
                     "(#000000 #FFFFFF); --fit scales any picture and maps it to a palette\n");
  // Status 64 is for a command line that makes no sense: an unknown palette, no output, or no
  // arguments at all. A well-formed command whose library does not exist gives 1 instead, and
  // asking for help counts as success.
  EXPECT_EQ(run({"import", Path("a.png").string(), "-o", lib, "--palette=7"}, err), 64);
  EXPECT_EQ(run({"import", Path("a.png").string()}, err), 64);
  EXPECT_EQ(run({"export", Path("nothing.ILB").string(), "-o", Path("out").string()}, err), 1);
  EXPECT_EQ(run({"--help"}, err), 0);
  EXPECT_EQ(run({}, err), 64);
}

}  // namespace
}  // namespace lectern::tools
