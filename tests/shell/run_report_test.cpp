// The run's state object and its stored answers, on whole runs of small lessons.
#include "shell/run_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "lesson_builder.h"
#include "logic/data_records.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"
#include "test_host.h"

namespace lectern::testing {
namespace {

// A text-mode lesson of one frame that Esc ends; its counter operations read the first item of
// field 0, whose chain holds "12.5" and "Ann" in slots of 5, as counter 4. Field 1 has no chain.
void AnswersLesson(LessonBuilder& lesson) {
  lesson.Defaults({.StartScreenMode = 6});
  store::InpFields field;
  field.ItemWidth = 5;
  field.FirstItem = 1;
  field.LastItem = 2;
  field.FirstData = lesson.DataItems(5, {"12.5", "Ann"});
  store::InpFields without_chain = field;
  without_chain.FirstData = -1;
  lesson.InputFields({field, without_chain});
  store::MomFields frame;
  frame.Name = "ANSWERS";
  frame.XkyIndex = lesson.ExitKeys({{.Code = 27, .Char = 27, .TargetFrame = -1}});
  frame.CtrIndex = lesson.CounterOps({{.Operand = 0, .CounterIndex = 4, .Operator = 'I'}});
  lesson.AddFrame(frame);
  lesson.Write();
}

TEST(RunReport, TheStateHoldsNoDataRecordsWhenNoneWasWritten) {
  LessonBuilder lesson;
  AnswersLesson(lesson);
  TestHost run(lesson.directory(), "Esc");
  ASSERT_EQ(run.Run(), 0) << run.fatal().value_or("");
  // Operation I read the stored text through the field, and nothing was written.
  EXPECT_NE(run.State().find(R"("counters": {"4": 12.5}, "dat": {}})"), std::string::npos)
      << run.State();
}

TEST(RunReport, TheStateHoldsEachDataRecordWrittenWithItsItemBytes) {
  LessonBuilder lesson;
  AnswersLesson(lesson);
  TestHost run(lesson.directory(), "Esc");
  ASSERT_EQ(run.Run(), 0) << run.fatal().value_or("");
  shell::Player& player = run.player();
  const screen::Display display{player.window_stacks, player.screen, player.pc};
  // An answer in field 0's record 0, and one in a new chain of field 1, which becomes record 1.
  ASSERT_TRUE(store::FetchRecord(player.store, 0, "INP"));
  logic::PutDataItem(player.store, display, "Bo\"b", 2);
  ASSERT_TRUE(store::FetchRecord(player.store, 1, "INP"));
  logic::PutDataItem(player.store, display, "\x82t\x82", 1);
  const std::string state = run.State();
  const std::string first = R"("0": "12.5\u0000Bo\"b\u0000)" + std::string(245, ' ') + "\"";
  const std::string second = R"("1": "été\u0000\u0000)" + std::string(250, ' ') + "\"";
  EXPECT_NE(state.find("\"dat\": {" + first + ", " + second + "}}"), std::string::npos) << state;
}

// Frames left every way: an exit key, the any-key and no-key defaults, a global key, a frame
// that nothing leaves, an exit by counter value, and one that overrules the frame's exit key.
TEST(RunReport, EachTraceLineSaysWhatChoseItsFrame) {
  LessonBuilder lesson;
  store::DefaultsFields defaults;
  defaults.StartScreenMode = 6;
  defaults.GlobalKeys[1] = {.Code = 0, .Char = 9, .TargetFrame = 3};  // Tab
  lesson.Defaults(defaults);
  const auto frame = [](std::string name, int16_t keys, int16_t ops = -1, int16_t exits = -1) {
    store::MomFields fields;
    fields.Name = std::move(name);
    fields.XkyIndex = keys;
    fields.CtrIndex = ops;
    fields.XitIndex = exits;
    return fields;
  };
  // Counter 5 goes up by one a pass; its exit test takes the exit once it reaches 2.
  const auto count_up = [&lesson](double low, double high, int16_t target) {
    return std::pair{lesson.CounterOps({{.Operand = 1, .CounterIndex = 5, .Operator = '+'},
                                        {.Operand = 1, .CounterIndex = 5, .Operator = 'E'}}),
                     lesson.Exits({{.Low = low, .High = high, .TargetFrame = target}})};
  };
  lesson.AddFrame(frame("KEYS", lesson.ExitKeys({{.Code = 0, .Char = 13, .TargetFrame = 1}})));
  lesson.AddFrame(
      frame("ANY", lesson.ExitKeys({{.Code = 0x3B, .Char = 0, .TargetFrame = 0},
                                    {.Char = store::kAnyKeyDefault, .TargetFrame = 2}})));
  lesson.AddFrame(frame("GLOBAL", lesson.ExitKeys({{.Code = 0x3B, .Char = 0, .TargetFrame = 0}})));
  const auto [ops, exits] = count_up(2, 9, 4);
  lesson.AddFrame(frame("COUNT", -1, ops, exits));
  lesson.AddFrame(
      frame("NOKEY", lesson.ExitKeys({{.Char = store::kNoKeyDefault, .TargetFrame = 5}})));
  const auto [both_ops, both_exits] = count_up(3, 3, 7);
  lesson.AddFrame(frame("BOTH", lesson.ExitKeys({{.Code = 0, .Char = 32, .TargetFrame = 6}}),
                        both_ops, both_exits));
  lesson.AddFrame(frame("LOST", -1));
  lesson.AddFrame(frame("END", lesson.ExitKeys({{.Code = 27, .Char = 27, .TargetFrame = -1}})));
  lesson.Write();

  std::ostringstream trace;
  shell::RunOptions options;
  options.trace = &trace;
  // The wait keeps Space from being typed while COUNT busy-polls the keyboard.
  TestHost run(lesson.directory(), R"(Enter "x" Tab wait:100 Space Esc)", options);
  EXPECT_EQ(run.Run(), 0) << run.fatal().value_or("");
  EXPECT_EQ(trace.str(),
            R"({"pass": 1, "frame": 0, "name": "KEYS", "by": "start"}
{"pass": 2, "frame": 1, "name": "ANY", "by": "key", "key": "Enter", "xky": 0}
{"pass": 3, "frame": 2, "name": "GLOBAL", "by": "default", "key": "\"x\"", "xky": 2}
{"pass": 4, "frame": 3, "name": "COUNT", "by": "global", "key": "Tab", "global": 2}
{"pass": 5, "frame": 3, "name": "COUNT", "by": "none"}
{"pass": 6, "frame": 4, "name": "NOKEY", "by": "exit", "counter": 5, "value": 2, "xit": 0}
{"pass": 7, "frame": 5, "name": "BOTH", "by": "default", "key": null, "xky": 4}
{"pass": 8, "frame": 7, "name": "END", "by": "exit", "counter": 5, "value": 3, "xit": 1}
{"end": true, "passes": 8, "by": "key", "key": "Esc", "xky": 6}
)");
}

}  // namespace
}  // namespace lectern::testing
