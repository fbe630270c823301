// The run's state object and its stored answers, on whole runs of small lessons.
#include "shell/run_report.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace lectern::testing
