// Mistakes in a source are reported as FILE:LINE:COLUMN: message, the build stops with status 1,
// and nothing is written; what builds but will not play as meant is a warning, and a build that
// succeeds says what it wrote.
#include <gtest/gtest.h>

#include "app/tool_commands.h"
#include "source_fixtures.h"

namespace lectern::tools::source {
namespace {

// One mistake and the single message it must give. The text in expected starts after the source's
// path and its colon, which ExpectRefused puts in front.
struct BadSource {
  const char* what;
  const char* lines;     // the lines after the head
  const char* expected;  // "LINE:COLUMN: message", with {source} and {folder} as WithSource says
};

// The sources of kBadFrames start with these four lines, so the faults are on line 5 and after;
// those of kBadSettings with the first two, so theirs are on line 3 and after.
constexpr const char* kHead = "[settings]\nprogram = \"X\"\n\n[[frame]]\n";
// This head stops inside [settings], so a row's lines are further settings, while kHead ends by
// opening a frame and a row's lines are that frame's keys. A line added to either head would shift
// every line number expected in its table.
constexpr const char* kSettingsHead = "[settings]\nprogram = \"X\"\n";

// Columns count from 1, and the place depends on the mistake. An unknown key is reported where the
// key starts: txet in the second row is at column 30. A bad value is reported where the value
// starts: 300 in the third row is at column 26. A missing key has no place of its own, so the
// message points to the opening brace of its table, column 10 for the exit key without goto. A
// string left open is reported just past the line's last character: name = "open has 12
// characters, so column 13.
const BadSource kBadFrames[] = {
    {"misspelt key", "nmae = \"start\"\n",
     "5:1: unknown key 'nmae' in a frame; did you mean 'name'?"},
    {"misspelt key of a text window", "text_windows = [ { left = 1, txet = \"Hi\" } ]\n",
     "5:30: unknown key 'txet' in a text window; did you mean 'text'?"},
    {"colour out of range", "text_windows = [ { ink = 300 } ]\n",
     "5:26: ink: 300 is out of range (0 to 255)"},
    {"unknown key name", "keys = [ { key = \"F13\", goto = -1 } ]\n",
     "5:18: key: unknown key name 'F13'; did you mean 'F1', 'F3' or 'F10'?"},
    {"key name written out", "keys = [ { key = \"Escape\", goto = -1 } ]\n",
     "5:18: key: unknown key name 'Escape'; did you mean 'Esc'?"},
    {"key name nothing is near", "keys = [ { key = \"Hyper\", goto = -1 } ]\n",
     "5:18: key: unknown key name 'Hyper'; a key is one character or a key name (lectern help "
     "keys lists them)"},
    {"key called by another program's name", "keys = [ { key = \"Return\", goto = -1 } ]\n",
     "5:18: key: unknown key name 'Return'; did you mean 'Enter'?"},
    {"no-key default by another name", "keys = [ { key = \"none\", goto = -1 } ]\n",
     "5:18: key: unknown key name 'none'; did you mean 'NoKey'?"},
    {"key of two characters", "keys = [ { key = \"ab\", goto = -1 } ]\n",
     "5:18: key: unknown key name 'ab'; a key is one character or a key name (lectern help keys "
     "lists them)"},
    {"unknown key where op belongs", "counters = [ { counter = 1, add = 1 } ]\n",
     "5:29: unknown key 'add' in a counter record (and op is missing)"},
    {"counter given a name", "counters = [ { counter = \"score\", op = \"+\" } ]\n",
     "5:26: counter: counters are numbered 0 to 255 and have no names; write the counter's "
     "number"},
    {"field of I given as a value",
     "counters = [ { counter = 1, op = \"I\", value = \"planets\" } ]\n",
     "5:47: value: expected the field's INP record number; to name the field by its id, write "
     "field = \"planets\""},
    {"field of I misspelt",
     "counters = [ { counter = 1, op = \"I\", field = \"planet\" } ]\n"
     "inputs = [ { id = \"planets\", column = 1, row = 1 } ]\n",
     "5:47: field: no input field has the id 'planet'; did you mean 'planets'?"},
    {"field on an operation that reads none",
     "counters = [ { counter = 1, op = \"+\", field = \"a\" } ]\n",
     "5:47: field: only op \"I\" reads an input field"},
    {"frame that does not exist", "keys = [ { key = \"F1\", goto = \"nowhere\" } ]\n",
     "5:31: no frame is named 'nowhere'"},
    {"frame name misspelt",
     "name = \"menu\"\nkeys = [ { key = \"F1\", goto = \"mneu\" } ]\n[[frame]]\nname = \"Menus\"\n",
     "6:31: no frame is named 'mneu'; did you mean 'menu'?"},
    {"frame name in the wrong letter case",
     "name = \"Quiz\"\nkeys = [ { key = \"F1\", goto = \"quiz\" } ]\n",
     "6:31: no frame is named 'quiz'; did you mean 'Quiz'?"},
    {"name two frames have",
     "name = \"twin\"\nkeys = [ { key = \"F1\", goto = \"twin\" } ]\n[[frame]]\nname = \"twin\"\n",
     "8:8: name: 'twin' already names the frame at {source}:5:8; give this frame a name of its "
     "own, or add shared_name = true to show the same name on purpose"},
    {"name two frames have, never referred to",
     "name = \"A\"\n[[frame]]\n[[frame]]\nname = \"A\"\n",
     "8:8: name: 'A' already names the frame at {source}:5:8; give this frame a name of its own, "
     "or add shared_name = true to show the same name on purpose"},
    {"shared name that no earlier frame has", "name = \"solo\"\nshared_name = true\n",
     "6:15: shared_name: no frame before this one is named 'solo'; take shared_name out"},
    {"exit key without a target", "keys = [ { key = \"A\" } ]\n",
     "5:10: goto is missing in an exit key"},
    {"exit key with its target misspelt", "keys = [ { key = \"A\", got = 1 } ]\n",
     "5:23: unknown key 'got' in an exit key; did you mean 'goto'?"},
    {"exit test misspelt", "counters = [ { tset = 1 } ]\n",
     "5:16: unknown key 'tset' in a counter record; did you mean 'test'?"},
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
     "5:34: op: 'Q' is not an operation; one of = + - * / S C T P A N F O R K I X Y (the "
     "Operations table of docs/lesson-source.md), or the operator byte as a number"},
    {"operation of more than one letter", "counters = [ { counter = 1, op = \"key\" } ]\n",
     "5:34: op: 'key' is not an operation; one of = + - * / S C T P A N F O R K I X Y (the "
     "Operations table of docs/lesson-source.md), or the operator byte as a number"},
    {"counter value beyond the reals", "counters = [ { counter = 1, op = \"=\", value = 1e39 } ]\n",
     "5:47: value: too large for a counter value"},
    {"word that is not a window kind", "text_windows = [ { kind = \"shut\" } ]\n",
     "5:27: kind: 'shut' is none of draw, open, close, temporary"},
    {"file that is not a lesson file", "[files]\nkeep_empty = [\"MOMS\"]\n",
     "6:15: 'MOMS' is not a lesson file: one of MOM, CTR, XIT, INP, PIC, PIW, TXW, XKY, TXT, DAT, "
     "FONTS, ILB"},
    {"font from two files", "[[font]]\nbdf = \"a.bdf\"\npcf = \"a.pcf.gz\"\n",
     "5:1: give one of bdf, pcf, psf, fon, outline and glyphs in a font"},
    // A file that is not there is looked for in the source's folder, wherever the build runs.
    {"picture file that is not there", "[[picture]]\nname = \"SUN\"\npng = \"pictures/sunn.png\"\n",
     "7:7: png: there is no file pictures/sunn.png in the source's folder ({folder}), which "
     "the paths of a source start from"},
    {"font file that is not there", "[[font]]\npcf = \"fonts/5x7.pcf.gz\"\n",
     "6:7: pcf: there is no file fonts/5x7.pcf.gz in the source's folder ({folder}), which "
     "the paths of a source start from"},
    {"font file by a whole path that is not there", "[[font]]\npsf = \"/nowhere/x.psf\"\n",
     "6:7: psf: there is no file /nowhere/x.psf"},
    {"file of bytes that is not there", "[files]\ntail = { MOM = { file = \"tail.bin\" } }\n",
     "6:25: file: there is no file tail.bin in the source's folder ({folder}), which the paths "
     "of a source start from"},
    // What the TOML parser refuses, in the same words as the rest.
    {"inline table over two lines", "keys = [ { key = \"F1\",\n  goto = -1 } ]\n",
     "5:23: an inline table { ... } must be written on one line; join its lines, or write it as a "
     "[table] or [[table]] of its own"},
    {"string left open", "name = \"open\n",
     "5:13: the string is not closed on its line; end it with \", or write a text of several lines "
     "between \"\"\" and \"\"\""},
    {"literal string left open", "name = 'open\n",
     "5:13: the string is not closed on its line; end it with ', or write a text of several lines "
     "between ''' and '''"},
    {"text of several lines left open", "text_windows = [ { text = \"\"\"Hello\n",
     "5:36: a string runs to the end of the file; close it with \" (or \"\"\" when it began with "
     "\"\"\")"},
    {"backslash of a DOS path", "name = \"C:\\LESSON\"\n",
     "5:12: \\L is not an escape; in a \"string\" a backslash starts one (\\n, \\t, \\\", \\\\, "
     "\\uXXXX): write \\\\ for a backslash, or use 'single quotes', which take it as it is"},
    {"key given twice", "name = \"a\"\nclear = true\nname = \"b\"\n",
     "7:8: 'name' is given twice in this table; keep one of them"},
    {"comma ending an inline table", "picture_window = { left = 1, }\n",
     "5:30: a comma may not end an inline table; remove the last one"},
    {"anything else the parser refuses", "clear = tru\n",
     "5:12: error while parsing boolean: expected 'true', saw 'tru\\n'"},
};

const BadSource kBadSettings[] = {
    {"start in mode 5", "start_mode = 5\n",
     "3:14: start_mode: 5 is no screen mode; 0 to 4 start in a graphics mode, 6 or more in text "
     "mode"},
    {"misspelt global key name", "global_keys = [ { key = \"Cntrl+Q\", goto = -1 } ]\n",
     "3:25: key: unknown key name 'Cntrl+Q'; did you mean 'Ctrl+Q'?"},
    {"misspelt settings key", "strat = 1\n",
     "3:1: unknown key 'strat' in [settings]; did you mean 'start'?"},
};

// {source} stands for the source's path, {folder} for its folder.
std::string WithSource(std::string text, const std::string& source) {
  // The folder is the path without its last part, so /a/b/bad.toml gives /a/b. A message names it
  // when a relative path inside the source leads to no file.
  const std::string folder = std::filesystem::path(source).parent_path().string();
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{source}", source},
                                    std::pair<std::string, std::string>{"{folder}", folder}}) {
    // Replaces each occurrence of the mark. The text is this function's own copy, so the table's
    // strings stay as they are for other rows.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, mark.size(), value);
      // The search goes on after the inserted path. Starting again at the same place would find
      // the mark once more if the path itself contained it, and the loop would not end.
      at += value.size();
    }
  }
  return text;
}

