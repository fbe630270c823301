/*
 * Turns a subcommand's two stages, parsing its words and doing its work, into exit statuses; an
 * empty result from parsing lets the command go on.
 */
#include "app/tool_commands.h"

#include <filesystem>
#include <iostream>

#include "app/command_description.h"
#include "platform/errors.h"
#include "platform/shown_text.h"
#include "tools/tool_error.h"

namespace lectern::app {

std::optional<ExitStatus> ParseToolArguments(CLI::App& cli, const std::vector<std::string>& args,
                                             const std::function<void()>& check) {
  if (AnswerDescribeRequest(cli, args)) return ExitStatus::Success;
  // CLI11 takes its words last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cli.parse(reversed);
    // Called inside the try, so that a ParseError it throws is reported like one of CLI11's own.
    if (check) check();
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first, or asking for help
    // would end as BadCommandLine.
    std::cout << cli.help();
    return ExitStatus::Success;
  } catch (const CLI::ParseError& e) {
    std::cerr << "lectern: " << e.what() << "\n(see " << cli.get_name() << " --help)\n";
    return ExitStatus::BadCommandLine;
  }
  return std::nullopt;
}

ExitStatus RunReportingFailures(const std::function<ExitStatus()>& work) {
  try {
    return work();
  } catch (const tools::ToolError& error) {
    std::cerr << "lectern: " << platform::ShownMessage(error.what()) << '\n';
  } catch (const platform::FatalError& error) {
    std::cerr << "lectern: " << platform::ShownMessage(error.path() + ": " + error.what()) << '\n';
  } catch (const std::filesystem::filesystem_error& error) {
    std::cerr << "lectern: "
              << platform::ShownMessage(error.path1().string() + ": " + error.code().message())
              << '\n';
  }
  // Reached only after one of the handlers above; an exception of another type passes on to the
  // caller.
  return ExitStatus::OutsideFailure;
}

}  // namespace lectern::app
