/*
 * Compares a drawn picture byte for byte with a PNG on disk and reports the outcome as a
 * GoogleTest result. The steps run in a fixed order: the picture's own byte count, a requested
 * rewrite, a missing reference, then the comparison, and each of the first three can end the check
 * early. The state between runs is on disk, as the reference and the picture of the last failure
 * beside it. An environment variable, read afresh on each check, decides whether an existing
 * reference may be replaced.
 */
#include "kit/golden.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/png_file.h"

namespace lectern {
namespace {

namespace fs = std::filesystem;

// Only the exact value "1" counts; unset, empty, "0" or "true" all leave the references alone.
bool UpdateRequested() {
  const char* value = std::getenv("LECTERN_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

std::string Size(const platform::RgbImage& image) {
  return std::to_string(image.width_px) + " x " + std::to_string(image.height_px);
}

// A short account of how two images of the same size differ: how many pixels and where the first
// one is, with both colours, which is usually enough to tell a palette slip from a shifted glyph.
std::string Difference(const platform::RgbImage& expected, const platform::RgbImage& actual) {
  // Both images must have the same width and height, since one offset indexes both. An empty
  // result means they are equal.
  size_t differing = 0;
  std::string first;
  for (size_t at = 0; at + 2 < actual.rgb.size(); at += 3) {
    // There is no tolerance: a channel that is off by 1 makes the pixel differ.
    if (expected.rgb[at] == actual.rgb[at] && expected.rgb[at + 1] == actual.rgb[at + 1] &&
        expected.rgb[at + 2] == actual.rgb[at + 2]) {
      continue;
    }
    // The count is tested before it goes up, so the text is built for the first differing pixel
    // only while the rest are still counted.
    if (differing++ == 0) {
      // Pixels lie row by row, three bytes each: in a picture 4 wide, byte 18 is pixel 6, which is
      // column 6 % 4 = 2 of row 6 / 4 = 1.
      const auto pixel = at / 3;
      const auto hex = [](const std::vector<uint8_t>& rgb, size_t i) {
        // Six hex digits and the terminator take 7 of the 8 bytes.
        char text[8];
        std::snprintf(text, sizeof text, "%02X%02X%02X", rgb[i], rgb[i + 1], rgb[i + 2]);
        return std::string(text);
      };
      first = "first at (" + std::to_string(pixel % actual.width_px) + ", " +
              std::to_string(pixel / actual.width_px) + "): expected " + hex(expected.rgb, at) +
              ", got " + hex(actual.rgb, at);
    }
  }
  if (differing == 0) return {};
  return std::to_string(differing) + " pixels differ, " + first;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const platform::RgbImage& image, std::string_view name) {
  return MatchesGolden(image, name, LECTERN_GOLDEN_DIR);
}

::testing::AssertionResult MatchesGolden(const platform::RgbImage& image, std::string_view name,
                                         const fs::path& directory) {
  const fs::path reference = directory / (std::string(name) + ".png");
  const fs::path actual_path = directory / (std::string(name) + "-ACTUAL.png");
  std::error_code ignored;

  // This comes before anything is written, so a malformed picture never becomes a reference, and
  // Difference can rely on the byte count.
  if (image.rgb.size() != static_cast<size_t>(image.width_px) * image.height_px * 3) {
    return ::testing::AssertionFailure() << name << ": the image holds " << image.rgb.size()
                                         << " bytes, not 3 per pixel of " << Size(image);
  }
  if (UpdateRequested()) {
    fs::create_directories(directory, ignored);
    if (!platform::WritePng(reference, image)) {
      return ::testing::AssertionFailure() << "could not write " << reference;
    }
    fs::remove(actual_path, ignored);
    return ::testing::AssertionSuccess() << "rewrote " << reference;
  }

  // A reference that is absent is created, but one that exists and cannot be read is reported
  // further down and left as it is.
  if (!fs::exists(reference)) {
    fs::create_directories(directory, ignored);
    if (!platform::WritePng(reference, image)) {
      return ::testing::AssertionFailure()
             << "no reference image " << reference << ", and it could not be written";
    }
    return ::testing::AssertionFailure()
           << "no reference image: " << reference << " written, look at it and commit it";
  }

  const auto expected = platform::ReadPng(reference);
  if (!expected) {
    return ::testing::AssertionFailure()
           << "the reference image " << reference << " cannot be read as a PNG";
  }
  std::string difference;
  // Width and height are compared rather than byte counts, because 2 x 8 and 4 x 4 pictures hold
  // equally many bytes.
  if (expected->width_px != image.width_px || expected->height_px != image.height_px) {
    difference = "the image is " + Size(image) + ", the reference " + Size(*expected);
  } else {
    difference = Difference(*expected, image);
  }
  if (difference.empty()) {
    // A picture left over from an earlier failure would only mislead.
    fs::remove(actual_path, ignored);
    return ::testing::AssertionSuccess();
  }
  // The check fails whether or not this succeeds; the result only chooses the wording of the
  // message.
  const bool written = platform::WritePng(actual_path, image);
  auto failure = ::testing::AssertionFailure()
                 << name << " differs from " << reference << ": " << difference << "; ";
  if (written) {
    failure << "what was drawn is in " << actual_path
            << " (set LECTERN_UPDATE_GOLDEN=1 to accept it)";
  } else {
    failure << "and " << actual_path << " could not be written";
  }
  return failure;
}

}  // namespace lectern
