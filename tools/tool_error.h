// The one error the authoring tools throw: a whole line for the person at the terminal, such as
// "pictures/ball.png: 700 pixels wide, the screen has 640" or "tour.toml:12:5: unknown key name".
#pragma once

#include <stdexcept>

namespace lectern::tools {

class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lectern::tools