// What a build shows to whoever started it: the exit status and the two output streams, kept apart
// so that a test can require one of them to be empty.
struct BuildRun {
  int status;
  std::string out;
  std::string errors;
};

// Runs the build command inside the test process and collects what it prints. The leading :: is
// needed to reach GoogleTest, because plain testing here means the project's own test helpers.
// GoogleTest allows one capture per stream at a time, so both are started before the command and
// both are ended before this returns; a test may then call Build again, or start a capture of its
// own.
BuildRun Build(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The arguments are those after the command's name, so {source, "-o", out} stands for a build of
  // source into out.
  const int status = platform::ExitCode(app::RunBuildCommand(args));
  std::string out = ::testing::internal::GetCapturedStdout();
  // Fetching the text also ends the capture. The values in braces are evaluated from left to
  // right, so the status and the output are already settled when the error stream is taken.
  return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

// Builds one faulty source and requires the exact refusal: status 1, one message, nothing on
// standard output and no output folder. The row's name goes into each failure text, as many rows
// run within one test.
void ExpectRefused(const char* head, const BadSource& bad) {
  // A new folder for each row, so nothing an earlier row left behind can affect this one.
  testing::TempFolder folder;
  const auto source =
      testing::WriteSource(folder.path(), "bad.toml", std::string(head) + bad.lines);
  // The folder is only named here and not created, so if it exists after the build, the build made
  // it.
  const auto out = folder.path() / "out";
  const BuildRun run = Build({source.string(), "-o", out.string()});
  EXPECT_EQ(run.status, 1) << bad.what;
  // The whole error stream is compared, not searched, so a second message, a warning beside the
  // error or a missing line end fails the row. For the first row the text is the path of bad.toml,
  // then ":5:1: unknown key 'nmae' in a frame; did you mean 'name'?" and a line end.
  EXPECT_EQ(run.errors, source.string() + ":" + WithSource(bad.expected, source.string()) + "\n")
      << bad.what;
  // The line that sums up what was written belongs to a build that succeeds, so a refused one must
  // print nothing here.
  EXPECT_EQ(run.out, "") << bad.what;
  EXPECT_FALSE(std::filesystem::exists(out)) << bad.what;
}

TEST(LessonSourceErrors, AreReportedWithLineAndColumnAndWriteNothing) {
  // Each table goes with its own head; swapping them would put the lines into the wrong TOML table
  // and move every position. The checks do not stop at a failure, so one run shows all the rows
  // that differ.
  for (const BadSource& bad : kBadFrames) ExpectRefused(kHead, bad);
  for (const BadSource& bad : kBadSettings) ExpectRefused(kSettingsHead, bad);
}

// A source that builds but draws warnings. Unlike BadSource it holds the whole text without a
// head, since the rows need different settings.
struct WarnedSource {
  const char* what;
  const char* text;                   // a whole source
  // The messages are joined into one text and compared as a whole, so their order here counts. An
  // empty list means that the build must stay silent, even with --werror.
  std::vector<std::string> warnings;  // "LINE:COLUMN: message", in order
};

// Warnings found in the source come first, in source order; those found in the built files, which
// name a file such as X.INP, follow even if their line is earlier: 4:60 comes before 4:12. Exit
// tests take exits in turn: the first takes exit 1, so the second, wanting two, needs 2 to 3 of
// only 2. A field at column 75 whose last column is 84 covers ten columns. With cells of 4 x 10
// pixels, 80 columns and 20 rows fill 320 x 200 pixels, so column 81 and row 21 are the first ones
// outside.
const WarnedSource kWarnedSources[] = {
    {"picture that no library picture has",
     "[settings]\nprogram = \"X\"\n[[picture]]\nname = \"BALL\"\npacked = \"00\"\n[[frame]]\n"
     "picture_window = { pictures = [ { picture = \"BAL\" }, { picture = \"BALL\" } ] }\n",
     {"7:33: picture: no [[picture]] of the lesson is named 'BAL', and the player shows \"BAL NOT "
      "FOUND\" instead; did you mean 'BALL'?"}},
    {"picture entry without a picture, in a lesson without pictures",
     "[settings]\nprogram = \"X\"\n[[frame]]\npicture_window = { pictures = [ { x = 4 }, "
     "{ picture = \"NEWBACK\" }, { picture = \"CAR(B3)\" }, { picture = \"CAR\" } ] }\n",
     {"4:33: picture: the entry names no picture, and the player shows \" NOT FOUND\" for it; "
      "give it picture = \"NAME\"",
      "4:94: picture: no [[picture]] of the lesson is named 'CAR', and the player shows \"CAR NOT "
      "FOUND\" instead"}},
    {"exit test in a frame without exits",
     "[settings]\nprogram = \"X\"\n[[frame]]\nname = \"quiz\"\ncounters = [ { test = 1 } ]\n",
     {"5:14: test: frame 'quiz' has no exits to test against; give it exits = [ ... ] or take the "
      "test out"}},
    {"exit tests taking more exits than there are",
     "[settings]\nprogram = \"X\"\n[[frame]]\n[[frame]]\n"
     "counters = [ { test = 1 }, { counter = 2, op = \"+\", value = 1 }, { test = 2, exits = 2 } "
     "]\nexits = [ { low = 1, high = 1, goto = 0 }, { low = 2, high = 2, goto = 0 } ]\n",
     {"5:66: test: takes exits 2 to 3 of frame 1, which has 2; give the frame more exits or the "
      "test fewer",
      // What the checks of the built files find comes after, at the record's place.
      "4:1: X.MOM: record 1: frame 1: no way from the start frame leads here"}},
    {"program name with a space",
     "[settings]\nprogram = \"MY PROG\"\n",
     {"2:11: program: DOS refuses a space in a file name, and the lesson's files are named after "
      "the program; use letters, digits, - or _"}},
    {"program name with a character DOS refuses",
     "[settings]\nprogram = \"A*B\"\n",
     {"2:11: program: DOS refuses '*' in a file name, and the lesson's files are named after the "
      "program; use letters, digits, - or _"}},
    {"empty program name",
     "[settings]\nprogram = \"\"\n",
     {"2:11: program: an empty name leaves the lesson's files without a name (.MOM, .TXW, ...), "
      "which DOS cannot open; give the program a name"}},
    {"several warnings, in the order of the source",
     "[settings]\nprogram = \"A B\"\n[[frame]]\ncounters = [ { test = 1 } ]\n"
     "picture_window = { pictures = [ { picture = \"BALL\" } ] }\n",
     {"2:11: program: DOS refuses a space in a file name, and the lesson's files are named after "
      "the program; use letters, digits, - or _",
      "4:14: test: frame 0 has no exits to test against; give it exits = [ ... ] or take the test "
      "out",
      "5:33: picture: no [[picture]] of the lesson is named 'BALL', and the player shows \"BALL "
      "NOT FOUND\" instead"}},
    {"fields that take input without an end key",
     "[settings]\nprogram = \"X\"\n[[frame]]\ninputs = [ { mode = \"enter\" }, { mode = \"edit\" "
     "}, "
     "{ mode = 2 }, { mode = \"show\" }, { mode = \"enter\", end_key = \"Enter\" } ]\n",
     {"4:21: mode: an \"enter\" field needs end_key: without one, the state before any key is "
      "pressed reads as its end key, and the field ends before it takes any input; give it "
      "end_key = \"Enter\", say",
      "4:41: mode: an \"edit\" field needs end_key: without one, the state before any key is "
      "pressed reads as its end key, and the field shows its first item only and takes no input; "
      "give it end_key = \"Enter\", say",
      "4:60: mode: an \"edit\" field needs end_key: without one, the state before any key is "
      "pressed reads as its end key, and the field shows its first item only and takes no input; "
      "give it end_key = \"Enter\", say",
      "4:12: X.INP: record 0: mode: the learner's answers are stored, but no frame reads them "
      "again (no `I` operation names this field, and no other field shows its data)",
      "4:32: X.INP: record 1: mode: the learner's answers are stored, but no frame reads them "
      "again (no `I` operation names this field, and no other field shows its data)",
      "4:51: X.INP: record 2: mode: the learner's answers are stored, but no frame reads them "
      "again (no `I` operation names this field, and no other field shows its data)",
      "4:84: X.INP: record 4: mode: the learner's answers are stored, but no frame reads them "
      "again (no `I` operation names this field, and no other field shows its data)"}},
    {"frame with two picture windows",
     "[settings]\nprogram = \"X\"\n[[frame]]\npicture_window = [ { left = 1 }, { left = 2 } ]\n",
     {"4:34: picture_window: the player draws only a frame's first picture window, never this one "
      "(nor any after it); put its pictures in the first window, or give it to a frame of its "
      "own"}},
    {"text windows and a field past the text screen",
     "[settings]\nprogram = \"X\"\nstart_mode = 7\n[[frame]]\n"
     "text_windows = [ { right = 81, bottom = 26, font = 1 } ]\n"
     "inputs = [ { column = 75, row = 25, end_key = \"Enter\" } ]\n",
     {"5:28: right: column 81 is past the right edge of the screen, which has 80 columns in text "
      "mode",
      "5:41: bottom: row 26 is past the foot of the screen, which has 25 rows in text mode",
      "6:23: column: the item's last column 84 is past the right edge of the screen, which has 80 "
      "columns in text mode",
      "5:18: X.TXW: record 0: font: font 1, but the lesson has no FONTS file: the player shows "
      "\"FONTS not present\""}},
    {"text window past a graphics screen, in the adapter's cells and in an own font's",
     "[settings]\nprogram = \"X\"\n[[font]]\nname = \"N\"\nheight = 10\n[font.glyphs]\n\" \" = "
     "\"...\"\n[[frame]]\nmode = 1\ntext_windows = [ { right = 41 }, { right = 81, bottom = 21, "
     "font = 1, spacing = 1 } ]\ninputs = [ { column = 40, item_width = 1 } ]\n"
     "[[frame]]\nmode = 4\n[[frame]]\ntext_windows = [ { right = 81 } ]\n",
     {"10:28: right: column 41 is past the right edge of the screen, which has 40 columns in mode "
      "1 with the adapter font",
      "10:44: right: column 81 is past the right edge of the screen, which has 80 columns in mode "
      "1 with font 1 (cells of 4 x 10 pixels)",
      "10:57: bottom: row 21 is past the foot of the screen, which has 20 rows in mode 1 with "
      "font 1 (cells of 4 x 10 pixels)",
      "15:28: right: column 81 is past the right edge of the screen, which has 80 columns in mode "
      "4 (the widest this lesson uses; the frame keeps the mode it finds) with the adapter font",
      "12:1: X.MOM: record 1: frame 1: no way from the start frame leads here",
      "14:1: X.MOM: record 2: frame 2: no way from the start frame leads here"}},
    {"an exit key to a frame the lesson does not have, found by the checks of the built files",
     "[settings]\nprogram = \"X\"\n[[frame]]\nkeys = [ { key = \"Enter\", goto = -1 },\n"
     "  { key = \"F1\", goto = 40 } ]\n",
     {"5:3: X.XKY: record 1: goto: frame 40 does not exist (X.MOM has 1 frame); the player runs "
      "the frame before it again"}},
    {"nothing to warn of",
     "[settings]\nprogram = \"A-B_1\"\n[[font]]\n[font.glyphs]\n\" \" = \"...\"\n[[frame]]\n"
     "keys = [ { key = \"1\", goto = 1 }, { key = \"2\", goto = 2 } ]\n"
     "counters = [ { test = 1, exits = 2 } ]\nexits = [ { low = 1, high = 1, goto = 0 }, { low = "
     "2, high = 2, goto = 0 } ]\ninputs = [ { mode = \"show\", column = 31, row = 25 } ]\n"
     "[[frame]]\nmode = 1\ntext_windows = [ { right = 80, bottom = 25, font = 1, spacing = 1 } ]\n"
     "[[frame]]\nmode = 1\ntext_windows = [ { right = 40, font = 5 } ]\ninputs = [ { column = 200 "
     "} ]\n",
     {}},
};

// Builds each source twice, first with --werror and then without. The same findings must stop the
// first build and only be reported by the second.
TEST(LessonSourceErrors, WarningsLeaveTheBuildWrittenUnlessWerrorIsGiven) {
  for (const WarnedSource& warned : kWarnedSources) {
    testing::TempFolder folder;
    const auto source = testing::WriteSource(folder.path(), "warn.toml", warned.text);
    // Two expected texts grow from the same list: warnings for the ordinary build, and errors for
    // the strict one, where the word "warning:" is absent.
    std::string warnings, errors;
    for (const std::string& line : warned.warnings) {
      // The place holds no space, so the first space parts it from the message. "2:11: program:
      // DOS refuses ..." gives the place "2:11:" with its colon, and the rest starts one character
      // after the space.
      const size_t space = line.find(' ');
      const std::string place = source.string() + ":" + line.substr(0, space);
      // For that example the line reads: path, ":2:11:", " warning: ", then the message. The
      // strict form goes straight from the place to the message, just like an error.
      warnings += place + " warning: " + line.substr(space + 1) + "\n";
      errors += place + " " + line.substr(space + 1) + "\n";
    }
    const auto out = folder.path() / "out";
    // The strict build goes first, while the output folder does not exist yet, so the check below
    // can tell whether this build made it.
    const BuildRun strict = Build({source.string(), "-o", out.string(), "--werror"});
    EXPECT_EQ(strict.errors, errors) << warned.what;
    // A source with nothing to warn of must still succeed under --werror; the last row of the
    // table covers that case.
    EXPECT_EQ(strict.status, warned.warnings.empty() ? 0 : 1) << warned.what;
    // With --werror a warning counts as a mistake, so it must also keep the files from being
    // written, not just change the status.
    EXPECT_EQ(std::filesystem::exists(out), warned.warnings.empty()) << warned.what;
    // Clears what a strict build without warnings wrote, so that the DEFAULTS file found below can
    // only come from the second build. Where the strict build was refused there is no folder, and
    // remove_all then does nothing.
    std::filesystem::remove_all(out);

    const BuildRun run = Build({source.string(), "-o", out.string()});
    // Warnings alone leave the status at 0, so a script that looks only at the status goes on.
    EXPECT_EQ(run.status, 0) << warned.what;
    EXPECT_EQ(run.errors, warnings) << warned.what;
    EXPECT_TRUE(std::filesystem::exists(out / "DEFAULTS")) << warned.what;
    // Only the start is compared because the figures differ from row to row; the next test checks
    // a whole line.
    EXPECT_TRUE(run.out.starts_with("built ")) << warned.what << "\n" << run.out;
  }
}

TEST(LessonSourceErrors, ABuildSaysWhatItWrote) {
  testing::TempFolder folder;
  // The raw string opens directly with [settings], so the text has no empty first line. The first
  // frame leads to "b", which is defined only further down, so names must resolve forwards too.
  const auto source = testing::WriteSource(folder.path(), "two.toml", R"([settings]
program = "TWO"

[[frame]]
name = "a"
keys = [ { key = "Enter", goto = "b" }, { key = "Esc", goto = -1 } ]

[[frame]]
name = "b"
text_windows = [ { text = "Bye." } ]
)");
  const auto out = folder.path() / "out";
  const BuildRun run = Build({source.string(), "-o", out.string()});
  EXPECT_EQ(run.status, 0);
  // Both frames are reached and both targets are valid, so a build without any warning is part of
  // what is tested.
  EXPECT_EQ(run.errors, "");
  // The line is compared whole, with its counts and its byte total. A change to a record's size,
  // or to the files written for this source, therefore changes the expected figures.
  EXPECT_EQ(run.out,
            "built 2 frames, 4 records in 5 files (379 bytes) into " + out.string() + "\n");
}

TEST(LessonSourceErrors, AMissingSettingsTableAndAMissingSourceAreReported) {
  testing::TempFolder folder;
  // A frame that is valid in itself, so the absent [settings] table is the only mistake.
  const auto source = testing::WriteSource(folder.path(), "bare.toml", "[[frame]]\nname = \"a\"\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(platform::ExitCode(
                app::RunBuildCommand({source.string(), "-o", (folder.path() / "out").string()})),
            1);
  // Fetching the captured text ends the capture, which must happen before the next one can start.
  // Only part of the message is looked for, so the place it names is left open here.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("[settings] is missing"),
            std::string::npos);
  ::testing::internal::CaptureStderr();
  // The folder exists but none.toml was never written, so it is the source itself that cannot be
  // opened.
  EXPECT_EQ(
      platform::ExitCode(app::RunBuildCommand({(folder.path() / "none.toml").string(), "-o", "x"})),
      1);
  // The message follows the file's name directly, with no line or column, since there is no text
  // to point into.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("none.toml: cannot be opened (no such "
                                                          "file)"),
            std::string::npos);
  ::testing::internal::CaptureStderr();
  // This source would fail with 1 for its missing settings, so a status of 64 shows that the
  // command line is judged first. The text is not checked, but the capture still has to be ended
  // after this line.
  EXPECT_EQ(platform::ExitCode(app::RunBuildCommand({source.string()})), 64);  // no -o
  ::testing::internal::GetCapturedStderr();
}

