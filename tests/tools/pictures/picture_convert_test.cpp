/*
 * Checks the conversions between pictures, the player's bitmaps and PNG files in each of
 * kAllPalettes. Bitmaps are held against an emulated machine that draws them, reads them back and
 * renders its screen. PNGs are written into the fixture's folder and read back, either with a
 * palette named or with std::nullopt, where the reader has to find the palette from the file.
 * Transparency has tests of its own, since it becomes a mask beside the picture. A parameterised
 * suite covers refused files and compares the whole error text, so a reworded message fails here
 * too.
 */
#include "tools/pictures/picture_convert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "picture_fixtures.h"
#include "platform/machine.h"
#include "platform/png_file.h"
#include "tools/pictures/indexed_png.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

using testing::ColoursOf;
using testing::kAllPalettes;
using testing::Pattern;
using testing::PictureFiles;
using testing::Rgba;

// The graphics mode number that goes with a palette. It serves both InitGraph and PaletteByName,
// which takes the number as text as well as the name: "4" gives Mono. The switch has no default,
// so a new palette needs a case here or it ends up as -1.
int ModeOf(PicturePalette palette) {
  switch (palette) {
    case PicturePalette::Mono:
      return 4;
    case PicturePalette::Cga0High:
      return 0;
    case PicturePalette::Cga1High:
      return 1;
    case PicturePalette::Cga0Low:
      return 2;
    case PicturePalette::Cga1Low:
      return 3;
  }
  return -1;
}

