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
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

// The layers as src/layers.txt lists them, bottom up: each line one level, its folders siblings.
struct Layers {
  std::vector<std::vector<std::string>> levels;
  size_t core_levels = 0;  // the first levels, which make the core
};

Layers ReadLayers(const fs::path& list) {
  Layers layers;
  std::ifstream file(list);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string part;
    if (!(words >> part) || part.starts_with("#")) continue;
    std::vector<std::string> level;
    for (std::string folder; words >> folder;) level.push_back(folder);
    layers.levels.push_back(level);
    if (part == "core") layers.core_levels = layers.levels.size();
  }
  return layers;
}

const Layers& TheLayers() {
  static const Layers layers = ReadLayers(LECTERN_SOURCE_DIR "/src/layers.txt");
  return layers;
}

constexpr std::string_view kFrontends = "frontends";
constexpr std::string_view kTools = "tools";
// The front-ends themselves; any other folder under frontends/ is code they share.
constexpr std::array<std::string_view, 4> kFrontendFolders = {"window", "headless", "terminal",
                                                              "web"};
// The headers of the desktop's libraries (SDL, X11, Wayland, ALSA, OpenGL and its relatives):
// only the window front-end, which is loaded when a window opens, may include them.
constexpr std::array<std::string_view, 8> kDesktopHeaders = {"SDL", "X11/", "wayland-", "alsa/",
                                                             "GL/", "GLES", "EGL/",     "KHR/"};

std::optional<size_t> LevelOf(const Layers& layers, std::string_view folder) {
  for (size_t level = 0; level < layers.levels.size(); ++level) {
    const std::vector<std::string>& folders = layers.levels[level];
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return level;
  }
  return std::nullopt;
}

bool IsFrontendFolder(std::string_view folder) {
  return std::find(kFrontendFolders.begin(), kFrontendFolders.end(), folder) !=
         kFrontendFolders.end();
}

bool IsDesktopHeader(std::string_view header) {
  return std::any_of(kDesktopHeaders.begin(), kDesktopHeaders.end(),
                     [header](std::string_view prefix) { return header.starts_with(prefix); });
}

std::vector<std::string> PathParts(const fs::path& relative) {
  std::vector<std::string> parts;
  for (const fs::path& part : relative) parts.push_back(part.string());
  return parts;
}

// What is wrong with one include of the file at `file` (relative to src/ for a layer's file, or
// starting with tools/ for a tool's), if anything. `program`: the file defines main(), so that it
// is a build-time program of its own (the demo lesson's or the manual's maker), on top of
// everything as app/main.cpp is, rather than part of the tools that the command line runs.
std::optional<std::string> IncludeFault(const Layers& layers, const fs::path& file,
                                        const std::string& included, bool angled,
                                        bool program = false) {
  const std::vector<std::string> from = PathParts(file);
  const bool from_tools = from.front() == kTools;
  const std::optional<size_t> from_level = LevelOf(layers, from.front());
  if (!from_tools && !from_level) return "is in no layer (" + from.front() + "/)";
  if (angled) {
    // System and library headers: only the desktop's are kept to the window front-end.
    const bool in_window = from.size() > 2 && from[0] == kFrontends && from[1] == "window";
    if (!in_window && IsDesktopHeader(included)) {
      return "includes the desktop library's <" + included + ">";
    }
    return std::nullopt;
  }
  const std::vector<std::string> to = PathParts(included);
  if (to.size() < 2) return "includes \"" + included + "\", which names no layer";
  // The authoring tools are built on the core beside the front-ends; only the command line,
  // which runs them, sees them.
  if (to.front() == kTools) {
    if (from_tools || from.front() == "app") return std::nullopt;
    return "includes \"" + included + "\": only the command line uses the tools";
  }
  const std::optional<size_t> to_level = LevelOf(layers, to.front());
  if (!to_level) return "includes \"" + included + "\" from outside the layers";
  if (from_tools) {
    if (*to_level < layers.core_levels || (program && to.front() == "app")) return std::nullopt;
    return "includes \"" + included + "\": the tools are built on the core alone";
  }
  if (*to_level > *from_level) {
    return "includes \"" + included + "\": " + to.front() + " is above " + from.front();
  }
  if (*to_level == *from_level && to.front() != from.front()) {
    return "includes \"" + included + "\": " + to.front() + " and " + from.front() +
           " are siblings";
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

// Every fault of the tree at `root` (its src/ and tools/), as "FILE:LINE: what" with FILE
// relative to src/ or, for a tool, to the root.
std::vector<std::string> LayeringFaults(const fs::path& root, const Layers& layers) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  static const std::regex kMain(R"(^int main\()");
  std::vector<std::string> faults;
  const auto check = [&](const fs::path& tree, const fs::path& relative_to) {
    std::error_code error;
    if (!fs::is_directory(tree, error)) return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
      const fs::path path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
        continue;
      }
      const fs::path relative = path.lexically_relative(relative_to);
      std::vector<std::string> lines;
      std::ifstream file(path);
      for (std::string line; std::getline(file, line);) lines.push_back(line);
      const bool program = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return std::regex_search(line, kMain);
      });
      for (size_t at = 0; at < lines.size(); ++at) {
        const int number = static_cast<int>(at) + 1;
        const std::string& line = lines[at];
        std::smatch match;
        if (!std::regex_search(line, match, kInclude)) continue;
        if (const auto fault =
                IncludeFault(layers, relative, match[2].str(), match[1].str() == "<", program)) {
          faults.push_back(relative.generic_string() + ":" + std::to_string(number) + ": " +
                           *fault);
        }
      }
    }
  };
  check(root / "src", root / "src");
  check(root / kTools, root);
  std::sort(faults.begin(), faults.end());
  return faults;
}

