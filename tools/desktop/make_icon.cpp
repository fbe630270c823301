// Draws the program's icon at build time from a screenshot of the tour's cover (a PNG the program
// wrote with its own renderer): a part of the screen, square as a monitor shows it, scaled to the
// icon's size. Each icon pixel takes the screen pixel under its centre, so that the icon keeps
// the screen's few colours and sharp edges, and is written with square pixels.
//
//   lectern_make_icon SCREENSHOT.png LEFT TOP WIDTH HEIGHT SIZE ICON.png
#include <algorithm>
#include <iostream>
#include <string>

#include "platform/png_file.h"
#include "tools/pictures/indexed_png.h"
#include "tools/tool_error.h"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::cerr << "usage: lectern_make_icon SCREENSHOT.png LEFT TOP WIDTH HEIGHT SIZE ICON.png\n";
    return 64;
  }
  const std::optional<lectern::platform::RgbImage> screen = lectern::platform::ReadPng(argv[1]);
  if (!screen) {
    std::cerr << "lectern_make_icon: " << argv[1] << ": cannot read this PNG\n";
    return 1;
  }
  const int left = std::stoi(argv[2]), top = std::stoi(argv[3]);
  const int width = std::stoi(argv[4]), height = std::stoi(argv[5]);
  const int size = std::stoi(argv[6]);
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || size <= 0 ||
      left + width > screen->width_px || top + height > screen->height_px) {
    std::cerr << "lectern_make_icon: the area is not inside the screenshot\n";
    return 1;
  }
  lectern::tools::IndexedImage icon;
  icon.width_px = icon.height_px = static_cast<uint32_t>(size);
  for (int y = 0; y < size; ++y) {
    const int source_y = top + (2 * y + 1) * height / (2 * size);
    for (int x = 0; x < size; ++x) {
      const int source_x = left + (2 * x + 1) * width / (2 * size);
      const uint8_t* pixel =
          &screen->rgb[(static_cast<size_t>(source_y) * screen->width_px + source_x) * 3];
      const lectern::platform::Rgb colour{pixel[0], pixel[1], pixel[2]};
      auto found = std::find(icon.colours.begin(), icon.colours.end(), colour);
      if (found == icon.colours.end()) {
        if (icon.colours.size() == 16) {
          std::cerr << "lectern_make_icon: more than 16 colours in the screenshot\n";
          return 1;
        }
        found = icon.colours.insert(icon.colours.end(), colour);
      }
      icon.indices.push_back(static_cast<uint8_t>(found - icon.colours.begin()));
    }
  }
  try {
    lectern::tools::WriteIndexedPng(argv[7], icon);
  } catch (const lectern::tools::ToolError& error) {
    std::cerr << "lectern_make_icon: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
