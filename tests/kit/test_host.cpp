/*
 * Joins a player, its emulated PC and a headless host that types a parsed key script. The
 * constructor prepares all three, and Run() plays the lesson and keeps the outcome. State() and
 * fatal() report from that outcome, so they describe a run only after Run().
 */
#include "test_host.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontends/headless/key_script.h"
#include "platform/text_dump.h"
#include "shell/run_report.h"

namespace lectern::testing {

TestHost::TestHost(const std::filesystem::path& lesson_directory, std::string_view keys,
                   shell::RunOptions options)
    : player_(pc_, std::move(options)), outputs_(player_) {
  pc_.directory = lesson_directory;
  auto script = frontends::headless::ParseKeyScript(keys);
  EXPECT_TRUE(script.ok()) << script.error;
  tokens_ = std::move(script.tokens);
  SetIdleLimit(frontends::headless::kDefaultIdleLimitMs);
}

void TestHost::SetIdleLimit(uint64_t ms) {
  // Builds a new host from the kept tokens, so the limit has to be set before Run(). The PC holds
  // a plain pointer and must be given the new host, because the assignment destroys the old one.
  host_ = std::make_unique<frontends::headless::HeadlessHost>(tokens_, ms, &outputs_);
  pc_.host = host_.get();
}

int TestHost::Run() {
  outcome_ = shell::RunLesson(player_);
  return platform::ExitCode(outcome_.status);
}

std::vector<std::string> DumpLines(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string TestHost::TextDump() const {
  return platform::TextDump(pc_);
}

std::string TestHost::State() const {
  return shell::StateJson(player_, app::StateStatusOf(outcome_.status));
}

}  // namespace lectern::testing
