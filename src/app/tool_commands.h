// The authoring tools' subcommands. Each takes the arguments after its own name and returns the
// exit status: 0 done, 1 a failure (an input that cannot be read or has errors, an output that
// cannot be written), 64 a bad command line.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lectern::app {

int RunBuildCommand(const std::vector<std::string>& args);      // lectern build SOURCE -o DIR
int RunDecompileCommand(const std::vector<std::string>& args);  // lectern decompile DIR -o SOURCE
int RunPictureCommand(const std::vector<std::string>& args);    // lectern picture import|export
int RunFontCommand(const std::vector<std::string>& args);       // lectern font import|export

inline constexpr int kToolDone = 0;
inline constexpr int kToolFailed = 1;
inline constexpr int kToolUsage = 64;

// Parses a tool's words. Returns the status when the command stops here: its help shown (0), or
// a bad command line reported on stderr (64). `check`, when given, runs after parsing and may
// throw a CLI::ParseError of its own for rules CLI11 cannot state.
std::optional<int> ParseToolArguments(CLI::App& cli, const std::vector<std::string>& args,
                                      const std::function<void()>& check = {});

// Runs a tool's work and returns its status; an error it throws (a tool error, a file error of
// the record writer or of the file system) becomes one "lectern: ..." line on stderr and status 1.
int RunReportingFailures(const std::function<int()>& work);

}  // namespace lectern::app
