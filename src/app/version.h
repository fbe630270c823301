// What `lectern --version` says.
#pragma once

#include <string>

namespace lectern::app {

// The version, the commit it was built from when built from a git checkout, and the versions of
// the libraries the program and its window module were built with, one topic a line.
std::string VersionText();

}  // namespace lectern::app
