// The authoring tools' subcommands. Each takes the arguments after its own name and returns the
// exit status: 0 done, 1 a failure (an input that cannot be read or has errors, an output that
// cannot be written), 64 a bad command line.
#pragma once

#include <string>
#include <vector>

namespace lectern::app {

int RunBuildCommand(const std::vector<std::string>& args);      // lectern build SOURCE -o DIR
int RunDecompileCommand(const std::vector<std::string>& args);  // lectern decompile DIR -o SOURCE
int RunPictureCommand(const std::vector<std::string>& args);    // lectern picture import|export
int RunFontCommand(const std::vector<std::string>& args);       // lectern font import|export

}  // namespace lectern::app
