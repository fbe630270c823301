// Small PNG files and pictures for the picture converter's tests, written in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render.h"
#include "tools/pictures/picture_convert.h"

namespace lectern::tools::testing {

// A scratch folder per test, removed afterwards.
class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Path(const std::string& name) const { return directory_ / name; }

  std::filesystem::path directory_;
};

struct Rgba {
  uint8_t r, g, b, a;
};

// An 8-bit RGBA PNG (libpng's own writer), for alpha and for colours of any value.
void WriteRgbaPng(const std::filesystem::path& path, int width_px, int height_px,
                  const std::vector<Rgba>& pixels);
// An 8-bit RGB PNG of the pixels' colours in the palette.
void WriteRgbPng(const std::filesystem::path& path, const PictureImage& picture,
                 PicturePalette palette);

// A picture in which neighbouring pixels differ and every value occurs, so that a shifted row, a
// swapped bit pair or a wrong stride shows.
PictureImage Pattern(uint16_t width_px, uint16_t height_px, int bits_per_pixel);

// The colours of a picture in a palette, one per pixel.
std::vector<platform::Rgb> ColoursOf(const PictureImage& picture, PicturePalette palette);

// `lectern picture ARGS` as typed at the terminal: its exit status and what it wrote.
struct PictureRun {
  int status = 0;
  std::string out, err;
};
PictureRun RunPictureCommand(const std::vector<std::string>& args);

inline constexpr PicturePalette kAllPalettes[] = {PicturePalette::Mono, PicturePalette::Cga0Low,
                                                  PicturePalette::Cga0High, PicturePalette::Cga1Low,
                                                  PicturePalette::Cga1High};

}  // namespace lectern::tools::testing
