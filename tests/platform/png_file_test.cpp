#include "platform/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace lectern::platform {
namespace {

namespace fs = std::filesystem;

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep concurrent runs apart. Clearing the folder first removes
    // leftovers of a run that stopped before TearDown under the same id.
    directory_ = fs::temp_directory_path() /
                 ("lectern-png-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path directory_;
};

// An image in which every pixel differs from its neighbours, so that a swapped channel, a
// shifted row or a wrong stride shows.
RgbImage Pattern(int width_px, int height_px) {
  RgbImage image{width_px, height_px, {}};
  image.rgb.resize(static_cast<size_t>(width_px) * height_px * 3);
  // The product alone repeats every 256 bytes. A row of 640 pixels is 1920 bytes, and 1920 * 7 is
  // 128 modulo 256, so without the second term every other row would be identical. Adding one per
  // 1920 bytes makes the step 129.
  for (size_t i = 0; i < image.rgb.size(); ++i) {
    image.rgb[i] = static_cast<uint8_t>(i * 7 + i / 1920);
  }
  return image;
}

struct PixelAspect {
  bool present = false;
  png_uint_32 x = 0, y = 0;
  int unit = -1;
  // From the header, beside the pHYs chunk.
  int bit_depth = 0;
  int colour_type = -1;
};

// Reads the header and the pHYs chunk with libpng itself, independently of our reader. Only plain
// values live in this frame, since libpng reports errors with longjmp.
PixelAspect ReadPixelAspect(std::FILE* file) {
  PixelAspect aspect;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PixelAspect{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  aspect.present = png_get_pHYs(png, info, &aspect.x, &aspect.y, &aspect.unit) != 0;
  aspect.bit_depth = png_get_bit_depth(png, info);
  aspect.colour_type = png_get_color_type(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return aspect;
}

PixelAspect ReadPixelAspect(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  const PixelAspect aspect = ReadPixelAspect(file);
  std::fclose(file);
  return aspect;
}

TEST_F(PngFile, RoundTripsScreensWithTheAspectOfAFourByThreeDisplay) {
  struct Case {
    int width_px;
    png_uint_32 x, y;
  };
  // pHYs counts pixels per unit, so narrow pixels give the larger x. At 320 by 200 on a 4:3
  // display a pixel is (4/3) / (320/200) = 5/6 as wide as high, hence 6 to 5. At 640 it is half as
  // wide, hence 12 to 5.
  for (const Case c : {Case{320, 6, 5}, Case{640, 12, 5}}) {
    SCOPED_TRACE(c.width_px);
    const RgbImage image = Pattern(c.width_px, 200);
    const fs::path path = directory_ / "screen.png";
    ASSERT_TRUE(WritePng(path, image));

    const auto back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width_px, c.width_px);
    EXPECT_EQ(back->height_px, 200);
    EXPECT_EQ(back->rgb, image.rgb);

    const PixelAspect aspect = ReadPixelAspect(path);
    EXPECT_TRUE(aspect.present);
    EXPECT_EQ(aspect.x, c.x);
    EXPECT_EQ(aspect.y, c.y);
    EXPECT_EQ(aspect.unit, PNG_RESOLUTION_UNKNOWN);
  }
}

TEST_F(PngFile, RefusesImagesItCannotWriteAndPlacesItCannotWriteTo) {
  EXPECT_FALSE(WritePng(directory_ / "empty.png", RgbImage{}));
  RgbImage short_of_bytes = Pattern(4, 4);
  // Leaves 47 of the 48 bytes that 4 by 4 pixels need.
  short_of_bytes.rgb.pop_back();
  EXPECT_FALSE(WritePng(directory_ / "short.png", short_of_bytes));
  EXPECT_FALSE(WritePng(directory_ / "no-such-folder" / "screen.png", Pattern(4, 4)));
}

TEST_F(PngFile, WritesIndexedPixelsAtTheSmallestDepthThatHoldsTheirTable) {
  struct Case {
    size_t colours;
    int bit_depth;
  };
  for (const Case c :
       {Case{2, 1}, Case{4, 2}, Case{5, 4}, Case{16, 4}, Case{17, 8}, Case{256, 8}}) {
    SCOPED_TRACE(c.colours);
    // One pixel of each colour, the colours all different; the last one is transparent.
    std::vector<Rgb> table;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < c.colours; ++i) {
      table.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 0x40});
      indices.push_back(static_cast<uint8_t>(i));
      const bool transparent = i + 1 == c.colours;
      for (const uint8_t v : {table[i].r, table[i].g, table[i].b}) {
        expected.push_back(transparent ? 0 : v);  // over black
      }
    }
    const fs::path path = directory_ / "indexed.png";
    EXPECT_EQ(WritePngFile(path, {.width_px = static_cast<uint32_t>(c.colours),
                                  .height_px = 1,
                                  .pixels = indices,
                                  .colour_table = table,
                                  .transparent_index = static_cast<uint8_t>(c.colours - 1)}),
              std::nullopt);
    const PixelAspect header = ReadPixelAspect(path);
    EXPECT_EQ(header.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(header.bit_depth, c.bit_depth);
    EXPECT_FALSE(header.present);  // no shape asked for
    const auto back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgb, expected);
  }
}

