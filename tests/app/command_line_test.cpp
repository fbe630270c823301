// The command-line contract, driven through the real program as scripts and outside checks drive
// it: exit statuses, the output files, and where paths are taken from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "golden.h"
#include "lesson_builder.h"
#include "platform/picture_scaling.h"
#include "platform/png_file.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

// Cuts the newlines off the end first, so that the last line with text counts and not the nothing
// after it: "a\nb\n" becomes "a\nb" and gives "b". Text of a single line comes back whole, and
// empty text comes back empty.
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const size_t newline = trimmed.rfind('\n');
  return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

// GoogleTest makes a new fixture object for each test, and folder_ with it. The runs inside one
// test share that folder, so a file left by one run is still there for the next; a test that
// checks which files exist has to count them all.
class CommandLine : public ::testing::Test {
 protected:
  // Runs lectern in the scratch folder with arguments already quoted for the shell.
  ProgramResult Run(const std::string& arguments) { return RunLectern(scratch_, arguments); }

  ScratchFolder folder_{"cli"};
  // Must stay declared after folder_: members are initialised in the order of their declaration,
  // and this reference is taken from folder_.
  const fs::path& scratch_ = folder_.path();
};

TEST_F(CommandLine, HelpAndVersionStopAtOnce) {
  const ProgramResult help = Run("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* text :
       {"--keys-file", "--max-passes", "--idle-limit", "wait:MS", "Exit status"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const ProgramResult version = Run("--version");
  EXPECT_EQ(version.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks that the
  // output begins with the program's name and a space.
  EXPECT_EQ(version.out.rfind("lectern ", 0), 0u);
}

TEST_F(CommandLine, TheHelpListsEveryCommandBeforeThePlayOptions) {
  const ProgramResult help = Run("--help");
  ASSERT_EQ(help.status, 0);
  const size_t options = help.out.find("--keys-file");
  for (const char* command : {"play", "build", "decompile", "picture", "font", "help"}) {
    // The newline, the two spaces of indent and the space behind the name pick out the command's
    // own line in the list; the same word inside a sentence does not count. A command that is
    // missing gives npos, the largest size_t, which fails the comparison too.
    const size_t line = help.out.find("\n  " + std::string(command) + " ");
    EXPECT_LT(line, options) << command << "\n" << help.out;
  }
  // The command and the option must print the same text to the byte.
  EXPECT_EQ(Run("help").out, help.out);
}

TEST_F(CommandLine, HelpShowsEachCommandsOwnHelp) {
  struct Case {
    const char* topic;
    const char* usage;
  };
  // Only the first entry spells out Case: the loop takes its element type from that one, and the
  // braced entries after it are converted to it.
  for (const Case& c : {Case{"play", "Usage: lectern [play]"},
                        {"build", "Usage: lectern build"},
                        {"decompile", "Usage: lectern decompile"},
                        {"picture", "Usage: lectern picture"},
                        {"font", "Usage: lectern font"},
                        {"help", "Usage: lectern help"}}) {
    const ProgramResult result = Run(std::string("help ") + c.topic);
    EXPECT_EQ(result.status, 0) << c.topic << "\n" << result.err;
    EXPECT_NE(result.out.find(c.usage), std::string::npos) << c.topic << "\n" << result.out;
    // A command's own help is not the program's: the list of commands stays out of it.
    EXPECT_EQ(result.out.find("Commands:"), std::string::npos) << c.topic;
  }
}

TEST_F(CommandLine, HelpKeysNamesTheKeysOfScriptsAndLessonSources) {
  const ProgramResult keys = Run("help keys");
  ASSERT_EQ(keys.status, 0) << keys.err;
  // The spaces are part of what is looked for: " Enter " is found only as a word by itself, not as
  // the start of a longer one, and " F1..F12 " only where no Shift+ or Ctrl+ stands directly
  // before it.
  for (const char* name :
       {" Enter ", " F1..F12 ", " Shift+F1..F10 ", " Ctrl+F1..F10 ", " Alt+F1..F10 ", " Ctrl+PgUp ",
        " Ctrl+A..Z ", " Alt+A..Z", " Del", "wait:MS", "scan:N", "NoKey", "AnyKey"}) {
    EXPECT_NE(keys.out.find(name), std::string::npos) << name << "\n" << keys.out;
  }
}

TEST_F(CommandLine, HelpOnAnUnknownTopicSuggestsOne) {
  struct Case {
    const char* topic;
    const char* says;
  };
  // Three kinds of near miss are covered: swapped letters (plya), a word cut short (pic) and a
  // missing last letter (key). A word close to no topic gets the whole list instead, so a new
  // topic has to be added to the text expected here.
  for (const Case& c : {Case{"plya", "did you mean 'play'?"},
                        {"pic", "did you mean 'picture'?"},
                        {"key", "did you mean 'keys'?"},
                        {"zzzzzz",
                         "the topics are play, build, decompile, picture, font, check, graph, "
                         "dump, web-page, web-export, explore, help and keys"}}) {
    const ProgramResult result = Run(std::string("help ") + c.topic);
    EXPECT_EQ(result.status, 64) << c.topic;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.topic << "\n" << result.err;
  }
  // Both words are topics, but help takes one at a time; the second makes it a usage error rather
  // than being dropped.
  EXPECT_EQ(Run("help build font").status, 64);
}

// Only a folder with nothing of a lesson gets the explanation; one that holds part of a lesson
// is a damaged lesson, reported by the file it lacks.
TEST_F(CommandLine, AFolderWithoutALessonSaysHowToNameOne) {
  struct Case {
    std::vector<const char*> files;
    // FOLDER stands for the folder's full path, which is known only once the case runs and is put
    // in below.
    const char* last_line;  // after "lectern: "
    const char* also = "";  // said before it
  };
  const Case cases[] = {
      {{}, "FOLDER: no lesson in this folder"},
      {{"notes.txt", "scores.dat"}, "FOLDER: no lesson in this folder"},
      {{"quiz.toml"},
       "FOLDER: no lesson in this folder",
       "holds a lesson source, quiz.toml; lectern build quiz.toml -o DIR"},
      {{"author.txt", "AUTHOR.XKY"}, "./AUTHOR.MOM: file not found"},
      {{"OTHER.MOM"}, "./AUTHOR.MOM: file not found"},
  };
  // Each case gets a folder of its own, folder0, folder1 and so on, so that the files of one case
  // cannot make the next one look like a lesson.
  int n = 0;
  for (const Case& c : cases) {
    const fs::path folder = scratch_ / ("folder" + std::to_string(n++));
    fs::create_directory(folder);
    // Opening the stream is enough to create the file, and it is closed again at once. The files
    // stay empty, so the outcomes of these cases come from the names alone.
    for (const char* name : c.files) std::ofstream empty_file(folder / name);
    // Started inside the folder and without a DIR, so the program has to judge the folder it
    // stands in.
    const ProgramResult result = RunLectern(folder, "--frontend=headless");
    EXPECT_EQ(result.status, 2) << folder;
    std::string expected = std::string("lectern: ") + c.last_line;
    // Only the cases without any part of a lesson carry the placeholder, so the two hints are
    // asked of them alone; a damaged lesson such as the one with OTHER.MOM is checked by its last
    // line. The 6 is the length of FOLDER.
    if (expected.find("FOLDER") != std::string::npos) {
      expected.replace(expected.find("FOLDER"), 6, folder.string());
      EXPECT_NE(result.err.find("lectern play DIR"), std::string::npos) << result.err;
      // The line break is part of the expected text, so wrapping the message differently fails
      // here even when its words stay the same.
      EXPECT_NE(result.err.find("without\nDEFAULTS the program is AUTHOR"), std::string::npos)
          << result.err;
    }
    EXPECT_EQ(LastLine(result.err), expected) << folder;
    EXPECT_NE(result.err.find(c.also), std::string::npos) << result.err;
  }
}

// The first word is a command, a folder, or a mistake that is answered with what was meant.
TEST_F(CommandLine, AMistakenFirstWordIsAnsweredWithWhatWasMeant) {
  // The file really exists, so in the first case the misspelt command is the only thing wrong. The
  // stream is a temporary, closed at the end of this statement, so the text is on disk before the
  // program starts.
  std::ofstream(scratch_ / "quiz.toml") << "[settings]\nprogram = \"QUIZ\"\n";
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  };
  // The statuses tell the two outcomes apart: a word close to a command is a usage error, 64,
  // while one close to none is taken for a DIR that does not exist, 1.
  for (const Case& c : {
           Case{"buidl quiz.toml -o out", 64,
                "lectern: buidl: no command, file or folder of that name; did you mean 'build'?"},
           {"plya", 64, "did you mean 'play'?"},
           {"nowhere", 1, "lectern: nowhere: not a directory"},
       }) {
    const ProgramResult result = Run(std::string(c.arguments) + " --frontend=headless");
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.arguments << "\n" << result.err;
  }
}

// A lesson source given for DIR is built into memory and played from there, writing nothing; one
// that does not build is reported as the build reports it.
TEST_F(CommandLine, PlaysALessonSourceAsItIs) {
  std::ofstream(scratch_ / "quiz.toml") << R"toml([settings]
program = "QUIZ"
start_mode = 6

[[frame]]
name = "ASK"
clear = true
text_windows = [ { left = 1, top = 1, right = 80, bottom = 3, text = "Is it true? (y/n)" } ]
keys = [ { key = "y", goto = "RIGHT" }, { key = "AnyKey", goto = "ASK" } ]

[[frame]]
name = "RIGHT"
clear = true
text_windows = [ { left = 1, top = 1, right = 80, bottom = 3, text = "Right!" } ]
keys = [ { key = "Esc", goto = -1 } ]
)toml";
  // The "n" has no entry of its own, so AnyKey leads back to ASK; "y" leads to RIGHT, where the
  // dump is taken before Esc, with its target of -1, ends the run with status 0. The single quotes
  // are for the shell, the double ones belong to the key script.
  const ProgramResult run =
      Run("quiz.toml --keys='\"n\" \"y\" dump:right.txt Esc' --trace=trace.jsonl");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(FileText(scratch_ / "right.txt").find("Right!"), std::string::npos);
  EXPECT_NE(FileText(scratch_ / "trace.jsonl").find("\"name\": \"RIGHT\""), std::string::npos);
  // Nothing but what the run was asked to write (and the test's own record of its output).
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch_))
    names.push_back(entry.path().filename());
  // A directory iterator promises no order, so the names are sorted before they are compared with
  // the sorted list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"quiz.toml", "right.txt", "stderr.txt", "stdout.txt",
                                             "trace.jsonl"}));

  // The number where a name belongs stands on the second line of the file, which is the 2 the
  // message has to give after the file name.
  std::ofstream(scratch_ / "bad.toml") << "[settings]\nprogram = 5\n";
  const ProgramResult bad = Run("bad.toml --frontend=headless");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(LastLine(bad.err).rfind("bad.toml:2:", 0), 0u) << bad.err;
}

