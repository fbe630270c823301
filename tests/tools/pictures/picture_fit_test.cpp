// Fitting any picture to the player's colours: a photo-like picture comes as close to its scaled
// self as the best palette allows, dithering keeps local shades, and a picture already in a
// palette's colours and size comes through exactly as a plain import takes it.
#include "tools/pictures/picture_fit.h"

#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cmath>
#include <fstream>
#include <iterator>

#include "picture_fixtures.h"
#include "tools/pictures/picture_library.h"

namespace lectern::tools {
namespace {

namespace fs = std::filesystem;
using testing::kAllPalettes;
using testing::PictureFiles;
using testing::Rgba;

// The bound of the colour error: the fitted picture's root mean square distance to the scaled
// picture, in linear-light RGB (0 to 1 a channel), may exceed the best palette's nearest-colour
// mapping by at most this much.
constexpr double kColourErrorBound = 0.005;

struct Colour {
  double r = 0, g = 0, b = 0;
};

double Linear(uint8_t srgb) {
  const double v = srgb / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

Colour LinearColour(platform::Rgb c) {
  return {Linear(c.r), Linear(c.g), Linear(c.b)};
}

double Squared(Colour a, Colour b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// Soft colour gradients crossed by waves, with grain: no palette holds it, every palette shows
// something of it.
std::vector<Rgba> PhotoLike(int width_px, int height_px) {
  std::vector<Rgba> pixels;
  uint32_t grain = 7;
  for (int y = 0; y < height_px; ++y) {
    for (int x = 0; x < width_px; ++x) {
      grain = grain * 1103515245 + 12345;
      const double noise = static_cast<double>((grain >> 16) % 41) - 20;
      const auto channel = [&](double v) {
        return static_cast<uint8_t>(std::clamp(v + noise, 0.0, 255.0));
      };
      const double wave = 60 * std::sin(x / 17.0) * std::cos(y / 23.0);
      pixels.push_back({channel(255.0 * x / width_px + wave), channel(255.0 * y / height_px),
                        channel(200 - wave - 150.0 * x / width_px), 255});
    }
  }
  return pixels;
}

// The source averaged over whole blocks of pixels in linear light: the scaled picture, computed
// here the plain way for sizes that divide evenly.
std::vector<Colour> BlockAverages(const std::vector<Rgba>& pixels, int width_px, int block_w,
                                  int block_h, int out_w, int out_h) {
  std::vector<Colour> out;
  for (int by = 0; by < out_h; ++by) {
    for (int bx = 0; bx < out_w; ++bx) {
      Colour sum;
      for (int y = by * block_h; y < (by + 1) * block_h; ++y) {
        for (int x = bx * block_w; x < (bx + 1) * block_w; ++x) {
          const Rgba& p = pixels[static_cast<size_t>(y * width_px + x)];
          sum = {sum.r + Linear(p.r), sum.g + Linear(p.g), sum.b + Linear(p.b)};
        }
      }
      const double n = block_w * block_h;
      out.push_back({sum.r / n, sum.g / n, sum.b / n});
    }
  }
  return out;
}

double NearestError(const std::vector<Colour>& wanted, PicturePalette palette) {
  double sum = 0;
  for (const Colour& colour : wanted) {
    double best = 1e9;
    for (const platform::Rgb& c : PaletteColours(palette))
      best = std::min(best, Squared(colour, LinearColour(c)));
    sum += best;
  }
  return std::sqrt(sum / static_cast<double>(wanted.size()));
}

std::vector<Colour> ShownColours(const FittedPicture& fitted) {
  const std::vector<platform::Rgb> colours = PaletteColours(fitted.palette);
  std::vector<Colour> shown;
  for (const uint8_t value : fitted.imported.picture.pixels)
    shown.push_back(LinearColour(colours[value]));
  return shown;
}

double RmsError(const std::vector<Colour>& a, const std::vector<Colour>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += Squared(a[i], b[i]);
  return std::sqrt(sum / static_cast<double>(a.size()));
}

// Means over squares of `side` pixels: what the eye sees of a dithered area from a distance.
std::vector<Colour> Blurred(const std::vector<Colour>& image, int width_px, int height_px,
                            int side) {
  std::vector<Colour> means;
  for (int by = 0; by + side <= height_px; by += side) {
    for (int bx = 0; bx + side <= width_px; bx += side) {
      Colour sum;
      for (int y = by; y < by + side; ++y) {
        for (int x = bx; x < bx + side; ++x) {
          const Colour& c = image[static_cast<size_t>(y * width_px + x)];
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      }
      const double n = side * side;
      means.push_back({sum.r / n, sum.g / n, sum.b / n});
    }
  }
  return means;
}

// 320 x 240 square pixels in a box of 64 x 40 screen pixels: the four-colour modes' pixels
// (5 : 6) take blocks of 5 x 6 source pixels, the two-colour mode's (5 : 12) blocks of 5 x 12.
TEST_F(PictureFiles, FitComesWithinTheColourErrorBoundOfTheBestPalette) {
  const std::vector<Rgba> photo = PhotoLike(320, 240);
  testing::WriteRgbaPng(Path("photo.png"), 320, 240, photo);
  const FitOptions options{.dither = false, .box = BoxSize{64, 40}};

  double best_error = 1e9;
  PicturePalette best = PicturePalette::Mono;
  for (const PicturePalette palette : kAllPalettes) {
    SCOPED_TRACE(PaletteName(palette));
    const bool mono = palette == PicturePalette::Mono;
    const std::vector<Colour> scaled =
        BlockAverages(photo, 320, 5, mono ? 12 : 6, 64, mono ? 20 : 40);
    const double nearest = NearestError(scaled, palette);
    if (nearest < best_error) best_error = nearest, best = palette;

    const FittedPicture named = FitPicture(Path("photo.png"), palette, options);
    EXPECT_EQ(named.imported.picture.width_px, 64);
    EXPECT_EQ(named.imported.picture.height_px, mono ? 20 : 40);
    EXPECT_FALSE(named.imported.mask.has_value());
    const double error = RmsError(ShownColours(named), scaled);
    EXPECT_LE(error, nearest + kColourErrorBound);
    EXPECT_NEAR(named.rms_error, error, 1e-3);
  }
  const FittedPicture chosen = FitPicture(Path("photo.png"), std::nullopt, options);
  EXPECT_EQ(chosen.palette, best) << PaletteName(chosen.palette);
  EXPECT_LE(chosen.rms_error, best_error + kColourErrorBound);
}

// Black and white can mix every grey, so a grey photo's shades all come back from a distance.
TEST_F(PictureFiles, DitheringKeepsTheShadeOfEachArea) {
  std::vector<Rgba> photo = PhotoLike(320, 480);
  for (Rgba& p : photo) p.r = p.g = p.b = static_cast<uint8_t>((p.r + p.g + p.b) / 3);
  testing::WriteRgbaPng(Path("photo.png"), 320, 480, photo);
  const std::vector<Colour> scaled = BlockAverages(photo, 320, 5, 12, 64, 40);
  const auto blurred_error = [&](bool dither) {
    const FittedPicture fitted =
        FitPicture(Path("photo.png"), PicturePalette::Mono, {dither, BoxSize{64, 40}});
    return RmsError(Blurred(ShownColours(fitted), 64, 40, 8), Blurred(scaled, 64, 40, 8));
  };
  const double plain = blurred_error(false);
  const double dithered = blurred_error(true);
  EXPECT_LT(dithered, 0.04) << "plain " << plain;
  EXPECT_LT(dithered, plain / 2) << "plain " << plain;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(PictureFiles, APictureInAPalettesColoursAndSizeFitsToTheSameBytes) {
  struct Case {
    const char* what;
    PicturePalette palette;
    uint16_t width_px, height_px;
    std::optional<BoxSize> box;
    bool masked;
  };
  for (const Case& c : {
           Case{"the four-colour screen", PicturePalette::Cga1High, 320, 200, std::nullopt, false},
           Case{"the two-colour screen", PicturePalette::Mono, 640, 200, std::nullopt, false},
           Case{"a box of its size", PicturePalette::Cga0Low, 40, 30, BoxSize{40, 30}, false},
           Case{"with a mask", PicturePalette::Cga1Low, 30, 20, BoxSize{30, 20}, true},
       }) {
    SCOPED_TRACE(c.what);
    // Bands of every value, which pack small enough even at the size of the screen.
    PictureImage picture{c.width_px, c.height_px, BitsPerPixelOf(c.palette), {}};
    for (size_t y = 0; y < c.height_px; ++y) {
      for (size_t x = 0; x < c.width_px; ++x) {
        picture.pixels.push_back(
            static_cast<uint8_t>((x / 16 + y / 3) % (1u << picture.bits_per_pixel)));
      }
    }
    ImportedPicture exported{picture, std::nullopt};
    if (c.masked) {
      // Holes where the pattern is 0, cover elsewhere, as transparency gives.
      PictureImage mask = picture;
      for (uint8_t& value : mask.pixels) value = value == 0 ? 0 : 3;
      exported.mask = mask;
    }
    WritePicturePng(Path("exact.png"), exported, c.palette);
    const std::vector<fs::path> pngs{Path("exact.png")};
    ImportPictures(pngs, Path("PLAIN.ILB"), std::nullopt);
    for (const bool dither : {false, true}) {
      ImportPictures(pngs, Path("FIT.ILB"), std::nullopt, FitOptions{dither, c.box});
      EXPECT_EQ(ReadBytes(Path("FIT.ILB")), ReadBytes(Path("PLAIN.ILB"))) << "dither " << dither;
    }
  }
}

// A JPEG written through libjpeg, as a camera would leave it.
void WriteJpeg(const fs::path& path, int width_px, int height_px, const std::vector<Rgba>& pixels) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width_px);
  info.image_height = static_cast<JDIMENSION>(height_px);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width_px) * 3);
  for (int y = 0; y < height_px; ++y) {
    for (int x = 0; x < width_px; ++x) {
      const Rgba& p = pixels[static_cast<size_t>(y * width_px + x)];
      row[static_cast<size_t>(x) * 3] = p.r;
      row[static_cast<size_t>(x) * 3 + 1] = p.g;
      row[static_cast<size_t>(x) * 3 + 2] = p.b;
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

// The command with a photograph: a 4:3 picture fills the 4:3 screen, whatever its pixel count,
// and a line says what it became; plain import names --fit and every palette's colours.
TEST_F(PictureFiles, FitCommandTakesAPhotographAndPlainImportPointsToIt) {
  WriteJpeg(Path("photo.jpg"), 400, 300, PhotoLike(400, 300));
  const std::string lib = Path("L.ILB").string();
  const auto run = [](const std::vector<std::string>& args, std::string& out, std::string& err) {
    testing::PictureRun run = testing::RunPictureCommand(args);
    err = std::move(run.err);
    out = std::move(run.out);
    return run.status;
  };
  std::string out, err;
  const std::string jpeg = Path("photo.jpg").string();
  ASSERT_EQ(run({"import", jpeg, "-o", lib, "--fit", "--dither", "--palette=cga0-high"}, out, err),
            0)
      << err;
  EXPECT_EQ(out.substr(0, out.find(", colour error")), jpeg + ": cga0-high, 320 x 200 pixels");
  EXPECT_EQ(run({"import", jpeg, "-o", lib, "--fit", "--size=160x100", "--palette=mono"}, out, err),
            0)
      << err;
  EXPECT_EQ(out.substr(0, out.find(", colour error")), jpeg + ": mono, 160 x 50 pixels");

  testing::WriteRgbaPng(Path("photo.png"), 400, 300, PhotoLike(400, 300));
  EXPECT_EQ(run({"import", Path("photo.png").string(), "-o", lib}, out, err), 1);
  EXPECT_NE(err.find("300 pixels high, the screen has 200"), std::string::npos) << err;
  EXPECT_NE(err.find("; --fit scales any picture"), std::string::npos) << err;
  testing::WriteRgbaPng(Path("odd.png"), 2, 1, {{0, 0, 0, 255}, {1, 2, 3, 255}});
  EXPECT_EQ(run({"import", Path("odd.png").string(), "-o", lib}, out, err), 1);
  EXPECT_NE(err.find("which no palette has (mono #000000 #FFFFFF; cga0-low #000000 #00AA00"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("--fit"), std::string::npos) << err;
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"import", jpeg, "-o", lib, "--dither"},
        {"import", jpeg, "-o", lib, "--fit", "--size=0x10"},
        {"import", jpeg, "-o", lib, "--fit", "--size=641x10"},
        {"import", jpeg, "-o", lib, "--fit", "--size=10"}}) {
    EXPECT_EQ(run(bad, out, err), 64) << bad.back();
  }
}

}  // namespace
}  // namespace lectern::tools
