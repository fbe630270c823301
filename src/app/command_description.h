// A command's manual page and shell completion, written from the same parser that reads its
// words and prints its --help, so that neither is a second copy to keep in step.
//
// A command whose words are parsed by CLI11 (through ParseToolArguments or play's own parser)
// answers one of the requests below, given as its only word, instead of running. The requests
// are not options: a person never types them; the build's generator (tools/manual) does.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectern::app {

// The roff body of the command's manual page: SYNOPSIS, DESCRIPTION and OPTIONS.
inline constexpr std::string_view kManualRequest = "--lectern-describe=manual";
// The command's branch of the bash completion function.
inline constexpr std::string_view kCompletionRequest = "--lectern-describe=bash";

// Answers a request named by `args` (writing to stdout) and gives true, or gives false when
// `args` is not a request.
bool AnswerDescribeRequest(const CLI::App& cli, const std::vector<std::string>& args);

// Text made safe for roff: backslashes and leading dots escaped, other than ASCII as \[uXXXX].
std::string RoffText(std::string_view text);
// The same, as text that roff fills, broken into source lines of a readable length.
std::string RoffParagraph(std::string_view text);

}  // namespace lectern::app
