// The authoring tools' subcommands. Each takes the arguments after its own name and returns the
// exit status: Success, OutsideFailure (an input that cannot be read or has errors, an output
// that cannot be written) or BadCommandLine.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/exit_status.h"

namespace lectern::app {

using platform::ExitStatus;

ExitStatus RunBuildCommand(const std::vector<std::string>& args);  // lectern build SOURCE -o DIR
ExitStatus RunDecompileCommand(
    const std::vector<std::string>& args);  // lectern decompile DIR -o SOURCE
ExitStatus RunPictureCommand(
    const std::vector<std::string>& args);                         // lectern picture import|export
ExitStatus RunFontCommand(const std::vector<std::string>& args);   // lectern font import|export
ExitStatus RunCheckCommand(const std::vector<std::string>& args);  // lectern check DIR [--json]
ExitStatus RunGraphCommand(const std::vector<std::string>& args);  // lectern graph DIR -o FILE
ExitStatus RunDumpCommand(const std::vector<std::string>& args);   // lectern dump DIR
ExitStatus RunExploreCommand(const std::vector<std::string>& args);  // lectern explore DIR -o OUT

// Parses a tool's words. Returns the status when the command stops here: its help shown
// (Success), or a bad command line reported on stderr (BadCommandLine). `check`, when given, runs
// after parsing and may throw a CLI::ParseError of its own for rules CLI11 cannot state.
std::optional<ExitStatus> ParseToolArguments(CLI::App& cli, const std::vector<std::string>& args,
                                             const std::function<void()>& check = {});

// Runs a tool's work and returns its status; an error it throws (a tool error, a file error of
// the record writer or of the file system) becomes one "lectern: ..." line on stderr and
// OutsideFailure.
ExitStatus RunReportingFailures(const std::function<ExitStatus()>& work);

}  // namespace lectern::app
