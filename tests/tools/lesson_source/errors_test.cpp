// Mistakes in a source are reported as FILE:LINE:COLUMN: message, the build stops with status 1,
// and nothing is written.
#include <gtest/gtest.h>

#include "app/tool_commands.h"
#include "source_fixtures.h"

namespace lectern::tools::source {
namespace {

struct BadSource {
  const char* what;
  const char* frame;     // the lines after [settings] and a first frame table header
  const char* expected;  // "LINE:COLUMN: message"
};

// Every source below starts with these four lines, so the faults are on line 5 and after.
constexpr const char* kHead = "[settings]\nprogram = \"X\"\n\n[[frame]]\n";

const BadSource kBadSources[] = {
    {"misspelt key", "nmae = \"start\"\n", "5:1: unknown key 'nmae' in a frame"},
    {"colour out of range", "text_windows = [ { ink = 300 } ]\n",
     "5:26: ink: 300 is out of range (0 to 255)"},
    {"unknown key name", "keys = [ { key = \"F13\", goto = -1 } ]\n",
     "5:18: key: unknown key name 'F13'"},
    {"frame that does not exist", "keys = [ { key = \"F1\", goto = \"nowhere\" } ]\n",
     "5:31: no frame is named 'nowhere'"},
    {"name two frames share",
     "name = \"twin\"\nkeys = [ { key = \"F1\", goto = \"twin\" } ]\n[[frame]]\nname = \"twin\"\n",
     "6:31: 2 frames are named 'twin'; refer to one by its number"},
    {"exit key without a target", "keys = [ { key = \"A\" } ]\n",
     "5:10: goto is missing in an exit key"},
    {"character outside the code page", "text_windows = [ { text = \"5 \xE2\x82\xAC\" } ]\n",
     "5:27: text: \xE2\x82\xAC is not in code page 437"},
    {"frame name too long", "name = \"ABCDEFGHIJKLM\"\n",
     "5:8: name: 13 characters, at most 12 fit"},
    {"id that no record has", "keys = { use = \"nav\" }\n",
     "5:16: use: no XKY record has the id 'nav'"},
    {"next before the end of a list",
     "keys = [ { key = \"A\", goto = 0, next = 3 }, { key = \"B\", goto = 0 } ]\n",
     "5:40: next: only the last record of a list may have one"},
    {"pinned record leaving a hole", "keys = [ { key = \"A\", goto = 0, record = 2 } ]\n",
     "5:42: record = 2 leaves XKY record 0 without a source"},
    {"two records pinned to one place",
     "keys = [ { key = \"A\", goto = 0, record = 0 } ]\n[[frame]]\nkeys = [ { key = \"B\", goto = "
     "0, record = 0 } ]\n",
     "7:42: record = 0: another XKY record has this number"},
    {"answer wider than its item", "inputs = [ { item_width = 3, answers = [\"toolong\"] } ]\n",
     "5:41: answers: 7 characters, at most 3 fit"},
    {"patch past the end of the record", "raw = \"30:ff\"\n",
     "5:7: raw: the patch at 30 passes the end (28 bytes)"},
    {"operation that does not exist", "counters = [ { counter = 1, op = \"Q\", value = 2 } ]\n",
     "5:34: op: 'Q' is not an operation; one of =+-*/SCTPANFORKIXYED0123456789 or a number"},
    {"counter value beyond the reals", "counters = [ { counter = 1, op = \"=\", value = 1e39 } ]\n",
     "5:47: value: too large for a counter value"},
    {"word that is not a window kind", "text_windows = [ { kind = \"shut\" } ]\n",
     "5:27: kind: 'shut' is none of draw, open, close, temporary"},
    {"file that is not a lesson file", "[files]\nkeep_empty = [\"MOMS\"]\n",
     "6:15: 'MOMS' is not a lesson file: one of MOM, CTR, XIT, INP, PIC, PIW, TXW, XKY, TXT, DAT, "
     "FONTS, ILB"},
    {"TOML that does not parse", "name = \"open\n", "5:"},
};

TEST(LessonSourceErrors, AreReportedWithLineAndColumnAndWriteNothing) {
  for (const BadSource& bad : kBadSources) {
    testing::TempFolder folder;
    const auto source =
        testing::WriteSource(folder.path(), "bad.toml", std::string(kHead) + bad.frame);
    const auto out = folder.path() / "out";
    ::testing::internal::CaptureStderr();
    const int status =
        platform::ExitCode(app::RunBuildCommand({source.string(), "-o", out.string()}));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << bad.what;
    const std::string expected = source.string() + ":" + bad.expected;
    EXPECT_EQ(errors.substr(0, expected.size()), expected) << bad.what << "\n" << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << bad.what << "\n" << errors;
    EXPECT_FALSE(std::filesystem::exists(out)) << bad.what;
  }
}

TEST(LessonSourceErrors, AMissingSettingsTableAndAMissingSourceAreReported) {
  testing::TempFolder folder;
  const auto source = testing::WriteSource(folder.path(), "bare.toml", "[[frame]]\nname = \"a\"\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(platform::ExitCode(
                app::RunBuildCommand({source.string(), "-o", (folder.path() / "out").string()})),
            1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("[settings] is missing"),
            std::string::npos);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(
      platform::ExitCode(app::RunBuildCommand({(folder.path() / "none.toml").string(), "-o", "x"})),
      1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("none.toml: cannot be read"),
            std::string::npos);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(platform::ExitCode(app::RunBuildCommand({source.string()})), 64);  // no -o
  ::testing::internal::GetCapturedStderr();
}

TEST(LessonSourceErrors, AMistakeInAnIncludedSourceNamesThatFile) {
  testing::TempFolder folder;
  const auto part =
      testing::WriteSource(folder.path(), "parts/a.toml", "[[frame]]\nnmae = \"x\"\n");
  testing::WriteSource(folder.path(), "parts/loop.toml", "include = [\"loop.toml\"]\n");
  const struct {
    const char* include;
    std::string expected;
  } cases[] = {
      {"parts/a.toml", part.string() + ":2:1: unknown key 'nmae' in a frame"},
      {"parts/none.toml", "main.toml:1:12: include: cannot read "},
      {"parts/loop.toml", "loop.toml:1:12: include: loop.toml includes itself"},
  };
  for (const auto& c : cases) {
    const auto source = testing::WriteSource(
        folder.path(), "main.toml",
        "include = [\"" + std::string(c.include) + "\"]\n[settings]\nprogram = \"X\"\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ExitCode(
                  app::RunBuildCommand({source.string(), "-o", (folder.path() / "out").string()})),
              1);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(c.expected), std::string::npos) << c.include << "\n" << errors;
  }
}

}  // namespace
}  // namespace lectern::tools::source