TEST_F(CommandLine, BadCommandLinesStopWithStatus64BeforeTheRun) {
  // The folder is a string literal joined to its neighbours when the test is compiled. The single
  // quotes keep a path with spaces together as one argument in the shell.
  const std::string demo = "'" LECTERN_DEMO_DIR "'";
  for (const std::string& arguments : {
           demo + " --keys='Enter F13'",               // unknown key name
           demo + " --keys=Enter --screenshot=a.jpg",  // a screenshot is a PNG
           demo + " --keys='shot:a.jpg Enter'",
           demo + " --keys='\"\xE2\x82\xAC\"'",       // a character with no code page 437 form
           demo + " --keys=Enter --keys-file=k.txt",  // both kinds of script
           demo + " --keys-file=missing.txt",         // a script that cannot be read
           demo + " --max-passes=0",                  // N must be at least 1
           demo + " --frontend=teletype",
           demo + " --no-such-option",
       }) {
    const ProgramResult result = Run(arguments);
    EXPECT_EQ(result.status, 64) << arguments << "\n" << result.err;
    EXPECT_FALSE(fs::exists(scratch_ / "end.json")) << arguments;
  }
}

TEST_F(CommandLine, DirThatIsNotADirectoryIsAFailureOutsideTheLesson) {
  // A file that exists but is no folder, and below a name that does not exist at all: both give 1,
  // not the 2 of a damaged lesson or the 64 of a bad command line.
  std::ofstream(scratch_ / "file.txt") << "x";
  EXPECT_EQ(Run("play file.txt").status, 1);
  EXPECT_EQ(Run("no-such-folder").status, 1);
}