// Regroups the flat bytes, three to a pixel, so that they compare directly with ColoursOf. The
// bound i + 2 < size keeps the reads inside the buffer: an empty image gives no pixels and an
// incomplete last triple is dropped.
std::vector<platform::Rgb> RgbPixels(const platform::RgbImage& image) {
  std::vector<platform::Rgb> pixels;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    pixels.push_back({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
  }
  return pixels;
}

// What the player shows is the reference: a picture drawn with PutImage and rendered must have
// the palette's colours, and GetImage must give back the very bitmap BitmapOf made.
TEST(PictureConvert, BitmapsAndPalettesAreWhatThePlayerDrawsAndShows) {
  for (const PicturePalette palette : kAllPalettes) {
    SCOPED_TRACE(PaletteName(palette));
    EXPECT_EQ(PaletteByName(PaletteName(palette)), palette);
    EXPECT_EQ(PaletteByName(std::to_string(ModeOf(palette))), palette);
    // 13 pixels: the last byte of each row is partly filled at either depth.
    const PictureImage picture = Pattern(13, 3, BitsPerPixelOf(palette));
    const std::vector<uint8_t> bitmap = BitmapOf(picture);

    platform::Machine pc;
    pc.graphics.InitGraph(ModeOf(palette));
    pc.console.output = platform::ConsoleOutput::Bios;
    pc.graphics.PutImage(0, 0, bitmap, 0);
    std::vector<uint8_t> got(bitmap.size());
    // The corners are inclusive: 0 to 12 and 0 to 2 cover 13 x 3 pixels, the size of the pattern.
    // The buffer was given the bitmap's length beforehand, and the comparison covers the size
    // words as well as the rows.
    pc.graphics.GetImage(0, 0, 12, 2, got);
    EXPECT_EQ(got, bitmap);
    EXPECT_EQ(PictureOfBitmap(got, BitsPerPixelOf(palette)), picture);

    const platform::RgbImage screen = platform::RenderScreen(pc);
    const std::vector<platform::Rgb> expected = ColoursOf(picture, palette);
    for (size_t y = 0; y < picture.height_px; ++y) {
      for (size_t x = 0; x < picture.width_px; ++x) {
        // Two strides are in play: the screen's rows are screen.width_px long, while the expected
        // colours are packed at the picture's own width. Pixel x 2, y 1 is expected[15], as 1 * 13
        // + 2, but lies screen.width_px + 2 pixels into the screen.
        const size_t at = (y * screen.width_px + x) * 3;
        const platform::Rgb shown{screen.rgb[at], screen.rgb[at + 1], screen.rgb[at + 2]};
        // ASSERT leaves the whole test at the first wrong pixel, instead of reporting each one;
        // the remaining palettes are then not tried.
        ASSERT_EQ(shown, expected[y * picture.width_px + x]) << "pixel " << x << ", " << y;
      }
    }
  }
}

// The size words hold width and height less one, so 12 and 2 mean 13 x 3. With the 4 bytes of size
// words, the bitmap needs 4 + 3 * 2 = 10 bytes at 1 bit a pixel and 4 + 3 * 4 = 16 at 2 bits.
TEST(PictureConvert, PictureOfBitmapRefusesBitmapsShorterThanTheirSizeWords) {
  // 13 x 3 pixels: 3 rows of 2 bytes at 1 bit a pixel, of 4 bytes at 2 bits.
  std::vector<uint8_t> bitmap = {12, 0, 2, 0};
  bitmap.resize(4 + 3 * 2);
  EXPECT_NO_THROW(PictureOfBitmap(bitmap, 1));
  // The same 10 bytes that suffice at 1 bit are too few at 2 bits, so the check has to depend on
  // the depth passed in.
  EXPECT_THROW(PictureOfBitmap(bitmap, 2), ToolError);
  // 15 bytes, a single one short of the 16 needed.
  bitmap.resize(4 + 3 * 4 - 1);
  EXPECT_THROW(PictureOfBitmap(bitmap, 2), ToolError);
  // Too short even for the size words, so the length has to be checked before they are read.
  EXPECT_THROW(PictureOfBitmap(std::vector<uint8_t>{12, 0, 2}, 1), ToolError);
}

TEST_F(PictureFiles, PngRoundTripIsPixelExactInEveryPalette) {
  for (const PicturePalette palette : kAllPalettes) {
    SCOPED_TRACE(PaletteName(palette));
    const PictureImage picture = Pattern(13, 4, BitsPerPixelOf(palette));
    const auto png = Path(PaletteName(palette) + ".png");
    WritePicturePng(png, picture, palette);
    // Read by a reader of its own, the file shows the palette's colours.
    const auto rgb = platform::ReadPng(png);
    ASSERT_TRUE(rgb.has_value());
    EXPECT_EQ(RgbPixels(*rgb), ColoursOf(picture, palette));
    const ImportedPicture named = ReadPicturePng(png, palette);
    EXPECT_EQ(named.picture, picture);
    EXPECT_FALSE(named.mask.has_value());
    // The file's colour table tells the palette, even where the colours alone would not.
    EXPECT_EQ(ReadPicturePng(png, std::nullopt).picture, picture);
  }
}

TEST_F(PictureFiles, RgbAndGreyPngsMapColoursToPixelValues) {
  for (const PicturePalette palette : kAllPalettes) {
    SCOPED_TRACE(PaletteName(palette));
    // Mono wider than the four-colour screen, so that its black and white tell it apart.
    const uint16_t width_px = palette == PicturePalette::Mono ? 400 : 9;
    const PictureImage picture = Pattern(width_px, 3, BitsPerPixelOf(palette));
    const auto png = Path("rgb.png");
    testing::WriteRgbPng(png, picture, palette);
    EXPECT_EQ(ReadPicturePng(png, std::nullopt).picture, picture);
  }
  // Grey values 0 and 255 are black and white.
  testing::WriteRgbaPng(Path("grey.png"), 2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}});
  // Mono has to be named: at two pixels wide, black and white would fit cga1-high as well.
  EXPECT_EQ(ReadPicturePng(Path("grey.png"), PicturePalette::Mono).picture.pixels,
            (std::vector<uint8_t>{0, 1}));
}

