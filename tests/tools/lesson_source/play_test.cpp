// A built lesson plays as its source reads: frames found by name, keys by key name, global keys.
#include <gtest/gtest.h>

#include <fstream>

#include "source_fixtures.h"
#include "test_host.h"
#include "tools/lesson_source/compiler.h"

namespace lectern::tools::source {
namespace {

constexpr const char* kWalk = R"(
[settings]
program = "WALK"
start = "FIRST"
start_mode = 6
show_frame_name = true
frame_name_column = 1
global_keys = [ { key = "Ctrl+Q", goto = -1 } ]

[[frame]]
name = "SECOND"
clear = true
keys = [ { key = "y", goto = -1 } ]

[[frame]]
name = "FIRST"
clear = true
keys = [ { key = "F1", goto = "SECOND" }, { key = "AnyKey", goto = "FIRST" } ]
)";

std::string FirstLine(const std::filesystem::path& dump) {
  std::ifstream in(dump);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(LessonSourcePlay, ABuiltLessonRunsAsWritten) {
  testing::TempFolder folder;
  const auto lesson = folder.path() / "lesson";
  WriteLessonFolder(lesson,
                    CompileLessonSource(testing::WriteSource(folder.path(), "walk.toml", kWalk)));
  const auto first = folder.path() / "first.txt";
  const auto second = folder.path() / "second.txt";
  // Another key stays on FIRST; F1 goes to SECOND; y (as typed, lower case) ends the lesson.
  lectern::testing::TestHost walk(
      lesson, "dump:" + first.string() + " \"x\" F1 dump:" + second.string() + " \"y\"");
  EXPECT_EQ(walk.Run(), 0) << walk.fatal().value_or("");
  EXPECT_EQ(FirstLine(first), "FIRST");
  EXPECT_EQ(FirstLine(second), "SECOND");
  // The global key ends the lesson from any frame.
  lectern::testing::TestHost quit(lesson, "Ctrl+Q");
  EXPECT_EQ(quit.Run(), 0) << quit.fatal().value_or("");
}

// I names the field it reads by the field's id as well as by its record number.
TEST(LessonSourcePlay, CounterOperationIReadsTheFieldItsIdNames) {
  constexpr const char* kSum = R"(
[settings]
program = "SUM"
start_mode = 6

[[frame]]
name = "ASK"
keys = [ { key = "NoKey", goto = "SUM" } ]
inputs = [
  { column = 1, row = 1, mode = "enter", item_width = 5, edit_mode = 1, end_key = "F10", data = [ { id = "a" } ] },
  { id = "planets", column = 1, row = 2, mode = "enter", item_width = 5, edit_mode = 1, end_key = "F10", data = [ { id = "b" } ] },
]

[[frame]]
name = "SUM"
keys = [ { key = "Esc", goto = -1 } ]
counters = [ { counter = 7, op = "I", field = "planets" } ]
)";
  testing::TempFolder folder;
  const auto lesson = folder.path() / "lesson";
  WriteLessonFolder(lesson,
                    CompileLessonSource(testing::WriteSource(folder.path(), "sum.toml", kSum)));
  lectern::testing::TestHost run(lesson, R"("3" Enter "8" Enter Esc)");
  EXPECT_EQ(run.Run(), 0) << run.fatal().value_or("");
  EXPECT_NE(run.State().find("\"7\": 8"), std::string::npos) << run.State();
}

}  // namespace
}  // namespace lectern::tools::source
