// The browser player's commands. Each takes the arguments after its own name and returns the
// exit status: Success, OutsideFailure (the browser build missing, a lesson folder that cannot
// be read, an output that cannot be written) or BadCommandLine.
#pragma once

#include <string>
#include <vector>

#include "platform/exit_status.h"

namespace lectern::app {

using platform::ExitStatus;

ExitStatus RunWebPageCommand(const std::vector<std::string>& args);  // lectern web-page -o DIR
ExitStatus RunWebExportCommand(
    const std::vector<std::string>& args);  // lectern web-export DIR -o F

}  // namespace lectern::app