TEST_F(PictureFiles, IndexedPngsMapByColourNotByIndex) {
  // A table of the mode 1 colours in another order than their pixel values.
  IndexedImage image{4, 1, {0, 1, 2, 3}, {}, std::nullopt, 0, 0};
  const auto colours = PaletteColours(PicturePalette::Cga1High);
  // Index 0 holds the colour of pixel value 3, index 1 that of value 2, and so on, so the indices
  // 0, 1, 2, 3 must come back as 3, 2, 1, 0. A reader that took indices for pixel values would
  // return them unchanged.
  image.colours = {colours[3], colours[2], colours[1], colours[0]};
  WriteIndexedPng(Path("shuffled.png"), image);
  const ImportedPicture picture = ReadPicturePng(Path("shuffled.png"), std::nullopt);
  EXPECT_EQ(picture.picture.pixels, (std::vector<uint8_t>{3, 2, 1, 0}));
  EXPECT_EQ(picture.picture.bits_per_pixel, 2);
}

TEST_F(PictureFiles, TransparentPixelsMakeTheMask) {
  for (const PicturePalette palette : {PicturePalette::Cga1High, PicturePalette::Mono}) {
    SCOPED_TRACE(PaletteName(palette));
    const std::vector<platform::Rgb> colours = PaletteColours(palette);
    const auto opaque = [](platform::Rgb c) { return Rgba{c.r, c.g, c.b, 255}; };
    const auto hole = [](platform::Rgb c) { return Rgba{c.r, c.g, c.b, 0}; };
    // The colour under a hole does not matter, even one that is in no palette.
    testing::WriteRgbaPng(Path("ball.png"), 3, 2,
                          {opaque(colours.back()), hole({0x12, 0x34, 0x56}), opaque(colours[1]),
                           hole(colours[0]), opaque(colours[0]), hole(colours.back())});
    const ImportedPicture imported = ReadPicturePng(Path("ball.png"), palette);
    ASSERT_TRUE(imported.mask.has_value());
    // The highest pixel value has every bit of the depth set: 3 with four colours, 1 in Mono. It
    // is therefore both the last colour and the mask value of an opaque pixel.
    const uint8_t top = static_cast<uint8_t>(colours.size() - 1);
    // Opaque black and a hole both give picture value 0, as the last three pixels show; only the
    // mask tells them apart.
    EXPECT_EQ(imported.picture.pixels, (std::vector<uint8_t>{top, 0, 1, 0, 0, 0}));
    // Mask 1-bits let the picture replace the background: all ones wherever a pixel is opaque,
    // black ones included.
    EXPECT_EQ(imported.mask->pixels, (std::vector<uint8_t>{top, 0, top, 0, top, 0}));
    EXPECT_TRUE(MaskFitsAlpha(imported.picture, *imported.mask));

    // Written back with the mask as transparency, it reads the same.
    WritePicturePng(Path("again.png"), imported, palette);
    // No palette is named, and in Mono these three pixels of width would fit two palettes by
    // colour, so the file's colour table has to settle it.
    const ImportedPicture again = ReadPicturePng(Path("again.png"), std::nullopt);
    EXPECT_EQ(again.picture, imported.picture);
    EXPECT_EQ(again.mask, imported.mask);
  }
}

// A mask can be written as transparency if it has the picture's size and depth, each of its pixels
// is 0 or all ones, and the picture is 0 wherever the mask is 0.
TEST(PictureConvert, MaskFitsAlphaOnlyWhereTransparencyCanSayIt) {
  const PictureImage picture{2, 1, 2, {3, 0}};
  EXPECT_TRUE(MaskFitsAlpha(picture, {2, 1, 2, {3, 0}}));
  // The second pixel is black but opaque, which alpha can express.
  EXPECT_TRUE(MaskFitsAlpha(picture, {2, 1, 2, {3, 3}}));
  EXPECT_FALSE(MaskFitsAlpha(picture, {2, 1, 2, {1, 0}}));  // part of a pixel's bits
  EXPECT_FALSE(MaskFitsAlpha(picture, {2, 1, 2, {0, 0}}));  // picture bits under a hole
  EXPECT_FALSE(MaskFitsAlpha(picture, {2, 1, 1, {1, 0}}));  // another depth
  // 1 x 2 against 2 x 1: the pixel values and their count agree, so only comparing the dimensions
  // catches this.
  EXPECT_FALSE(MaskFitsAlpha(picture, {1, 2, 2, {3, 0}}));  // another shape
}

