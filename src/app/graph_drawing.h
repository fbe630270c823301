// Drawing a frame graph as SVG or PNG through the graph module beside the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lectern::app {

// The picture of the dot source in the format ("svg" or "png"), or false with `why` set when the
// module cannot be loaded or cannot draw it.
bool DrawGraph(const std::string& dot, const std::string& format, std::vector<uint8_t>& picture,
               std::string& why);

}  // namespace lectern::app
