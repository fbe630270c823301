#include "app/tool_commands.h"

#include <filesystem>
#include <iostream>

#include "platform/errors.h"
#include "tools/tool_error.h"

namespace lectern::app {

std::optional<int> ParseToolArguments(CLI::App& cli, const std::vector<std::string>& args,
                                      const std::function<void()>& check) {
  // CLI11 takes its words last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cli.parse(reversed);
    if (check) check();
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return kToolDone;
  } catch (const CLI::ParseError& e) {
    std::cerr << "lectern: " << e.what() << "\n(see " << cli.get_name() << " --help)\n";
    return kToolUsage;
  }
  return std::nullopt;
}

int RunReportingFailures(const std::function<int()>& work) {
  try {
    return work();
  } catch (const tools::ToolError& error) {
    std::cerr << "lectern: " << error.what() << '\n';
  } catch (const platform::FatalError& error) {
    std::cerr << "lectern: " << error.path() << ": " << error.what() << '\n';
  } catch (const std::filesystem::filesystem_error& error) {
    std::cerr << "lectern: " << error.path1().string() << ": " << error.code().message() << '\n';
  }
  return kToolFailed;
}

}  // namespace lectern::app