TEST_F(CommandLine, PlaysTheDemoAndWritesEveryOutput) {
  // The three captures stand before the first key, so they show frame 0; Enter, F1 and Esc then
  // lead through the other two frames and out. The options at the end write the same kinds of
  // output once more for the finished run.
  const ProgramResult result =
      Run("play '" LECTERN_DEMO_DIR
          "' --frontend=headless "
          "--keys='shot:first.png dump:first.txt state:first.json Enter F1 Esc' "
          "--screenshot=end.png --text-dump=end.txt --state=end.json --trace=trace.jsonl");
  // Stops the test here on failure, since everything below reads files that this run has to have
  // written.
  ASSERT_EQ(result.status, 0) << result.err;

  const auto first = platform::ReadPng(scratch_ / "first.png");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->width_px, 320);
  EXPECT_EQ(first->height_px, 200);
  EXPECT_TRUE(MatchesGolden(*first, "demo_welcome"));
  EXPECT_NE(FileText(scratch_ / "first.txt").find("WELCOME"), std::string::npos);
  EXPECT_NE(FileText(scratch_ / "first.json").find("\"status\": \"running\""), std::string::npos);

  // The end outputs show the last pass, before shut-down clears the screen.
  EXPECT_NE(FileText(scratch_ / "end.txt").find("GOODBYE"), std::string::npos);
  // After Esc the state no longer names a frame but the -1 that ended the run, and the three
  // passes are one for each frame shown.
  const std::string state = FileText(scratch_ / "end.json");
  EXPECT_NE(state.find("\"status\": \"ended\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"frame\": -1"), std::string::npos) << state;
  EXPECT_NE(state.find("\"passes\": 3"), std::string::npos) << state;
  EXPECT_NE(state.find("\"mode\": 0"), std::string::npos) << state;
  // The whole file is compared, so the order of the fields and the spacing count as well. Each
  // pass names the key that led to it, which is why Enter appears with pass 2, and Esc, which
  // leads to no further pass, only in the closing line.
  EXPECT_EQ(FileText(scratch_ / "trace.jsonl"),
            "{\"pass\": 1, \"frame\": 0, \"name\": \"WELCOME\", \"by\": \"start\"}\n"
            "{\"pass\": 2, \"frame\": 1, \"name\": \"HIGH RES\", \"by\": \"key\", \"key\": "
            "\"Enter\", \"xky\": 0}\n"
            "{\"pass\": 3, \"frame\": 2, \"name\": \"GOODBYE\", \"by\": \"key\", \"key\": \"F1\", "
            "\"xky\": 2}\n"
            "{\"end\": true, \"passes\": 3, \"by\": \"key\", \"key\": \"Esc\", \"xky\": 4}\n");
  const auto end = platform::ReadPng(scratch_ / "end.png");
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->width_px, 320);
}