// One refused file: how to make it, how it is read, and the exact complaint. An empty palette
// leaves the choice to the reader, which leads to other messages than a named one. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct BadPng {
  std::string name;
  std::function<void(const std::filesystem::path&)> write;
  std::optional<PicturePalette> palette;
  std::string message;  // after "PATH: "
};

std::vector<Rgba> Filled(size_t count, Rgba pixel) {
  return std::vector<Rgba>(count, pixel);
}

class BadPngs : public PictureFiles, public ::testing::WithParamInterface<BadPng> {};

// The error is caught by hand because the full text is compared, path included. An exception of
// another type is not caught here and fails the test through GoogleTest.
TEST_P(BadPngs, AreRefusedWithTheFileAndWhatIsWrong) {
  const BadPng& c = GetParam();
  const auto png = Path("in.png");
  c.write(png);
  try {
    ReadPicturePng(png, c.palette);
    ADD_FAILURE() << "no error";
  } catch (const ToolError& error) {
    EXPECT_EQ(std::string(error.what()), png.string() + ": " + c.message);
  }
}

// Quoted inside several expected messages, so the order of the palettes and of their colours
// counts, not just the set.
const std::string kEveryPalette =
    "mono #000000 #FFFFFF; cga0-low #000000 #00AA00 #AA0000 #AA5500; cga0-high #000000 #55FF55 "
    "#FF5555 #FFFF55; cga1-low #000000 #00AAAA #AA00AA #AAAAAA; cga1-high #000000 #55FFFF #FF55FF "
    "#FFFFFF";

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kLightCyan{0x55, 0xFF, 0xFF, 255};
constexpr Rgba kLightGreen{0x55, 0xFF, 0x55, 255};

// Black belongs to every palette, so the one other pixel alone decides the outcome. Pixels count
// row by row: at is y * width_px + x and must stay below width_px * height_px, as it is not
// checked.
void WriteWithOnePixel(const std::filesystem::path& png, int width_px, int height_px, size_t at,
                       Rgba pixel) {
  std::vector<Rgba> pixels = Filled(static_cast<size_t>(width_px) * height_px, kBlack);
  pixels[at] = pixel;
  testing::WriteRgbaPng(png, width_px, height_px, pixels);
}