TEST(Layering, TheSourcesIncludeOnlyDownwards) {
  ASSERT_GE(TheLayers().core_levels, 2U) << "src/layers.txt names the core's layers";
  const std::vector<std::string> faults = LayeringFaults(LECTERN_SOURCE_DIR, TheLayers());
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The check itself, on a small tree of its own: each case is one file with one include.
TEST(Layering, FindsEveryKindOfWrongInclude) {
  struct Case {
    const char* file;
    const char* include;
    bool fault;
  };
  // A file's path is relative to src/, or to the root for a tool's.
  const Case cases[] = {
      {"store/a.cpp", "#include \"platform/files.h\"", false},
      {"store/a.cpp", "#include \"store/b.h\"", false},
      {"store/a.cpp", "#include \"screen/window_stack.h\"", true},  // upwards
      {"numbers/a.h", "#include \"store/record_store.h\"", true},
      {"logic/a.h", "#include \"shell/settings.h\"", true},
      {"logic/a.cpp", "#include \"numbers/number_format.h\"", false},
      {"pictures/a.cpp", "#include \"numbers/counters.h\"", false},
      {"logic/a.cpp", "#include \"pictures/img_file.h\"", true},  // siblings
      {"pictures/a.cpp", "#include \"logic/exits.h\"", true},
      {"shell/a.cpp", "#include <vector>", false},
      {"screen/a.cpp", "#include <SDL.h>", true},
      {"store/a.cpp", "#include <alsa/asoundlib.h>", true},
      {"shell/a.cpp", "#include <wayland-client.h>", true},
      {"app/a.cpp", "#include <GL/gl.h>", true},
      {"frontends/headless/a.cpp", "#include <X11/Xlib.h>", true},
      {"frontends/window/a.cpp", "#include <SDL.h>", false},
      {"frontends/window/a.cpp", "#include <X11/Xlib.h>", false},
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
      {"tools/fonts/a.cpp", "#include \"store/font_record.h\"", false},
      {"tools/fonts/a.cpp", "#include \"tools/tool_error.h\"", false},
      {"tools/fonts/a.cpp", "#include <png.h>", false},
      {"tools/fonts/a.cpp", "#include <SDL.h>", true},
      {"tools/demo/a.cpp", "#include \"app/commands.h\"", true},
      {"tools/demo/a.cpp", "#include \"frontends/headless/key_script.h\"", true},
      {"tools/demo/a.cpp", "#include \"lesson_builder.h\"", true},  // the test kit's
      // A tool's program of its own (it defines main) may read the command line's tables.
      {"tools/manual/a.cpp", "#include \"app/commands.h\"\nint main() {}", false},
      {"tools/manual/a.cpp", "#include \"frontends/headless/key_script.h\"\nint main() {}", true},
  };
  for (const Case& c : cases) {
    ScratchFolder tree("layering");
    const bool tool = std::string_view(c.file).starts_with(kTools);
    const fs::path file = (tool ? tree.path() : tree.path() / "src") / c.file;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "// a file\n" << c.include << "\n";
    const std::vector<std::string> faults = LayeringFaults(tree.path(), TheLayers());
    EXPECT_EQ(!faults.empty(), c.fault)
        << c.file << ": " << c.include << " " << ::testing::PrintToString(faults);
    if (!faults.empty()) {
      EXPECT_TRUE(faults[0].starts_with(std::string(c.file) + ":2: ")) << faults[0];
    }
  }
}

}  // namespace
}  // namespace lectern::testing
