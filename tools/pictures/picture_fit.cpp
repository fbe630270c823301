#include "tools/pictures/picture_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "pictures/img_file.h"
#include "tools/pictures/indexed_png.h"
#include "tools/pictures/jpeg_file.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

constexpr uint16_t kScreenHeightPx = 200;

struct Linear {
  float r = 0, g = 0, b = 0;
};

// A picture in linear light, its colours multiplied by their coverage so that filtering does not
// bleed the colour of transparent pixels into the edge.
struct LinearImage {
  size_t width_px = 0, height_px = 0;
  std::vector<float> rgba;  // premultiplied red, green, blue, then coverage; rows top first
};

float LinearOf(uint8_t srgb) {
  const double v = srgb / 255.0;
  return static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

// A source pixel's premultiplied linear colour and coverage, by the table of the 256 levels.
using LinearTable = std::array<float, 256>;

LinearTable MakeLinearTable() {
  LinearTable table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = LinearOf(static_cast<uint8_t>(i));
  return table;
}

struct Tap {
  size_t source = 0;
  float weight = 0;
};

// An area filter: output pixel i covers the source span [i * from / to, (i + 1) * from / to), and
// each source pixel counts by how much of that span it covers. Shrinking averages every source
// pixel under the output pixel; enlarging repeats them, mixing two only where a border falls
// inside a source pixel; the same size copies each pixel as it is.
std::vector<std::vector<Tap>> AreaTaps(size_t from, size_t to) {
  std::vector<std::vector<Tap>> taps(to);
  const double step = static_cast<double>(from) / static_cast<double>(to);
  for (size_t i = 0; i < to; ++i) {
    const double begin = static_cast<double>(i) * step;
    const double end = i + 1 == to ? static_cast<double>(from) : static_cast<double>(i + 1) * step;
    const auto first = static_cast<size_t>(std::floor(begin));
    for (size_t j = first; j < from && static_cast<double>(j) < end; ++j) {
      const double covered =
          std::min(end, static_cast<double>(j + 1)) - std::max(begin, static_cast<double>(j));
      if (covered > 0) taps[i].push_back({j, static_cast<float>(covered / (end - begin))});
    }
  }
  return taps;
}

// Across first, straight from the file's bytes, so that only pictures of the result's width are
// ever held in floating point, however large the source.
LinearImage Resample(const RgbaPixels& source, const LinearTable& table, size_t width_px,
                     size_t height_px) {
  const auto across = AreaTaps(source.width_px, width_px);
  LinearImage wide{width_px, source.height_px, {}};
  wide.rgba.assign(width_px * source.height_px * 4, 0.0F);
  for (size_t y = 0; y < source.height_px; ++y) {
    for (size_t x = 0; x < width_px; ++x) {
      float* to = &wide.rgba[(y * width_px + x) * 4];
      for (const Tap& tap : across[x]) {
        const uint8_t* from = &source.rgba[(y * source.width_px + tap.source) * 4];
        const float coverage = from[3] / 255.0F;
        for (size_t c = 0; c < 3; ++c) to[c] += tap.weight * table[from[c]] * coverage;
        to[3] += tap.weight * coverage;
      }
    }
  }
  const auto down = AreaTaps(wide.height_px, height_px);
  LinearImage result{width_px, height_px, {}};
  result.rgba.assign(width_px * height_px * 4, 0.0F);
  for (size_t y = 0; y < height_px; ++y) {
    for (const Tap& tap : down[y]) {
      for (size_t i = 0; i < width_px * 4; ++i) {
        result.rgba[y * width_px * 4 + i] += tap.weight * wide.rgba[tap.source * width_px * 4 + i];
      }
    }
  }
  return result;
}

// The shape of a pixel as width : height. A 4:3 display shows 320 x 200 pixels 5 : 6 and
// 640 x 200 pixels 5 : 12; a file's pixels are square unless it says otherwise (its pixels per
// unit, x : y, are the inverse of the shape).
struct PixelShape {
  double width = 1, height = 1;
  friend bool operator==(const PixelShape&, const PixelShape&) = default;
};

PixelShape ShapeOf(PicturePalette palette) {
  return palette == PicturePalette::Mono ? PixelShape{5, 12} : PixelShape{5, 6};
}

PixelShape ShapeOf(const RgbaPixels& pixels) {
  if (pixels.pixel_aspect_x == 0 || pixels.pixel_aspect_y == 0) return {};
  return {static_cast<double>(pixels.pixel_aspect_y), static_cast<double>(pixels.pixel_aspect_x)};
}

uint16_t ScreenWidthOf(PicturePalette palette) {
  return palette == PicturePalette::Mono ? 640 : 320;
}

struct Size {
  size_t width_px = 0, height_px = 0;
};

// The largest size of the same look that fits the box: the source's extent, in its own pixel
// shape, scaled as far as the box allows and counted in the target's pixels.
Size FittedSize(const RgbaPixels& source, PixelShape target, BoxSize box) {
  const PixelShape shape = ShapeOf(source);
  const double extent_x = static_cast<double>(source.width_px) * shape.width;
  const double extent_y = static_cast<double>(source.height_px) * shape.height;
  const double scale =
      std::min(box.width_px * target.width / extent_x, box.height_px * target.height / extent_y);
  const auto count = [](double pixels, uint16_t most) {
    // The small allowance keeps a size that is whole in exact arithmetic from rounding away.
    return std::clamp<size_t>(static_cast<size_t>(std::floor(pixels + 0.5 + 1e-9)), 1, most);
  };
  return {count(extent_x * scale / target.width, box.width_px),
          count(extent_y * scale / target.height, box.height_px)};
}

std::vector<Linear> LinearColours(PicturePalette palette) {
  std::vector<Linear> colours;
  for (const platform::Rgb& c : PaletteColours(palette))
    colours.push_back({LinearOf(c.r), LinearOf(c.g), LinearOf(c.b)});
  return colours;
}

float Distance(Linear a, Linear b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

uint8_t Nearest(const std::vector<Linear>& colours, Linear colour) {
  size_t best = 0;
  for (size_t i = 1; i < colours.size(); ++i) {
    if (Distance(colour, colours[i]) < Distance(colour, colours[best])) best = i;
  }
  return static_cast<uint8_t>(best);
}

// A pixel the picture covers less than half of is a hole in the mask.
bool Covered(const LinearImage& image, size_t i) {
  return image.rgba[i * 4 + 3] >= 0.5F;
}

Linear ColourAt(const LinearImage& image, size_t i) {
  const float alpha = image.rgba[i * 4 + 3];
  return {image.rgba[i * 4] / alpha, image.rgba[i * 4 + 1] / alpha, image.rgba[i * 4 + 2] / alpha};
}

struct Mapped {
  std::vector<uint8_t> values;
  double rms_error = 0;
};

// Floyd and Steinberg's weights, 7/16 ahead, 3/16, 5/16 and 1/16 on the next row, running
// alternately left and right so the error does not drift to one side. Colours are clipped to
// the displayable range before each choice, so that an out-of-reach colour does not pile up error
// that streaks across the picture.
Mapped Map(const LinearImage& image, const std::vector<Linear>& colours, bool dither) {
  const size_t width = image.width_px;
  const size_t count = width * image.height_px;
  Mapped mapped{std::vector<uint8_t>(count, 0), 0};
  std::vector<Linear> carried(count);
  double squared_sum = 0;
  size_t opaque = 0;
  const auto spread = [&](size_t x, size_t y, Linear error, float share) {
    if (x >= width || y >= image.height_px || !Covered(image, y * width + x)) return;
    Linear& to = carried[y * width + x];
    to = {to.r + error.r * share, to.g + error.g * share, to.b + error.b * share};
  };
  for (size_t y = 0; y < image.height_px; ++y) {
    const bool rightwards = y % 2 == 0;
    for (size_t step = 0; step < width; ++step) {
      const size_t x = rightwards ? step : width - 1 - step;
      const size_t i = y * width + x;
      if (!Covered(image, i)) continue;
      const Linear wanted = ColourAt(image, i);
      Linear target = wanted;
      if (dither) {
        const auto clip = [](float v) { return std::clamp(v, 0.0F, 1.0F); };
        target = {clip(wanted.r + carried[i].r), clip(wanted.g + carried[i].g),
                  clip(wanted.b + carried[i].b)};
      }
      const uint8_t value = Nearest(colours, target);
      mapped.values[i] = value;
      squared_sum += Distance(wanted, colours[value]);
      ++opaque;
      if (!dither) continue;
      const Linear got = colours[value];
      const Linear error{target.r - got.r, target.g - got.g, target.b - got.b};
      const size_t ahead = rightwards ? x + 1 : x - 1;  // wraps past 0 to a column spread skips
      const size_t behind = rightwards ? x - 1 : x + 1;
      spread(ahead, y, error, 7.0F / 16);
      spread(behind, y + 1, error, 3.0F / 16);
      spread(x, y + 1, error, 5.0F / 16);
      spread(ahead, y + 1, error, 1.0F / 16);
    }
  }
  mapped.rms_error = opaque == 0 ? 0 : std::sqrt(squared_sum / static_cast<double>(opaque));
  return mapped;
}

RgbaPixels ReadSource(const std::filesystem::path& file) {
  if (LooksLikeJpeg(file)) return ReadRgbaJpeg(file, kFitSourceMaxPx, kFitSourceMaxPx);
  return ReadRgbaPng(file, kFitSourceMaxPx, kFitSourceMaxPx);
}

FittedPicture Picture(const LinearImage& scaled, PicturePalette palette, const Mapped& mapped) {
  FittedPicture fitted;
  fitted.palette = palette;
  fitted.rms_error = mapped.rms_error;
  PictureImage& picture = fitted.imported.picture;
  picture.width_px = static_cast<uint16_t>(scaled.width_px);
  picture.height_px = static_cast<uint16_t>(scaled.height_px);
  picture.bits_per_pixel = BitsPerPixelOf(palette);
  picture.pixels = mapped.values;
  PictureImage mask = picture;
  const auto covered = static_cast<uint8_t>((1 << picture.bits_per_pixel) - 1);
  bool any_hole = false;
  for (size_t i = 0; i < mask.pixels.size(); ++i) {
    const bool shown = Covered(scaled, i);
    mask.pixels[i] = shown ? covered : 0;
    any_hole = any_hole || !shown;
  }
  if (any_hole) fitted.imported.mask = std::move(mask);
  return fitted;
}

bool PacksSmallEnough(const FittedPicture& fitted) {
  const auto fits = [](const PictureImage& picture) {
    return pictures::PackImage(BitmapOf(picture)).size() <= pictures::kPictureBufferBytes;
  };
  return fits(fitted.imported.picture) && (!fitted.imported.mask || fits(*fitted.imported.mask));
}

}  // namespace

FittedPicture FitPicture(const std::filesystem::path& file, std::optional<PicturePalette> palette,
                         const FitOptions& options) {
  const RgbaPixels source = ReadSource(file);
  if (source.width_px == 0 || source.height_px == 0) throw ToolError(file.string() + ": no pixels");
  const LinearTable table = MakeLinearTable();
  std::vector<PicturePalette> candidates;
  if (palette) {
    candidates.push_back(*palette);
  } else {
    // In a tie the earlier one wins: the palette an indexed PNG's colour table names, then the
    // two-colour mode (twice the pixels across), then the four-colour palettes.
    if (source.colour_table) {
      if (const auto named = PaletteOfTable(*source.colour_table)) candidates.push_back(*named);
    }
    for (const PicturePalette each :
         {PicturePalette::Mono, PicturePalette::Cga0Low, PicturePalette::Cga0High,
          PicturePalette::Cga1Low, PicturePalette::Cga1High}) {
      if (std::ranges::find(candidates, each) == candidates.end()) candidates.push_back(each);
    }
  }
  struct Choice {
    PicturePalette palette;
    LinearImage scaled;
    Mapped plain;
  };
  std::optional<Choice> best;
  std::map<std::pair<size_t, size_t>, LinearImage> scaled_by_size;
  for (const PicturePalette candidate : candidates) {
    BoxSize box = options.box.value_or(BoxSize{ScreenWidthOf(candidate), kScreenHeightPx});
    box.width_px = std::min(box.width_px, ScreenWidthOf(candidate));
    box.height_px = std::min(box.height_px, kScreenHeightPx);
    const Size size = FittedSize(source, ShapeOf(candidate), box);
    // The four-colour palettes share one size; the picture is scaled once for them.
    const auto key = std::pair{size.width_px, size.height_px};
    if (!scaled_by_size.contains(key)) {
      scaled_by_size[key] = Resample(source, table, size.width_px, size.height_px);
    }
    LinearImage scaled = scaled_by_size.at(key);
    Mapped plain = Map(scaled, LinearColours(candidate), false);
    if (!best || plain.rms_error < best->plain.rms_error - 1e-9) {
      best = Choice{candidate, std::move(scaled), std::move(plain)};
    }
  }
  // A picture of fine detail, dithered above all, may pack larger than the player's picture
  // buffer; it is then made a little smaller until it fits, rather than refused.
  Size size{best->scaled.width_px, best->scaled.height_px};
  for (int attempt = 0;; ++attempt) {
    const LinearImage scaled =
        attempt == 0 ? best->scaled : Resample(source, table, size.width_px, size.height_px);
    const Mapped mapped = options.dither || attempt > 0
                              ? Map(scaled, LinearColours(best->palette), options.dither)
                              : best->plain;
    FittedPicture fitted = Picture(scaled, best->palette, mapped);
    if (PacksSmallEnough(fitted)) return fitted;
    if (size.width_px < 2 || size.height_px < 2) {
      throw ToolError(file.string() + ": does not pack into a picture at any size");
    }
    size = {std::max<size_t>(1, size.width_px * 97 / 100),
            std::max<size_t>(1, size.height_px * 97 / 100)};
  }
}

}  // namespace lectern::tools