TEST_F(CommandLine, ScreenshotsAreEnlargedAsAsked) {
  // The same screen taken natively and enlarged, by the key script and at the end.
  const ProgramResult native = Run("'" LECTERN_DEMO_DIR "' --keys='shot:n.png'");
  // Status 3 is the expected end here: the script holds a picture but no key, so it is used up
  // while the first frame waits.
  ASSERT_EQ(native.status, 3) << native.err;
  const auto screen = platform::ReadPng(scratch_ / "n.png");
  ASSERT_TRUE(screen.has_value());
  struct Case {
    std::string options;
    int scale;
    platform::ShotShape shape;
    int width_px, height_px;
  };
  // From the native 320 by 200: three times each way is 960 by 600; the 4:3 shape keeps the width
  // and makes the height 320 * 3 / 4 = 240; doubled, that is 640 by 480.
  for (const Case& c : {Case{"--screenshot-scale=3", 3, platform::ShotShape::Native, 960, 600},
                        Case{"--screenshot-aspect", 1, platform::ShotShape::FourThree, 320, 240},
                        Case{"--screenshot-aspect --screenshot-scale=2", 2,
                             platform::ShotShape::FourThree, 640, 480}}) {
    const ProgramResult run =
        Run("'" LECTERN_DEMO_DIR "' --keys='shot:mid.png' --screenshot=end.png " + c.options);
    ASSERT_EQ(run.status, 3) << c.options << "\n" << run.err;
    // The expected pixels come from the same scaling function the platform code offers, so the
    // sizes are also checked against plain numbers, which do not depend on it.
    const platform::RgbImage expected = platform::ScreenshotPicture(*screen, c.scale, c.shape);
    // No key is pressed between the two pictures, so the one taken by the script and the one taken
    // at the end show the same screen.
    for (const char* name : {"mid.png", "end.png"}) {
      const auto shot = platform::ReadPng(scratch_ / name);
      ASSERT_TRUE(shot.has_value()) << name;
      EXPECT_EQ(shot->width_px, c.width_px) << c.options;
      EXPECT_EQ(shot->height_px, c.height_px) << c.options;
      // Compared inside EXPECT_TRUE so that a failure prints the options and the file name instead
      // of every byte of both pictures.
      EXPECT_TRUE(shot->rgb == expected.rgb) << c.options << " " << name;
    }
  }
  EXPECT_EQ(Run("'" LECTERN_DEMO_DIR "' --screenshot-scale=0").status, 64);
}

