/*
 * Supplies the picture tests with known inputs and a way to run the command inside the test
 * process. A test starts with an empty folder of its own and loses it at the end, passed or
 * failed. Pictures are built as pixel values and get their colours only when a palette is applied,
 * so one picture can be written in several palettes and compared by value or by colour.
 */
#include "picture_fixtures.h"

#include <png.h>
#include <unistd.h>

#include "app/tool_commands.h"
#include "platform/exit_status.h"
#include "platform/png_file.h"

namespace lectern::tools::testing {

namespace fs = std::filesystem;

void PictureFiles::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "-" + test->name();
  // Parameterised tests have '/' in their names, which would turn the one folder name into nested
  // folders.
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  directory_ =
      fs::temp_directory_path() / ("lectern-pictures-" + std::to_string(::getpid()) + "-" + name);
  // Process ids are reused, so a killed run may have left a folder of this name, and its stale
  // files would upset checks that a file does not exist.
  fs::remove_all(directory_);
  fs::create_directories(directory_);
}

void PictureFiles::TearDown() {
  fs::remove_all(directory_);
}

void WriteRgbaPng(const fs::path& path, int width_px, int height_px,
                  const std::vector<Rgba>& pixels) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width_px) * height_px);
  std::vector<uint8_t> bytes;
  for (const Rgba& p : pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_px);
  image.height = static_cast<png_uint_32>(height_px);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng that the rows lie back to back, as the loop above packs them.
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr), 0)
      << image.message;
}

std::vector<platform::Rgb> ColoursOf(const PictureImage& picture, PicturePalette palette) {
  const std::vector<platform::Rgb> colours = PaletteColours(palette);
  std::vector<platform::Rgb> out;
  for (const uint8_t value : picture.pixels) out.push_back(colours.at(value));
  return out;
}

void WriteRgbPng(const fs::path& path, const PictureImage& picture, PicturePalette palette) {
  platform::RgbImage image{picture.width_px, picture.height_px, {}};
  for (const platform::Rgb& c : ColoursOf(picture, palette)) {
    image.rgb.insert(image.rgb.end(), {c.r, c.g, c.b});
  }
  ASSERT_TRUE(platform::WritePng(path, image));
}

PictureImage Pattern(uint16_t width_px, uint16_t height_px, int bits_per_pixel) {
  PictureImage picture{width_px, height_px, bits_per_pixel, {}};
  const int values = 1 << bits_per_pixel;
  for (size_t y = 0; y < height_px; ++y) {
    for (size_t x = 0; x < width_px; ++x) {
      // With two bits, row 0 reads 0 1 2 3 0 2 3 0 1: x / 5 breaks the cycle at x 5, and 3 * y
      // makes row 1 start at 3.
      picture.pixels.push_back(static_cast<uint8_t>((x + 3 * y + x / 5) % values));
    }
  }
  return picture;
}

PictureRun RunPictureCommand(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  PictureRun run;
  run.status = platform::ExitCode(app::RunPictureCommand(args));
  run.err = ::testing::internal::GetCapturedStderr();
  run.out = ::testing::internal::GetCapturedStdout();
  return run;
}

}  // namespace lectern::tools::testing
