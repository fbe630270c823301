// Placeholder until the tool lands.
#include <iostream>

#include "app/tool_commands.h"

namespace lectern::app {

int RunPictureCommand(const std::vector<std::string>&) {
  std::cerr << "lectern: this tool is not built yet\n";
  return 1;
}

}  // namespace lectern::app