TEST_F(CommandLine, ExitStatusesOfRunsThatStopEarly) {
  // A run stopped from outside ends with a line that says why and where; --quiet drops it.
  struct Case {
    std::string arguments;
    int status;
    const char* state_status;
    std::string last_line;
  };
  // The pass limit is tried on both sides with one script: it needs three passes, so a limit of 2
  // stops it with status 4 and a limit of 3 lets it end normally. The last case shows that a frame
  // waiting for a key is reported as a used-up script even with an idle limit of 1 ms.
  const Case cases[] = {
      {"--keys=Enter", 3, "input-exhausted",
       "lectern: the key script was used up at pass 2, frame 1 'HIGH RES', while it waited for a "
       "key"},
      {"--frontend=headless", 3, "input-exhausted",
       "lectern: headless without a key script, the run stopped at pass 1, frame 0 'WELCOME', "
       "while it waited for a key"},
      {"--keys='Enter F1 Esc' --max-passes=2", 4, "max-passes",
       "lectern: the pass limit of 2 (--max-passes) was reached at pass 2, frame 1 'HIGH RES'"},
      {"--keys='Enter F1 Esc' --max-passes=3", 0, "ended", ""},
      {"--keys='Enter F1' --idle-limit=1", 3, "input-exhausted",
       "lectern: the key script was used up at pass 3, frame 2 'GOODBYE', while it waited for a "
       "key"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Run("'" LECTERN_DEMO_DIR "' --state=s.json " + c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
    EXPECT_NE(FileText(scratch_ / "s.json").find(c.state_status), std::string::npos) << c.arguments;
    if (!c.last_line.empty()) {
      EXPECT_EQ(LastLine(result.err), c.last_line) << c.arguments;
      // The same run again with --quiet: the error output must be empty altogether, not just lack
      // its last line.
      EXPECT_EQ(Run("'" LECTERN_DEMO_DIR "' --quiet " + c.arguments).err, "") << c.arguments;
    }
  }
}

TEST_F(CommandLine, ARunStoppedByTheIdleLimitSaysSo) {
  // A frame that never waits for a key: its default entry runs it again and again.
  LessonBuilder lesson;
  // The first frame added is number 0, and its only exit, taken when no key is there, leads to
  // frame 0 again. The exit has to be made first, because the frame carries the index that
  // ExitKeys returns when it is handed to AddFrame.
  store::MomFields frame;
  frame.Name = "LOOP";
  store::XkyFields again;
  again.Char = store::kNoKeyDefault;
  again.TargetFrame = 0;
  frame.XkyIndex = lesson.ExitKeys({again});
  lesson.AddFrame(frame);
  lesson.Write();
  // Ends in a space because each run below appends its own script to it.
  const std::string dir = "'" + lesson.directory().string() + "' --idle-limit=50 ";
  // The pass number is compared exactly, so a change in how much idle time a pass counts for shows
  // up in this line and in the next one.
  EXPECT_EQ(LastLine(Run(dir + "--keys='Enter'").err),
            "lectern: the key script was used up; the idle limit of 50 ms passed at pass 53, frame "
            "0 'LOOP' (--idle-limit=MS waits longer)");
  // The settle waits for a moment this frame never reaches, so the idle limit ends the run while
  // the script still has a step left; the picture after it is never taken, which the missing file
  // confirms.
  EXPECT_EQ(LastLine(Run(dir + "--keys='settle shot:x.png'").err),
            "lectern: the idle limit of 50 ms passed at pass 51, frame 0 'LOOP' while the key "
            "script's settle waited for the player to wait for a key");
  EXPECT_FALSE(fs::exists(scratch_ / "x.png"));
}

TEST_F(CommandLine, AFatalLessonErrorEndsWithItsLineAndStillWritesTheState) {
  LessonBuilder lesson;
  lesson.Write();
  // The lesson is written whole and then loses one file. LoadRecordFile passes over a missing file
  // without a word, so the error has to come from a later step, which names the file.
  fs::remove(lesson.FilePath(store::FileKind::MOM));
  const ProgramResult result = Run("'" + lesson.directory().string() + "' --state=s.json");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(LastLine(result.err),
            "lectern: " + (lesson.directory() / "LESSON.MOM").string() + ": file not found");
  // The state goes to the start directory, not the lesson's, and is written although the run
  // failed.
  EXPECT_NE(FileText(scratch_ / "s.json").find("\"status\": \"fatal\""), std::string::npos);
}

// Both scripts go on to Esc, which would end the run with status 0, so the 1 can only come from
// the picture. One fails at the end of the run, the other in its first frame.
TEST_F(CommandLine, AnOutputThatCannotBeWrittenIsStatus1) {
  EXPECT_EQ(
      Run("'" LECTERN_DEMO_DIR "' --keys='Enter F1 Esc' --screenshot=no/such/dir/x.png").status, 1);
  EXPECT_EQ(Run("'" LECTERN_DEMO_DIR "' --keys='shot:no/such/dir/x.png Enter F1 Esc'").status, 1);
}

TEST_F(CommandLine, RelativePathsAreTakenFromTheStartDirectoryAndDirIsLeftAlone) {
  // A lesson folder named like a subcommand: `play` plays it, and so does any spelling of its
  // path that is not the subcommand's word itself.
  fs::copy(LECTERN_DEMO_DIR, scratch_ / "build", fs::copy_options::recursive);
  // Gathers the names directly inside the folder, so comparing it before and after the runs tells
  // whether a file was added or removed there.
  const auto listing = [&] {
    std::string names;
    for (const auto& entry : fs::directory_iterator(scratch_ / "build")) {
      names += entry.path().filename().string() + " ";
    }
    return names;
  };
  const std::string before = listing();
  EXPECT_EQ(Run("play build --keys='Enter F1 Esc' --state=s.json").status, 0);
  EXPECT_EQ(Run("./build --keys='Enter F1 Esc' --text-dump=t.txt").status, 0);
  // Both outputs were named without a folder, so they must lie where the program was started, not
  // beside the lesson it played.
  EXPECT_TRUE(fs::exists(scratch_ / "s.json"));
  EXPECT_TRUE(fs::exists(scratch_ / "t.txt"));
  EXPECT_EQ(listing(), before);
}

}  // namespace
}  // namespace lectern::testing
