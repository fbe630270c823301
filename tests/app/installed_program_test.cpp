// The program as `cmake --install` puts it under a prefix: everything under the prefix, the tour
// played from there, the window module found in the prefix's own module folder, and the manual
// pages and the completion that the build wrote from the command table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/commands.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

// One installation for the whole suite: installing takes a moment, and nothing here changes it.
// It is made into a folder standing for the root (DESTDIR), so that a file installed outside the
// prefix would show there.
class InstalledProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<ScratchFolder>("installed");
    install_ = InstallBuild(kPrefix, Root());
  }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out << install_.err; }

  static constexpr const char* kPrefix = "/opt/lectern";
  static fs::path Root() { return folder_->path() / "root"; }
  static fs::path Prefix() { return Root() / "opt/lectern"; }
  static fs::path Program() { return Prefix() / "bin" / "lectern"; }

  // Runs a shell command line in a scratch folder of the test's own.
  ProgramResult Shell(const std::string& line, const std::string& environment = "") {
    std::ofstream(work_.path() / "line.sh") << line << '\n';
    return RunProgram("/bin/bash", work_.path(), "line.sh", environment);
  }

  static std::unique_ptr<ScratchFolder> folder_;
  static ProgramResult install_;
  ScratchFolder work_{"installed-run"};
};

std::unique_ptr<ScratchFolder> InstalledProgram::folder_;
ProgramResult InstalledProgram::install_;

TEST_F(InstalledProgram, PutsEachPartInItsPlaceAndNothingOutsideThePrefix) {
  for (const char* part :
       {"bin/lectern", "lib/lectern/lectern-window.so", "lib/lectern/lectern-terminal.so",
        "lib/lectern/lectern-graph.so", "share/lectern/tour/TOUR.MOM",
        "share/lectern/tour/DEFAULTS", "share/man/man1/lectern.1.gz",
        "share/man/man1/lectern-play.1.gz", "share/bash-completion/completions/lectern",
        "share/applications/lectern.desktop", "share/icons/hicolor/128x128/apps/lectern.png",
        "share/doc/lectern/README.md", "share/doc/lectern/copyright"}) {
    EXPECT_TRUE(fs::exists(Prefix() / part)) << part;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root())) {
    if (entry.is_directory()) continue;
    EXPECT_EQ(entry.path().string().rfind(Prefix().string() + "/", 0), 0u) << entry.path();
  }
}

TEST_F(InstalledProgram, SaysItsVersionAndTheLibrariesItWasBuiltWith) {
  const ProgramResult version = RunProgram(Program(), work_.path(), "--version");
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("lectern " LECTERN_PROJECT_VERSION, 0), 0u) << version.out;
  for (const char* library : {"CLI11 ", "libpng ", "zlib ", "toml++ ", "SDL "}) {
    EXPECT_NE(version.out.find(library), std::string::npos) << library << " in\n" << version.out;
  }
}

TEST_F(InstalledProgram, PlaysTheInstalledTourToItsEnd) {
  const ProgramResult played =
      RunProgram(Program(), work_.path(),
                 "'" + (Prefix() / "share/lectern/tour").string() +
                     "' --frontend=headless --keys-file='" LECTERN_TOUR_SOURCE_DIR "/tour.keys'");
  EXPECT_EQ(played.status, 0) << played.err;
}

