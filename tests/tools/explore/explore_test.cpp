// The storyboard walk on small lessons built for it: what it reaches, what it keeps once, what
// bounds it, and that its files replay and link as they say.
#include "tools/explore/explore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/explore_run.h"
#include "lesson_builder.h"
#include "platform/png_file.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "store/record_layouts.h"
#include "tools/explore/storyboard_files.h"

namespace lectern {
namespace {

namespace fs = std::filesystem;
using tools::explore::Explore;
using tools::explore::ExploreOptions;
using tools::explore::RunEnd;
using tools::explore::Storyboard;

// The walk's options as the command line gives them by default.
ExploreOptions DefaultOptions() {
  // The walk does not play scripts itself; it calls the function given here. Options built without
  // this helper must set it too, as the tour's test does.
  ExploreOptions options;
  options.run_script = app::RunExploreScript;
  return options;
}

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;

// MENU offers A (to ALPHA, whose Enter loops back to MENU) and B (to QUIZ, a field whose
// answer 7 leads to RIGHT and 0 to 6 to WRONG, which goes back to QUIZ). Esc in ALPHA and RIGHT
// ends the lesson, as Ctrl+S, the built-in global key, does anywhere.
void BuildQuizLesson(testing::LessonBuilder& lesson,
                     const std::string& menu_text = "Choose A or B") {
  lesson.Defaults({.StartScreenMode = 6});
  // Builds a frame from the inside out: the text record first, then a window that shows it, then
  // the frame holding the window's index. The keys are passed in as the index of a list already
  // added.
  const auto frame = [&lesson](std::string name, std::string text, int16_t keys) {
    store::MomFields fields;
    fields.Name = std::move(name);
    fields.ClearScreen = 1;
    fields.TxwIndex = lesson.TextWindows({{.FirstText = lesson.Texts({std::move(text)})}});
    fields.XkyIndex = keys;
    return fields;
  };
  // Targets are frame numbers, given by the order of the AddFrame calls: MENU 0, ALPHA 1, QUIZ 2,
  // RIGHT 3, WRONG 4. Moving a call changes where the exits lead and what the tests below look up.
  lesson.AddFrame(
      frame("MENU", menu_text,
            lesson.ExitKeys({{.Char = 'A', .TargetFrame = 1}, {.Char = 'B', .TargetFrame = 2}})));
  lesson.AddFrame(frame("ALPHA", "Alpha: Enter goes back",
                        lesson.ExitKeys({{.Char = kEnter, .TargetFrame = 0},
                                         {.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})));
  // -1 means no list of exit keys: this frame is left through its input field and the exits below.
  store::MomFields quiz = frame("QUIZ", "Three and four make?", -1);
  store::InpFields field;
  field.Column = 30;
  field.Row = 5;
  field.FieldMode = 1;
  field.ItemWidth = 5;
  field.EditMode = 8;  // any character
  field.EndKeyChar = kEnter;
  field.FirstData = lesson.DataRecords({store::DatFields{}});
  quiz.InpIndex = lesson.InputFields({field});
  // Both operations work on counter 4, and their order in the list is part of the lesson. The
  // exits that follow decide by a number, not by the text typed.
  quiz.CtrIndex = lesson.CounterOps({{.Operand = 0, .CounterIndex = 4, .Operator = 'I'},
                                     {.Operand = 2, .CounterIndex = 4, .Operator = 'E'}});
  // Both bounds belong to the range, so 7 to 7 matches a single value. The walk also takes answers
  // to try from these bounds, which is how it finds 7 without being told.
  quiz.XitIndex = lesson.Exits(
      {{.Low = 7, .High = 7, .TargetFrame = 3}, {.Low = 0, .High = 6, .TargetFrame = 4}});
  lesson.AddFrame(quiz);
  // The name carries the three characters that HTML must escape, for the check of the storyboard's
  // page.
  lesson.AddFrame(frame("RIGHT<&>", "Right!",
                        lesson.ExitKeys({{.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})));
  lesson.AddFrame(
      frame("WRONG", "Not quite", lesson.ExitKeys({{.Char = kEnter, .TargetFrame = 2}})));
  lesson.Write();
}

// Gives the key scripts of the states that wait in a frame, in the order the walk found them. An
// empty script is the start, where no key has been pressed yet; an empty result means that the
// walk never waited in that frame.
std::vector<std::string> ScriptsAt(const Storyboard& board, int16_t frame) {
  std::vector<std::string> scripts;
  for (const auto& state : board.states) {
    if (state.view.frame == frame) scripts.push_back(state.script);
  }
  return scripts;
}

TEST(Explore, ReachesEveryScreenOnceThroughBranchLoopAndField) {
  testing::LessonBuilder lesson;
  BuildQuizLesson(lesson);
  const Storyboard board = Explore(lesson.directory(), DefaultOptions());

  EXPECT_FALSE(board.state_bound_reached);
  // The loop through ALPHA comes back to the menu as it was: one state, reached twice.
  EXPECT_EQ(ScriptsAt(board, 0), std::vector<std::string>{""});
  EXPECT_EQ(ScriptsAt(board, 1), std::vector<std::string>{"\"A\""});
  // State 0 is the start. An arrival names the state it came from, as an index into the states,
  // and the step that led here; the start itself counts as no arrival, so the way back from ALPHA
  // is the single entry.
  const auto& menu_arrivals = board.states[0].arrivals;
  ASSERT_EQ(menu_arrivals.size(), 1u);
  EXPECT_EQ(board.states[menu_arrivals[0].from].view.frame, 1);
  EXPECT_EQ(menu_arrivals[0].step, "Enter");
  // The right answer comes from the exit's bounds; the wrong ones are kept by what they stored.
  EXPECT_EQ(ScriptsAt(board, 3), std::vector<std::string>{"\"B\" \"7\" Enter"});
  const std::vector<std::string> wrong = ScriptsAt(board, 4);
  // "?" is no number, yet it leads to WRONG, whose exit takes 0 to 6. Other wrong answers may be
  // kept beside it, so this looks for one script and does not compare the whole list.
  EXPECT_NE(std::find(wrong.begin(), wrong.end(), "\"B\" \"?\" Enter"), wrong.end());
  // Every frame waits somewhere, and the lesson ends by Esc and by the global key.
  for (int16_t frame = 0; frame < 5; ++frame)
    EXPECT_FALSE(ScriptsAt(board, frame).empty()) << frame;
  // Esc ends the lesson from two frames and Ctrl+S from several, so the steps go into a set that
  // keeps each once. The check inside the loop also rules out leaves that ended in a fatal error
  // or ran for ever.
  std::set<std::string> ends;
  for (const auto& leaf : board.leaves) {
    EXPECT_EQ(leaf.end, RunEnd::LessonEnded);
    ends.insert(leaf.step);
  }
  EXPECT_EQ(ends, (std::set<std::string>{"Esc", "Ctrl+S"}));
}

TEST(Explore, OffersOnlyTheGivenAnswersWhenTheLessonsAreLeftOut) {
  testing::LessonBuilder lesson;
  BuildQuizLesson(lesson);
  ExploreOptions options = DefaultOptions();
  options.run.answers = {"7"};
  // Without the lesson's own answers only "7" is typed into the field. It still opens RIGHT, but
  // nothing falls within 0 to 6, so WRONG is never reached.
  options.run.lesson_answers = false;
  const Storyboard board = Explore(lesson.directory(), options);
  EXPECT_EQ(ScriptsAt(board, 3), std::vector<std::string>{"\"B\" \"7\" Enter"});
  EXPECT_TRUE(ScriptsAt(board, 4).empty());
}

TEST(Explore, IsTheSameWhateverTheNumberOfJobs) {
  testing::LessonBuilder lesson;
  BuildQuizLesson(lesson);
  const ExploreOptions one = DefaultOptions();
  ExploreOptions many = DefaultOptions();
  many.jobs = 4;
  const Storyboard a = Explore(lesson.directory(), one);
  const Storyboard b = Explore(lesson.directory(), many);
  // The states are compared index by index, so their order has to agree as well as their content:
  // results from parallel jobs may not be listed in the order they happen to finish. The sizes are
  // asserted first to keep the index in range.
  ASSERT_EQ(a.states.size(), b.states.size());
  for (size_t i = 0; i < a.states.size(); ++i) {
    EXPECT_EQ(a.states[i].script, b.states[i].script);
    EXPECT_EQ(a.states[i].view.hash, b.states[i].view.hash);
  }
}

TEST(Explore, KeepsToItsBounds) {
  testing::LessonBuilder lesson;
  BuildQuizLesson(lesson);
  struct Case {
    size_t max_states;
    size_t max_depth;
  };
  // The first case stops on the number of states, the other two on depth. A depth of 0 sets no
  // bound, and 2000 states is more than this lesson needs, so one bound is met in each case.
  for (const Case bound : {Case{3, 0}, Case{2000, 1}, Case{2000, 2}}) {
    ExploreOptions options = DefaultOptions();
    options.max_states = bound.max_states;
    options.max_depth = bound.max_depth;
    const Storyboard board = Explore(lesson.directory(), options);
    EXPECT_LE(board.states.size(), bound.max_states);
    // The flags must tell which bound cut the walk short, and stay false for the other: a caller
    // relies on them to know whether the storyboard is complete.
    EXPECT_EQ(board.state_bound_reached, bound.max_states == 3);
    EXPECT_EQ(board.depth_bound_reached, bound.max_depth != 0);
    for (const auto& state : board.states) {
      // Where depth is unbounded, 100 is merely a ceiling far above what three states can reach.
      EXPECT_LE(state.depth, bound.max_depth == 0 ? 100 : bound.max_depth);
    }
  }
}

TEST(Explore, CutsOffAFrameThatNeverWaitsAndListsAFatalError) {
  testing::LessonBuilder lesson;
  lesson.Defaults({.StartScreenMode = 6});
  // Enter leads to a frame that runs for ever without reading a key.
  lesson.AddFrame(
      {.Name = "START", .XkyIndex = lesson.ExitKeys({{.Char = kEnter, .TargetFrame = 1}})});
  // No keys, field or exits: nothing in this frame waits or leads on, so only the pass limit ends
  // a run that gets here.
  lesson.AddFrame({.Name = "SPIN"});
  lesson.Write();
  ExploreOptions options = DefaultOptions();
  // A small limit, so that the spinning run is given up quickly.
  options.run.pass_limit = 50;
  const Storyboard board = Explore(lesson.directory(), options);
  // SPIN never waits for a key and so makes no state of its own; it shows up as a leaf of START.
  ASSERT_EQ(board.states.size(), 1u);
  bool spins = false;
  for (const auto& leaf : board.leaves) {
    // The walk tries other keys at START too, among them the global one, so the leaf is picked out
    // by its step. The flag makes sure that it was there at all, since the loop would pass without
    // it.
    if (leaf.step == "Enter") {
      spins = true;
      EXPECT_EQ(leaf.end, RunEnd::RunsForever);
      EXPECT_EQ(leaf.frame, 1);
    }
  }
  EXPECT_TRUE(spins);

  // A MOM file that ends inside a record stops the lesson at once: the start is all there is.
  testing::LessonBuilder damaged;
  damaged.AddFrame({.Name = "START"});
  // Three bytes after a whole record leave the file's length at no multiple of the record size.
  damaged.AddRaw(store::FileKind::MOM, std::vector<uint8_t>(3, 0));
  damaged.Write();
  const Storyboard stopped = Explore(damaged.directory(), DefaultOptions());
  // With no earlier state to hang a leaf on, the failed start is kept as a state whose view
  // carries the end and the message, and the message names the file at fault.
  ASSERT_EQ(stopped.states.size(), 1u);
  EXPECT_EQ(stopped.states[0].view.end, RunEnd::Fatal);
  EXPECT_NE(stopped.states[0].view.fatal.find(".MOM"), std::string::npos)
      << stopped.states[0].view.fatal;
}

// Gives an empty string when the file cannot be opened, so a missing page fails in the checks on
// its content.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ExploreCommand, PageLinksOnlyToFilesOfTheStoryboard) {
  testing::LessonBuilder lesson;
  BuildQuizLesson(lesson);
  const testing::ScratchFolder scratch("explore");
  const testing::ProgramResult run = testing::RunLectern(
      scratch.path(), "explore '" + lesson.directory().string() + "' -o out --jobs=2");
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path out = scratch.path() / "out";
  const std::string page = ReadAll(out / "index.html");
  // Captures the target of each link or image between its quotes. The iterator below refers to
  // both the page and this expression without copying them, so both have to outlive the loop.
  const std::regex link("(?:href|src)=\"([^\"]*)\"");
  size_t links = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator();
       ++it) {
    const std::string target = (*it)[1];
    EXPECT_EQ(target.find(':'), std::string::npos) << target;  // no scheme: nothing online
    // Targets are resolved from the page's own folder, as a browser would do it.
    EXPECT_TRUE(fs::is_regular_file(out / target)) << target;
    ++links;
  }
  // Without this, an empty page or a changed way of writing links would pass, as the loop would
  // have nothing to check.
  EXPECT_GT(links, 0u);
  // The names are looked for as HTML shows them, so RIGHT<&> is expected in its escaped form; the
  // check after the loop makes sure that the raw form is nowhere in the page.
  for (const char* name : {"MENU", "ALPHA", "QUIZ", "RIGHT&lt;&amp;&gt;", "WRONG"}) {
    EXPECT_NE(page.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(page.find("RIGHT<&>"), std::string::npos);
}

TEST(ExploreCommand, CheckPassesOnTheSameLessonAndNamesTheScreenAChangedTextAlters) {
  testing::LessonBuilder lesson;
  BuildQuizLesson(lesson);
  const testing::ScratchFolder scratch("explore");
  ASSERT_EQ(
      testing::RunLectern(scratch.path(), "explore '" + lesson.directory().string() + "' -o out")
          .status,
      0);
  // The check is given only the storyboard's folder, so it finds the lesson from what the first
  // run left there. That is why the changed lesson is copied over the old files below instead of
  // being passed by its own path.
  const testing::ProgramResult same = testing::RunLectern(scratch.path(), "explore --check out");
  EXPECT_EQ(same.status, 0) << same.out << same.err;
  EXPECT_EQ(same.out, "");

  testing::LessonBuilder changed;
  // Differs from the first lesson in one letter of the menu's text, so the frames, keys and
  // scripts stay the same and only a picture can change.
  BuildQuizLesson(changed, "Choose A or b");
  for (const auto& entry : fs::directory_iterator(changed.directory())) {
    fs::copy_file(entry.path(), lesson.directory() / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  const testing::ProgramResult differs = testing::RunLectern(scratch.path(), "explore --check out");
  EXPECT_EQ(differs.status, 1);
  // Only the menu shows that text.
  EXPECT_NE(differs.out.find("0001.png: the screen differs"), std::string::npos) << differs.out;
  // One line of output for the one screen that changed. The menu is the first state, and its
  // picture is numbered from 1.
  EXPECT_EQ(std::count(differs.out.begin(), differs.out.end(), '\n'), 1) << differs.out;
}

TEST(ExploreCommand, ScreensTakeTheFormAskedForAndAreCheckedInIt) {
  testing::LessonBuilder lesson;
  BuildQuizLesson(lesson);
  const testing::ScratchFolder scratch("explore");
  ASSERT_EQ(
      testing::RunLectern(scratch.path(), "explore '" + lesson.directory().string() +
                                              "' -o out --screenshot-scale=2 --screenshot-aspect")
          .status,
      0);
  const auto shot = platform::ReadPng(scratch.path() / "out" / "0001.png");
  ASSERT_TRUE(shot);
  // The text screen is 640 pixels wide: twice that, in 4:3.
  EXPECT_EQ(shot->width_px, 1280);
  EXPECT_EQ(shot->height_px, 960);
  // The scale and aspect are not given again, so the check has to take them from the storyboard;
  // at the plain size no picture would match.
  EXPECT_EQ(testing::RunLectern(scratch.path(), "explore --check out").status, 0);
}

TEST(ExploreCommand, RefusesAnIncompleteCommandLine) {
  const testing::ScratchFolder scratch("explore");
  for (const char* arguments : {"explore", "explore somewhere", "explore --check out -o x"}) {
    // 64 is the usual Unix status for wrong usage, kept apart from the 1 that a failed check
    // returns. The three lines lack a folder, lack an output, and mix a check with an output.
    EXPECT_EQ(testing::RunLectern(scratch.path(), arguments).status, 64) << arguments;
  }
}

}  // namespace
}  // namespace lectern