TEST(LessonSourceErrors, AMistakeInAnIncludedSourceNamesThatFile) {
  testing::TempFolder folder;
  const auto part =
      testing::WriteSource(folder.path(), "parts/a.toml", "[[frame]]\nnmae = \"x\"\n");
  // The loop does not pass through main.toml: main includes loop.toml, which then includes itself.
  testing::WriteSource(folder.path(), "parts/loop.toml", "include = [\"loop.toml\"]\n");
  // The file named is the one that holds the mistake: the part for a bad key, main.toml for an
  // include that leads nowhere, loop.toml for the one that includes itself. Column 12 is the
  // opening quote of the name in include = ["...".
  const struct {
    const char* include;
    std::string expected;
  } cases[] = {
      {"parts/a.toml", part.string() + ":2:1: unknown key 'nmae' in a frame"},
      {"parts/none.toml",
       "main.toml:1:12: include: there is no file parts/none.toml in the source's "
       "folder (" +
           folder.path().string() + ")"},
      {"parts/loop.toml", "loop.toml:1:12: include: loop.toml includes itself"},
  };
  for (const auto& c : cases) {
    // Each pass writes main.toml again with another include. That line has to stand above
    // [settings], because in TOML a key after a table header belongs to that table.
    const auto source = testing::WriteSource(
        folder.path(), "main.toml",
        "include = [\"" + std::string(c.include) + "\"]\n[settings]\nprogram = \"X\"\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ExitCode(
                  app::RunBuildCommand({source.string(), "-o", (folder.path() / "out").string()})),
              1);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // A search and not a comparison, because the expected texts are pieces: two of them begin with
    // the bare file name, after the folder part of the path, and the first stops before any
    // suggestion of the right key.
    EXPECT_NE(errors.find(c.expected), std::string::npos) << c.include << "\n" << errors;
  }
}

}  // namespace
}  // namespace lectern::tools::source
