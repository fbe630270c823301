// The storyboard of the tour: its screens come back exactly when their scripts are played by
// the program itself, and its walk reaches every frame that the tour's own key script visits.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "app/explore_run.h"
#include "platform/png_file.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "tools/explore/explore.h"
#include "tools/explore/storyboard_files.h"

namespace lectern {
namespace {

namespace fs = std::filesystem;

// Both paths are set by the build as macros: the finished lesson, and the sources that hold its
// key script.
const fs::path kTourDir = LECTERN_TOUR_DIR;
const fs::path kTourSources = LECTERN_TOUR_SOURCE_DIR;

TEST(TourStoryboard, EveryScriptPlaysBackToItsScreen) {
  const testing::ScratchFolder scratch("tour-storyboard");
  // The bound of 40 states keeps the replay short, as each state below starts the program once
  // more.
  const testing::ProgramResult explore = testing::RunLectern(
      scratch.path(), "explore '" + kTourDir.string() + "' -o out --max-states=40");
  ASSERT_EQ(explore.status, 0) << explore.err;
  size_t replayed = 0;
  // Runs until a script's number has no file, so the count at the end is what shows that all 40
  // were played.
  for (size_t id = 0; fs::exists(scratch.path() / "out" / tools::explore::ScriptFileName(id));
       ++id) {
    const testing::ProgramResult play = testing::RunLectern(
        scratch.path(), "'" + kTourDir.string() +
                            "' --frontend=headless --seed=1 --keys-file=out/" +
                            tools::explore::ScriptFileName(id) + " --screenshot=shot.png");
    EXPECT_EQ(play.status, 3) << id << play.err;  // the script used up at a wait for a key
    const auto shown = platform::ReadPng(scratch.path() / "shot.png");
    const auto stored =
        platform::ReadPng(scratch.path() / "out" / tools::explore::ScreenFileName(id));
    // Either picture may be missing or unreadable; both are dereferenced next.
    ASSERT_TRUE(shown && stored) << id;
    EXPECT_EQ(shown->rgb, stored->rgb) << tools::explore::ScreenFileName(id);
    ++replayed;
  }
  // A walk that wrote fewer scripts, or none, would otherwise pass with a short loop.
  EXPECT_EQ(replayed, 40u);
}

TEST(TourStoryboard, ReachesEveryFrameTheTourScriptVisits) {
  const testing::ScratchFolder scratch("tour-storyboard");
  const testing::ProgramResult walk = testing::RunLectern(
      scratch.path(), "'" + kTourDir.string() + "' --frontend=headless --seed=1 --keys-file='" +
                          (kTourSources / "tour.keys").string() + "' --trace=trace.jsonl");
  // Status 0 means that the key script took the lesson to its end; one that ran out at a wait
  // would give 3, as in the replay above.
  ASSERT_EQ(walk.status, 0) << walk.err;
  std::set<int> visited;
  std::ifstream trace(scratch.path() / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    // The searched text is 9 characters long, quotes, colon and space included, so the number
    // starts at + 9; stoi stops at the first character after its digits.
    const size_t at = line.find("\"frame\": ");
    if (at != std::string::npos) visited.insert(std::stoi(line.substr(at + 9)));
  }
  // If the trace wrote its frames in another form, nothing would be found and the last loop would
  // have nothing to check.
  ASSERT_FALSE(visited.empty());

  tools::explore::ExploreOptions options;
  options.run_script = app::RunExploreScript;
  options.max_states = 450;
  options.jobs = 8;
  const tools::explore::Storyboard board = tools::explore::Explore(kTourDir, options);
  std::set<int> reached;
  // A state waits in one frame but may have run through others on the way; those are in its passed
  // list. Leaves add the frames of runs that ended before another wait. The comparison goes one
  // way only: the walk may reach more than the script does.
  for (const auto& state : board.states)
    reached.insert(state.view.passed.begin(), state.view.passed.end());
  for (const auto& leaf : board.leaves) reached.insert(leaf.passed.begin(), leaf.passed.end());
  for (const int frame : visited) EXPECT_TRUE(reached.count(frame) != 0) << "frame " << frame;
}

}  // namespace
}  // namespace lectern