TEST_F(InstalledProgram, LoadsItsWindowModuleFromThePrefix) {
  // Without a display the module is loaded, and only then is it found that no window can open;
  // a module that could not be found or loaded is reported as such instead.
  const ProgramResult window =
      RunProgram(Program(), work_.path(),
                 "'" + (Prefix() / "share/lectern/tour").string() + "' --frontend=window",
                 "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(window.status, 1);
  EXPECT_NE(window.err.find("DISPLAY"), std::string::npos) << window.err;
  EXPECT_EQ(window.err.find("lectern-window.so"), std::string::npos) << window.err;
}

TEST_F(InstalledProgram, DrawsAGraphThroughItsGraphModuleFromThePrefix) {
  const ProgramResult drawn =
      RunProgram(Program(), work_.path(),
                 "graph '" + (Prefix() / "share/lectern/tour").string() + "' -o tour.svg");
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_TRUE(fs::exists(work_.path() / "tour.svg"));
}

TEST_F(InstalledProgram, HasAManualPageForEveryCommandThatRendersWithoutWarnings) {
  std::vector<std::string> pages = {"lectern"};
  for (const app::Command& command : app::Commands()) {
    pages.push_back("lectern-" + std::string(command.name));
  }
  for (const std::string& page : pages) {
    const fs::path file = Prefix() / "share/man/man1" / (page + ".1.gz");
    ASSERT_TRUE(fs::exists(file)) << page;
    // groff with every warning, and mandoc's checks at the level of style.
    const ProgramResult groff =
        Shell("zcat '" + file.string() + "' | groff -ww -man -Tutf8 -z 2>&1 >/dev/null");
    EXPECT_EQ(groff.status, 0) << page;
    EXPECT_EQ(groff.out, "") << page;
    const ProgramResult lint = Shell("zcat '" + file.string() + "' | mandoc -T lint -W style");
    EXPECT_EQ(lint.out + lint.err, "") << page;
    // man finds the page by its name in the prefix's manual folder.
    const ProgramResult man =
        Shell("man -P cat '" + page + "'",
              "env MANPATH='" + (Prefix() / "share/man").string() + "' MANWIDTH=80 LANG=C.UTF-8");
    EXPECT_EQ(man.status, 0) << page << ": " << man.err;
    EXPECT_NE(man.out.find("NAME"), std::string::npos) << page;
  }
}

TEST_F(InstalledProgram, CompletesCommandsOptionsKeyNamesAndFolders) {
  const std::string script = (Prefix() / "share/bash-completion/completions/lectern").string();
  const ProgramResult syntax = Shell("bash -n '" + script + "'");
  EXPECT_EQ(syntax.status, 0) << syntax.out << syntax.err;

  fs::create_directory(work_.path() / "lessons");
  fs::create_directory(work_.path() / "plays");
  std::ofstream(work_.path() / "played.txt") << "";
  struct Case {
    const char* line;      // the command line typed so far, ending where Tab is pressed
    const char* expected;  // the completions, space-separated, in the order bash is given them
  };
  const Case cases[] = {
      // A first word is a command, or the folder of a lesson that play takes.
      {"lectern pl", "play plays"},
      {"lectern --fro", "--frontend="},
      {"lectern play --fro", "--frontend="},
      {"lectern --frontend=h", "headless"},
      {"lectern --keys=F1", "F1 F10 F11 F12"},
      {"lectern --keys=Enter,Ctrl+Le", "Enter,Ctrl+Left"},
      {"lectern play l", "lessons"},
      {"lectern build -o l", "lessons"},
      {"lectern build --we", "--werror"},
      {"lectern picture ", "import export"},
      {"lectern picture export --pal", "--palette="},
      {"lectern help b", "build"},
      {"lectern --max-passes=", ""},
  };
  for (const Case& c : cases) {
    // Bash splits the line into words at its own word breaks, as it does when Tab is pressed.
    const ProgramResult completed =
        Shell("source '" + script + "'\n" + "line=\"" + c.line +
              "\"\n"
              "COMP_LINE=$line; COMP_POINT=${#line}\n"
              "read -ra COMP_WORDS <<< \"$(sed -E 's/=/ = /g' <<< \"$line\")\"\n"
              "[[ $line == *' ' ]] && COMP_WORDS+=('')\n"
              "[[ $line == *= ]] && COMP_WORDS+=('')\n"
              "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
              "_lectern\n"
              "echo -n \"${COMPREPLY[*]}\"");
    EXPECT_EQ(completed.status, 0) << c.line << ": " << completed.err;
    EXPECT_EQ(completed.out, c.expected) << c.line;
  }
}

TEST_F(InstalledProgram, HasADesktopEntryThatValidates) {
  const ProgramResult valid = Shell(
      "desktop-file-validate '" + (Prefix() / "share/applications/lectern.desktop").string() + "'");
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
  EXPECT_EQ(valid.out + valid.err, "");
}

}  // namespace
}  // namespace lectern::testing
