// Runs a player in-process on a lesson folder with a key script and virtual time, under exactly
// the rules of the headless front-end (it is that front-end's host), for tests that look at the
// result through the state, the text dump or the screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_outputs.h"
#include "frontends/headless/headless_host.h"
#include "platform/machine.h"
#include "shell/main_loop.h"
#include "shell/player.h"

namespace lectern::testing {

// The lines of a text dump, one entry a screen row.
std::vector<std::string> DumpLines(const std::string& dump);

class TestHost {
 public:
  // The script must parse; a test that gives a bad one fails at once.
  explicit TestHost(const std::filesystem::path& lesson_directory, std::string_view keys = "",
                    shell::RunOptions options = {});
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Sets what the emulated PC reports before the run starts.
  platform::Machine& pc() { return pc_; }
  shell::Player& player() { return player_; }
  void SetIdleLimit(uint64_t ms);

  // Start-up and the main loop; the screen stays as the last pass left it. Returns the exit
  // status as the program would exit with it, so that tests state the numbers scripts see.
  int Run();
  void ShutDown() { shell::ShutDown(player_); }

  const std::optional<std::string>& fatal() const { return outcome_.fatal; }
  std::string TextDump() const;
  // The state object as --state would write it for this run's end.
  std::string State() const;

 private:
  platform::Machine pc_;
  shell::Player player_;
  app::FileOutputs outputs_;
  std::vector<frontends::headless::ScriptToken> tokens_;
  std::unique_ptr<frontends::headless::HeadlessHost> host_;
  shell::RunOutcome outcome_;
};

}  // namespace lectern::testing