// The width cases differ in what is known of the palette. At 641 pixels no palette is needed to
// refuse; at 321 a four-colour palette is either named or forced by a light cyan pixel, since
// black alone would also fit Mono, whose screen is 640 wide.
INSTANTIATE_TEST_SUITE_P(
    , BadPngs,
    ::testing::Values(
        BadPng{"ColourNotInThePalette",
               [](const auto& png) {
                 // Index 8 in rows of 5 is x 3, y 1, as 1 * 5 + 3, the position the message must
                 // give.
                 WriteWithOnePixel(png, 5, 3, 8, {0x12, 0x34, 0x56, 255});
               },
               PicturePalette::Cga1High,
               "pixel at x 3, y 1 has colour #123456, which palette cga1-high does not have "
               "(#000000 #55FFFF #FF55FF #FFFFFF)"},
        BadPng{"ColourOfAnotherPalette",
               [](const auto& png) { WriteWithOnePixel(png, 5, 3, 14, kLightGreen); },
               PicturePalette::Cga1High,
               "pixel at x 4, y 2 has colour #55FF55, which palette cga1-high does not have "
               "(#000000 #55FFFF #FF55FF #FFFFFF)"},
        BadPng{
            "ColourOfNoPalette",
            [](const auto& png) {
              WriteWithOnePixel(png, 5, 3, 1, {0x12, 0x34, 0x56, 255});
            },
            std::nullopt,
            "pixel at x 1, y 0 has colour #123456, which no palette has (" + kEveryPalette + ")"},
        BadPng{"ColoursOfTwoPalettes",
               [](const auto& png) {
                 // Light cyan is in cga1-high and light green in cga0-high, so each colour passes
                 // alone and only the combination is refused.
                 testing::WriteRgbaPng(png, 3, 1, {kBlack, kLightCyan, kLightGreen});
               },
               std::nullopt,
               "its colours #000000 #55FFFF #55FF55 are not all in one palette (" + kEveryPalette +
                   ")"},
        BadPng{"BlackAndWhiteOnTheFourColourScreen",
               [](const auto& png) {
                 testing::WriteRgbaPng(png, 2, 1, {kBlack, kWhite});
               },
               std::nullopt,
               "its colours fit more than one palette (mono, cga1-high); name the palette"},
        BadPng{"PartlyTransparent",
               [](const auto& png) {
                 // White is in Mono, so the alpha of 128 is all there is to refuse.
                 WriteWithOnePixel(png, 3, 2, 4, {255, 255, 255, 128});
               },
               PicturePalette::Mono,
               "pixel at x 1, y 1 is partly transparent (alpha 128); a pixel is either opaque "
               "or fully transparent"},
        BadPng{"WiderThanTheScreen",
               [](const auto& png) { testing::WriteRgbaPng(png, 641, 1, Filled(641, kBlack)); },
               std::nullopt, "641 pixels wide, the screen has 640"},
        BadPng{"WiderThanTheFourColourScreen",
               [](const auto& png) { testing::WriteRgbaPng(png, 321, 1, Filled(321, kBlack)); },
               PicturePalette::Cga0Low, "321 pixels wide, the screen has 320"},
        BadPng{"FourColoursWiderThanTheirScreen",
               [](const auto& png) { WriteWithOnePixel(png, 321, 1, 0, kLightCyan); }, std::nullopt,
               "321 pixels wide, the four-colour screen has 320"},
        BadPng{"HigherThanTheScreen",
               [](const auto& png) { testing::WriteRgbaPng(png, 1, 201, Filled(201, kBlack)); },
               PicturePalette::Mono, "201 pixels high, the screen has 200"},
        // libpng's own word for what is wrong comes through.
        BadPng{"CutShort",
               [](const auto& png) {
                 testing::WriteRgbaPng(png, 64, 64, Filled(64 * 64, kWhite));
                 // The first 60 bytes keep the PNG signature, so the file still passes as a PNG
                 // and fails only once libpng runs out of data, unlike the NotAPng case.
                 std::filesystem::resize_file(png, 60);
               },
               PicturePalette::Mono, "cannot be read as PNG (Read Error)"},
        BadPng{"NotAPng", [](const auto& png) { std::ofstream(png) << "GIF89a"; },
               PicturePalette::Mono, "not a PNG file"},
        BadPng{"Missing", [](const auto&) {}, PicturePalette::Mono,
               "cannot be opened (no such file)"}),
    [](const auto& info) { return info.param.name; });

// Counterpart of BlackAndWhiteOnTheFourColourScreen: at 400 pixels the picture exceeds the 320 of
// the four-colour screen, which rules out cga1-high and leaves Mono without a palette being named.
TEST_F(PictureFiles, BlackAndWhiteWiderThanTheFourColourScreenIsMono) {
  std::vector<Rgba> pixels = Filled(400, kBlack);
  pixels[399] = kWhite;
  testing::WriteRgbaPng(Path("wide.png"), 400, 1, pixels);
  const PictureImage picture = ReadPicturePng(Path("wide.png"), std::nullopt).picture;
  EXPECT_EQ(picture.bits_per_pixel, 1);
  EXPECT_EQ(picture.pixels[399], 1);
}

}  // namespace
}  // namespace lectern::tools
