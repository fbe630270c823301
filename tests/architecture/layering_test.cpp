// The layers of src/ include one way only: each layer sees the layers below it and nothing above
// or beside it, the core sees no front-end or desktop library, and a front-end sees nothing of
// the lesson but the emulated PC. Read from the sources, so that a stray include fails the suite
// the day it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

// From the bottom up. A layer may include its own headers and those of the layers below it.
constexpr std::array<std::string_view, 9> kLayers = {
    "platform", "numbers", "store", "screen", "logic", "pictures", "shell", "frontends", "app"};
constexpr std::string_view kFrontends = "frontends";
// The front-ends themselves; any other folder under frontends/ is code they share.
constexpr std::array<std::string_view, 4> kFrontendFolders = {"window", "headless", "terminal",
                                                              "web"};

std::optional<size_t> LayerRank(std::string_view layer) {
  const auto found = std::find(kLayers.begin(), kLayers.end(), layer);
  if (found == kLayers.end()) return std::nullopt;
  return static_cast<size_t>(found - kLayers.begin());
}

bool IsFrontendFolder(std::string_view folder) {
  return std::find(kFrontendFolders.begin(), kFrontendFolders.end(), folder) !=
         kFrontendFolders.end();
}

std::vector<std::string> PathParts(const fs::path& relative) {
  std::vector<std::string> parts;
  for (const fs::path& part : relative) parts.push_back(part.string());
  return parts;
}

// What is wrong with one include of the file at `file` (relative to src/), if anything.
std::optional<std::string> IncludeFault(const fs::path& file, const std::string& included,
                                        bool angled) {
  const std::vector<std::string> from = PathParts(file);
  const std::optional<size_t> from_rank = LayerRank(from.front());
  if (!from_rank) return "is in no layer (" + from.front() + "/)";
  const bool from_core = *from_rank <= *LayerRank("shell");
  if (angled) {
    // System and library headers: only the desktop's are kept out of the core.
    if (from_core && included.starts_with("SDL"))
      return "includes the desktop library <" + included + ">";
    return std::nullopt;
  }
  const std::vector<std::string> to = PathParts(included);
  if (to.size() < 2) return "includes \"" + included + "\", which names no layer";
  // The authoring tools are built on the core beside the front-ends; only the command line,
  // which runs them, sees them.
  if (to.front() == "tools") {
    if (from.front() == "app") return std::nullopt;
    return "includes \"" + included + "\": only the command line uses the tools";
  }
  const std::optional<size_t> to_rank = LayerRank(to.front());
  if (!to_rank) return "includes \"" + included + "\" from outside the layers";
  if (*to_rank > *from_rank) {
    return "includes \"" + included + "\": " + to.front() + " is above " + from.front();
  }
  if (from.front() == kFrontends && from.size() > 2 && to.front() == kFrontends) {
    // One front-end never reaches into another; shared front-end code is open to all.
    if (IsFrontendFolder(to[1]) && to[1] != from[1]) {
      return "includes \"" + included + "\": the " + from[1] + " front-end reaches into the " +
             to[1] + " front-end";
    }
  }
  if (from.front() == kFrontends && to.front() != kFrontends && to.front() != "platform") {
    return "includes \"" + included + "\": a front-end knows only the emulated PC";
  }
  return std::nullopt;
}

// Every fault of the tree below `src`, as "FILE:LINE: what".
std::vector<std::string> LayeringFaults(const fs::path& src) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> faults;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const fs::path path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
      continue;
    }
    const fs::path relative = path.lexically_relative(src);
    std::ifstream file(path);
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, kInclude)) continue;
      if (const auto fault = IncludeFault(relative, match[2].str(), match[1].str() == "<")) {
        faults.push_back(relative.generic_string() + ":" + std::to_string(number) + ": " + *fault);
      }
    }
  }
  std::sort(faults.begin(), faults.end());
  return faults;
}

TEST(Layering, TheSourcesIncludeOnlyDownwards) {
  const std::vector<std::string> faults = LayeringFaults(LECTERN_SOURCE_DIR "/src");
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The check itself, on a small tree of its own: each case is one file with one include.
TEST(Layering, FindsEveryKindOfWrongInclude) {
  struct Case {
    const char* file;
    const char* include;
    bool fault;
  };
  const Case cases[] = {
      {"store/a.cpp", "#include \"platform/files.h\"", false},
      {"store/a.cpp", "#include \"store/b.h\"", false},
      {"store/a.cpp", "#include \"screen/window_stack.h\"", true},  // upwards
      {"logic/a.h", "#include \"shell/settings.h\"", true},
      {"logic/a.cpp", "#include \"pictures/img_file.h\"", true},
      {"pictures/a.cpp", "#include \"numbers/counters.h\"", false},
      {"screen/a.cpp", "#include <SDL.h>", true},
      {"shell/a.cpp", "#include <vector>", false},
      {"frontends/window/a.cpp", "#include <SDL.h>", false},
      {"frontends/window/a.cpp", "#include \"frontends/headless/key_script.h\"", true},
      {"frontends/window/a.cpp", "#include \"frontends/shared/pacing.h\"", false},
      {"frontends/window/a.cpp", "#include \"store/record_store.h\"", true},
      {"frontends/headless/a.cpp", "#include \"platform/machine.h\"", false},
      {"app/a.cpp", "#include \"frontends/window/window_host.h\"", false},
      {"app/a.cpp", "#include \"shell/player.h\"", false},
      {"app/a.cpp", "#include \"tools/fonts/bdf_font.h\"", false},
      {"shell/a.cpp", "#include \"tools/fonts/bdf_font.h\"", true},
      {"platform/a.cpp", "#include \"tests/kit/test_host.h\"", true},  // outside the layers
      {"platform/a.cpp", "#include \"files.h\"", true},
      {"gadgets/a.cpp", "#include <vector>", true},  // a folder that is no layer
  };
  for (const Case& c : cases) {
    ScratchFolder tree("layering");
    const fs::path file = tree.path() / c.file;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "// a file\n" << c.include << "\n";
    const std::vector<std::string> faults = LayeringFaults(tree.path());
    EXPECT_EQ(!faults.empty(), c.fault)
        << c.file << ": " << c.include << " " << ::testing::PrintToString(faults);
    if (!faults.empty()) {
      EXPECT_TRUE(faults[0].starts_with(std::string(c.file) + ":2: ")) << faults[0];
    }
  }
}

}  // namespace
}  // namespace lectern::testing