TEST_F(PngFile, SaysWhyPixelsCannotBeWritten) {
  const std::vector<Rgb> table(2, Rgb{1, 2, 3});
  const std::vector<uint8_t> three = {0, 1, 0};
  // Four indexed pixels asked for, three given: the same bytes would be one RGB pixel.
  const auto short_of_pixels =
      WritePngFile(directory_ / "short.png",
                   {.width_px = 4, .height_px = 1, .pixels = three, .colour_table = table});
  ASSERT_TRUE(short_of_pixels.has_value());
  EXPECT_EQ(*short_of_pixels, "the pixels do not fill a picture of 4 x 1");
  EXPECT_EQ(WritePngFile(directory_ / "rgb.png", {.width_px = 1, .height_px = 1, .pixels = three}),
            std::nullopt);

  const std::vector<Rgb> too_many(257, Rgb{1, 2, 3});
  EXPECT_TRUE(
      WritePngFile(directory_ / "many.png",
                   {.width_px = 3, .height_px = 1, .pixels = three, .colour_table = too_many})
          .has_value());
  // A folder that is not there: the system says why, libpng has nothing to add.
  EXPECT_EQ(WritePngFile(directory_ / "no-such-folder" / "a.png",
                         {.width_px = 1, .height_px = 1, .pixels = three}),
            std::string());
}

TEST_F(PngFile, ReadsOtherKindsOfPngAsRgb) {
  // A grey image and one with alpha, written through libpng's simplified interface.
  const auto write = [&](const fs::path& path, png_uint_32 format, const std::vector<uint8_t>& px,
                         png_uint_32 width) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = 1;
    png.format = format;
    // The zero stride means tightly packed rows. A failed assertion leaves only this lambda, not
    // the test.
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, px.data(), 0, nullptr));
  };
  write(directory_ / "grey.png", PNG_FORMAT_GRAY, {0x00, 0x80, 0xFF}, 3);
  const auto grey = ReadPng(directory_ / "grey.png");
  ASSERT_TRUE(grey.has_value());
  EXPECT_EQ(grey->rgb, (std::vector<uint8_t>{0, 0, 0, 0x80, 0x80, 0x80, 0xFF, 0xFF, 0xFF}));

  // Transparent pixels come out black, opaque ones as they are.
  write(directory_ / "alpha.png", PNG_FORMAT_RGBA, {0x12, 0x34, 0x56, 0xFF, 0xAA, 0xBB, 0xCC, 0x00},
        2);
  const auto alpha = ReadPng(directory_ / "alpha.png");
  ASSERT_TRUE(alpha.has_value());
  EXPECT_EQ(alpha->rgb, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0, 0, 0}));
}

TEST_F(PngFile, ReadsNothingFromMissingOrBrokenFiles) {
  EXPECT_FALSE(ReadPng(directory_ / "missing.png").has_value());

  // The temporary stream closes at the end of the statement, so the text is on disk before ReadPng
  // opens it.
  std::ofstream(directory_ / "text.png") << "not a picture";
  EXPECT_FALSE(ReadPng(directory_ / "text.png").has_value());

  // A real PNG cut off in the middle of its image data.
  ASSERT_TRUE(WritePng(directory_ / "whole.png", Pattern(64, 64)));
  const auto size = fs::file_size(directory_ / "whole.png");
  fs::copy_file(directory_ / "whole.png", directory_ / "cut.png");
  fs::resize_file(directory_ / "cut.png", size / 2);
  EXPECT_FALSE(ReadPng(directory_ / "cut.png").has_value());
}

}  // namespace
}  // namespace lectern::platform
