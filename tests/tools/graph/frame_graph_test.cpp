// The frame graph: the tour's frames and ways as dot source, and drawn by the graph module.
#include "tools/graph/frame_graph.h"

#include <gtest/gtest.h>

#include "lesson_builder.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "tools/lesson_source/lesson_files.h"

namespace lectern::tools::graph {
namespace {

std::string DotOf(const std::filesystem::path& folder) {
  std::vector<std::string> left_out;
  check::LessonView view = check::ViewLesson(source::ReadLessonFolder(folder, left_out));
  return FrameGraphDot(view);
}

TEST(FrameGraph, TheTourHasItsWaysAsEdges) {
  const std::string dot = DotOf(LECTERN_TOUR_DIR);
  // Each string is a whole dot statement up to its semicolon, so a changed label or style fails as
  // well as a missing edge. The search takes them anywhere in the text, so their order is free.
  for (const char* edge : {
           "start -> f0;",
           "f0 -> f1 [label=\"AnyKey\", style=dashed];",         // a default
           "f3 -> f6 [label=\"F1\"];",                           // a key by its name
           "f41 -> f42 [label=\"C10 in 3..3\", style=dotted];",  // an exit with its range
           "f41 -> f43 [label=\"C10 in 0..2\", style=dotted];",
           "any -> end [label=\"Ctrl+Q, Ctrl+S\", style=dashed, color=gray40];",  // global keys
           "f2 -> end [label=\"Esc\"];",
       }) {
    EXPECT_NE(dot.find(edge), std::string::npos) << edge << " not in\n" << dot;
  }
  EXPECT_NE(dot.find("f0 [label=\"0 WELCOME\"];"), std::string::npos);
  // The variant family: the base frame and its variant in one box named after the base.
  EXPECT_NE(dot.find("subgraph cluster_22 {\n    label=\"VARIANT\"; style=rounded; color=gray60;\n"
                     "    f22; f23;\n  }"),
            std::string::npos)
      << dot;
}

TEST(FrameGraph, AWayToAFrameThatIsNotThereEndsInARedBox) {
  testing::LessonBuilder lesson;
  // ExitKeys runs inside the frame's own initializer, so the key's record number is known when the
  // frame is added. Char 13 shows up as Enter on the edge, and the lesson has frame 0 alone, so
  // target 5 has no frame.
  lesson.AddFrame({.Name = "ONLY", .XkyIndex = lesson.ExitKeys({{.Char = 13, .TargetFrame = 5}})});
  lesson.Write();
  const std::string dot = DotOf(lesson.directory());
  EXPECT_NE(dot.find("f0 -> f5 [label=\"Enter\"];"), std::string::npos) << dot;
  EXPECT_NE(dot.find("f5 [label=\"5 (no such frame)\", color=red, fontcolor=red];"),
            std::string::npos)
      << dot;
}

TEST(GraphCommand, DrawsTheTourAsSvgAndPng) {
  testing::ScratchFolder folder("graph");
  for (const char* name : {"tour.svg", "tour.png", "tour.dot"}) {
    const testing::ProgramResult run = testing::RunLectern(
        folder.path(), std::string("graph ") + LECTERN_TOUR_DIR + " -o " + name);
    // An ASSERT, because the lines after the loop read all three files.
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
  }
  const std::string svg = testing::FileText(folder.path() / "tour.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("WELCOME"), std::string::npos);
  // The first eight bytes of every PNG file are this fixed signature, enough to show that a real
  // PNG was written.
  EXPECT_EQ(testing::FileText(folder.path() / "tour.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(testing::FileText(folder.path() / "tour.dot"), DotOf(LECTERN_TOUR_DIR));
  const testing::ProgramResult other =
      testing::RunLectern(folder.path(), std::string("graph ") + LECTERN_TOUR_DIR + " -o t.gif");
  // Status 64 stands for a command line that cannot be used; a drawing that fails gives 1, as the
  // next test expects.
  EXPECT_EQ(other.status, 64);
  EXPECT_NE(other.err.find("name a .dot, .svg or .png file"), std::string::npos) << other.err;
}

TEST(GraphCommand, WithoutItsModuleWritesDotAndSaysWhyItCannotDraw) {
  // The program copied alone, as onto a machine without Graphviz's library.
  testing::ScratchFolder folder("graph-alone");
  const std::filesystem::path program = folder.path() / "lectern";
  // Only the program is copied, so no graph module lies beside it.
  std::filesystem::copy_file(LECTERN_BINARY, program);
  const std::string tour = std::string(" ") + LECTERN_TOUR_DIR;
  // Writing dot needs no drawing, so it must succeed without the module.
  EXPECT_EQ(testing::RunProgram(program, folder.path(), "graph" + tour + " -o t.dot").status, 0);
  const testing::ProgramResult svg =
      testing::RunProgram(program, folder.path(), "graph" + tour + " -o t.svg");
  EXPECT_EQ(svg.status, 1);
  EXPECT_NE(svg.err.find("lectern: lectern-graph.so is in none of"), std::string::npos) << svg.err;
  // The refusal must not leave an empty or half-written picture behind.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "t.svg"));
}

}  // namespace
}  // namespace lectern::tools::graph
