// The checker finds each fault in a small lesson made to have it, and says where it is.
#include "tools/check/lesson_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "lesson_builder.h"
#include "pictures/img_file.h"
#include "platform/shown_text.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "store/font_record.h"
#include "tools/graph/frame_graph.h"
#include "tools/lesson_source/lesson_files.h"

namespace lectern::tools::check {
namespace {

using store::FileKind;
using testing::LessonBuilder;

// The carriage return character, which the Enter key sends.
constexpr uint8_t kEnter = 13;

// Runs the same steps on a folder for each test: read the files, build the view, check it. The
// list of files left out is needed by the reader but not looked at here.
std::vector<Finding> Check(const std::filesystem::path& folder) {
  std::vector<std::string> left_out;
  LessonView view = ViewLesson(source::ReadLessonFolder(folder, left_out));
  return CheckLesson(view);
}

// One finding per line, used both as failure output and for comparing a whole report exactly.
std::string Lines(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) text += FindingLine(f) + "\n";
  return text;
}

// A lesson with nothing to find: it starts on the text screen with its title and credits
// pictures, and the frames a case adds come after it.
void Sound(LessonBuilder& l, store::DefaultsFields settings = {.StartScreenMode = 6}) {
  // The case test calls this before each case. A case that needs other settings calls it again
  // with its own.
  l.Defaults(settings);
  const std::vector<uint8_t> bitmap = pictures::PictureBitmap(8, 1, std::vector<uint8_t>{0});
  l.ImageFile("TITLE", bitmap);
  l.ImageFile("CREDITS", bitmap);
}

// A frame that ends the lesson on Enter.
store::MomFields Ending(LessonBuilder& l, std::string name = "END") {
  // Each call appends an exit key to the XKY file. In a lesson that has no keys yet it is record
  // 0, and keys a case adds later are numbered after it.
  return {.Name = std::move(name),
          .XkyIndex = l.ExitKeys({{.Code = 0, .Char = kEnter, .TargetFrame = -1}})};
}

// One fault and the finding it must give. All members have to match exactly except `words`, which
// need only occur in the message. `field` is empty when the finding concerns a whole record or
// file, and `record` is kNoRecord when no numbered record is meant.
struct Case {
  const char* name;
  std::function<void(LessonBuilder&)> build;
  std::string file;  // the file's name, or its extension after the program's name
  int record;
  Severity severity;
  std::string field;
  std::string words;  // part of the message
};

// Faulty records are hung on a frame that the start frame reaches, because a record no frame uses
// is not checked. The frames mostly end on Enter, so that the fault built in is not hidden behind
// a frame that cannot be left.
const std::vector<Case> kCases = {
    {"a file that ends inside a record",
     [](LessonBuilder& l) {
       // Adds one whole key of 6 bytes as record 0, so the three raw bytes become record 1.
       l.AddFrame(Ending(l));
       l.AddRaw(FileKind::XKY, std::vector<uint8_t>{1, 2, 3});
     },
     ".XKY", 1, Severity::Error, "", "ends inside this record (3 bytes of 6)"},
    {"a frame's element past the end of its file",
     [](LessonBuilder& l) {
       store::MomFields frame = Ending(l);
       frame.TxwIndex = 5;
       l.AddFrame(frame);
     },
     ".MOM", 0, Severity::Error, "text_windows", "record 5 is past the end of LESSON.TXW"},
    {"a chain that comes back to a record it passed",
     [](LessonBuilder& l) {
       // A links to 1 and B links back to 0. The finding belongs to record 1, whose link closes
       // the ring, not to the record where the chain starts.
       l.Add(store::TxtFields{.Text = "A", .NextText = 1});
       l.Add(store::TxtFields{.Text = "B", .NextText = 0});
       store::MomFields frame = Ending(l);
       frame.TxwIndex = l.TextWindows({{.FirstText = 0}});
       l.AddFrame(frame);
     },
     ".TXT", 1, Severity::Error, "next", "comes back to record 0"},
    {"a chain that runs into a free record",
     [](LessonBuilder& l) {
       l.Add(store::TxtFields{.Text = "A", .NextText = 1});
       // The finding is on the free record itself, not on record 0, which links to it.
       l.Add(store::TxtFields{.Text = "B", .NextText = -2});
       store::MomFields frame = Ending(l);
       frame.TxwIndex = l.TextWindows({{.FirstText = 0}});
       l.AddFrame(frame);
     },
     ".TXT", 1, Severity::Warning, "next", "marked free"},
    {"a chain whose link leaves its file",
     [](LessonBuilder& l) {
       // The key itself ends the lesson properly; only its link to record 9 is wrong, in a file of
       // one record.
       l.AddFrame(
           {.Name = "END",
            .XkyIndex = l.Add(store::XkyFields{.Char = kEnter, .NextKey = 9, .TargetFrame = -1})});
     },
     ".XKY", 0, Severity::Error, "next", "record 9 is past the end of LESSON.XKY"},
    {"an exit key no key sends",
     [](LessonBuilder& l) {
       // The player upper-cases typed letters before comparing, so a key stored as 'y' never
       // matches. The second key keeps the frame leavable.
       l.AddFrame({.Name = "END",
                   .XkyIndex = l.ExitKeys(
                       {{.Char = 'y', .TargetFrame = -1}, {.Char = kEnter, .TargetFrame = -1}})});
     },
     ".XKY", 0, Severity::Warning, "key", "lower-case letter 'y'"},
    {"a frame no way from the start reaches",
     [](LessonBuilder& l) {
       l.AddFrame(Ending(l));
       // LOST has a working exit of its own, but frame 0 ends the lesson without leading to it.
       l.AddFrame(Ending(l, "LOST"));
     },
     ".MOM", 1, Severity::Warning, "", "frame 1 'LOST': no way from the start frame leads here"},
    {"a waiting frame that nothing leaves",
     [](LessonBuilder& l) {
       store::DefaultsFields settings{.StartScreenMode = 6};
       // Points each global key back to frame 0; one that led elsewhere would be a way out of the
       // frame.
       for (store::GlobalKey& key : settings.GlobalKeys) key.TargetFrame = 0;
       Sound(l, settings);
       // The only exit key leads back to the same frame, so the frame waits for input but no key
       // gets the learner out.
       l.AddFrame({.Name = "STUCK", .XkyIndex = l.ExitKeys({{.Char = kEnter, .TargetFrame = 0}})});
     },
     ".MOM", 0, Severity::Error, "", "the learner cannot leave it"},
    {"a frame that runs again for ever without waiting",
     [](LessonBuilder& l) {
       store::DefaultsFields settings{.StartScreenMode = 6};
       for (store::GlobalKey& key : settings.GlobalKeys) key.TargetFrame = 0;
       Sound(l, settings);
       // Without an exit key there is nothing to wait for, and no other frame to go on to.
       l.AddFrame({.Name = "LOOP"});
     },
     ".MOM", 0, Severity::Error, "", "runs it again for ever"},
    {"an exit key to a frame past the end",
     [](LessonBuilder& l) {
       l.AddFrame({.Name = "END", .XkyIndex = l.ExitKeys({{.Char = kEnter, .TargetFrame = 40}})});
     },
     ".XKY", 0, Severity::Error, "goto", "frame 40 does not exist (LESSON.MOM has 1 frame)"},
    {"an exit by counter value to a frame past the end",
     [](LessonBuilder& l) {
       store::MomFields frame = Ending(l);
       frame.CtrIndex = l.CounterOps({{.Operand = 1, .Operator = 'E'}});
       // The target is held in the XIT record, so the finding is placed there and not on the frame
       // that uses it.
       frame.XitIndex = l.Exits({{.Low = 0, .High = 0, .TargetFrame = 7}});
       l.AddFrame(frame);
     },
     ".XIT", 0, Severity::Error, "goto", "frame 7 does not exist"},
    {"an exit bound that names no counter",
     [](LessonBuilder& l) {
       store::MomFields frame = Ending(l);
       frame.CtrIndex = l.CounterOps({{.Operand = 1, .Operator = 'E'}});
       // A bound of this size stands for a counter and not for a plain value: 10000300 is 10000000
       // plus counter number 300, and there is no such counter.
       frame.XitIndex = l.Exits({{.Low = 10000300, .High = 10000300, .TargetFrame = -1}});
       l.AddFrame(frame);
     },
     ".XIT", 0, Severity::Error, "low", "names counter 300"},
    {"a picture the library lacks, with the name meant",
     [](LessonBuilder& l) {
       // The library has BIRD while the entry asks for BRID. Two swapped letters are close enough
       // for the checker to suggest the stored name.
       l.LibraryPicture("BIRD", pictures::PictureBitmap(8, 1, std::vector<uint8_t>{0}));
       store::MomFields frame = Ending(l);
       frame.PiwIndex = l.Add(store::PiwFields{
           .Right = 100, .Bottom = 100, .FirstPicture = l.PictureEntries({{.Name = "BRID"}})});
       l.AddFrame(frame);
     },
     ".PIC", 0, Severity::Error, "picture",
     "'BRID' is not in LESSON.ILB, and the player shows \"BRID NOT FOUND\"; did you mean 'BIRD'?"},
    {"a transparent picture without its mask",
     [](LessonBuilder& l) {
       // Only the picture is added. A transparent one also needs a mask, stored under its name
       // with '&' added, here BIRD&.
       l.LibraryPicture("BIRD", pictures::PictureBitmap(8, 1, std::vector<uint8_t>{0}));
       store::MomFields frame = Ending(l);
       frame.PiwIndex =
           l.Add(store::PiwFields{.FirstPicture = l.PictureEntries({{.Name = "BIRD", .Mode = 5}})});
       l.AddFrame(frame);
     },
     ".PIC", 0, Severity::Warning, "mode", "no mask 'BIRD&'"},
    {"a picture made for mode 4 in a four-colour frame",
     [](LessonBuilder& l) {
       // 8 pixels a row take one byte at 1 bit a pixel, two at 2 bits.
       l.LibraryPicture("BIRD", pictures::PictureBitmap(8, 3, std::vector<uint8_t>{1, 2, 3}));
       store::MomFields frame = Ending(l);
       // Three rows of 8 pixels are 3 bytes at 1 bit a pixel, but mode 1 needs 3 x 2 = 6. The size
       // of the bitmap gives away the mode it was made for.
       frame.ScreenMode = 1;
       frame.PiwIndex =
           l.Add(store::PiwFields{.FirstPicture = l.PictureEntries({{.Name = "BIRD"}})});
       l.AddFrame(frame);
     },
     ".PIC", 0, Severity::Warning, "picture",
     "'BIRD' was made for mode 4 (two colours, 1 bit a pixel), but the frame shows it in mode 1"},
    {"a fifth font",
     [](LessonBuilder& l) {
       l.AddFrame(Ending(l));
       // Fonts get the numbers 0 to 4, so the one beyond the four slots is record 4.
       for (int n = 0; n < 5; ++n) l.Font(store::FontWithGlyphs("F", 8, {{' ', {0, 0}}}));
     },
     "FONTS", 4, Severity::Warning, "", "four font slots"},
    {"a font whose glyphs run backwards",
     [](LessonBuilder& l) {
       l.AddFrame(Ending(l));
       store::FontFields font = store::FontWithGlyphs("F", 8, {{'A', {1, 2, 3}}, {'B', {4, 5}}});
       // The glyphs give A the start 0, B 3 and C 5. With C set to 1, the columns of B, character
       // 66, run from 3 to 1.
       font.GlyphStart['C'] = 1;  // B's columns now end before they start
       l.Font(font);
     },
     "FONTS", 0, Severity::Warning, "glyphs", "character 66's columns run from 3 to 1, backwards"},
    {"a text window asking for a font when there are none",
     [](LessonBuilder& l) {
       // No font is added, so any window that asks for one is at fault.
       store::MomFields frame = Ending(l);
       frame.TxwIndex = l.TextWindows({{.FontByte = 1}});
       l.AddFrame(frame);
     },
     ".TXW", 0, Severity::Error, "font", "\"FONTS not present\""},
    {"a start frame past the end",
     [](LessonBuilder& l) {
       // Replaces the settings the test wrote first. DEFAULTS holds a single record, so the
       // finding carries no record number.
       Sound(l, {.StartFrame = 3, .StartScreenMode = 6});
       l.AddFrame(Ending(l));
     },
     "DEFAULTS", kNoRecord, Severity::Error, "start", "frame 3 does not exist"},
    {"start mode 5",
     [](LessonBuilder& l) {
       Sound(l, {.StartScreenMode = 5});
       l.AddFrame(Ending(l));
     },
     "DEFAULTS", kNoRecord, Severity::Error, "start_mode", "5 is no screen mode"},
    {"a DEFAULTS file shorter than its record",
     [](LessonBuilder& l) {
       l.AddFrame(Ending(l));
       // Takes the place of the valid DEFAULTS file written by Sound, which therefore must run
       // first.
       l.File("DEFAULTS", std::vector<uint8_t>(20, 0));
     },
     "DEFAULTS", kNoRecord, Severity::Error, "", "\"DEFAULTS filesize does not match recordsize\""},
    {"an input field of width 0",
     [](LessonBuilder& l) {
       store::MomFields frame = Ending(l);
       frame.InpIndex = l.InputFields({{.ItemWidth = 0}});
       l.AddFrame(frame);
     },
     ".INP", 0, Severity::Error, "item_width", "0: an item needs at least one character"},
    {"a field that shows items past its data",
     [](LessonBuilder& l) {
       // The two items fit in one data record. The check counts the places of a record and not the
       // items filled in, so the field holds 6 and item 8 lies outside.
       store::MomFields frame = Ending(l);
       // Width 40: six items a record, and the field shows eight.
       frame.InpIndex = l.InputFields(
           {{.LastItem = 8, .ItemWidth = 40, .FirstData = l.DataItems(40, {"a", "b"})}});
       l.AddFrame(frame);
     },
     ".INP", 0, Severity::Warning, "last_item", "item 8 is past the field's data, which holds 6"},
    {"an `I` operation on a field the frame does not have",
     [](LessonBuilder& l) {
       // The field exists in the INP file, but the frame's InpIndex is never set to it. That makes
       // this a warning; the next case, where the record itself does not exist, is an error.
       const int16_t field = l.InputFields({{.FieldMode = 0}});
       store::MomFields frame = Ending(l);
       frame.CtrIndex = l.CounterOps({{.Operand = static_cast<double>(field), .Operator = 'I'}});
       l.AddFrame(frame);
     },
     ".CTR", 0, Severity::Warning, "value", "which frame 0 'END' does not have"},
    {"an `I` operation past the input fields",
     [](LessonBuilder& l) {
       store::MomFields frame = Ending(l);
       // The lesson has no input fields at all, so record 4 is past the end of an empty file.
       frame.CtrIndex = l.CounterOps({{.Operand = 4, .Operator = 'I'}});
       l.AddFrame(frame);
     },
     ".CTR", 0, Severity::Error, "value", "record 4 is past the end of LESSON.INP"},
    {"answers that no frame reads",
     [](LessonBuilder& l) {
       store::MomFields frame = Ending(l);
       // No counter operation reads the field. LessonCheck.ASoundLessonHasNothingToFind has the
       // same field mode with an `I` operation, and gets no finding.
       frame.InpIndex = l.InputFields({{.FieldMode = 1}});
       l.AddFrame(frame);
     },
     ".INP", 0, Severity::Warning, "mode", "no frame reads them again"},
    {"a line of text past the screen's right edge",
     [](LessonBuilder& l) {
       // The second line has 16 characters and starts in column 70, so its last one is in column
       // 70 + 16 - 1 = 85. The first ends in column 74 and is fine.
       store::MomFields frame = Ending(l);
       frame.TxwIndex =
           l.TextWindows({{.Left = 70, .FirstText = l.Texts({"short\n0123456789ABCDEF"})}});
       l.AddFrame(frame);
     },
     ".TXW", 0, Severity::Warning, "text",
     "line 2 reaches 85 columns across the text screen, which has 80 columns"},
    {"a picture library that ends inside an entry",
     [](LessonBuilder& l) {
       l.AddFrame(Ending(l));
       // The library has no numbered records in the sense of the other files, so the entry is
       // named in the message alone.
       l.File("LESSON.ILB", {4, 'B', 'I', 'R', 'D', 0, 0, 0, 0, 9, 0, 1});
     },
     ".ILB", kNoRecord, Severity::Error, "", "file ends inside picture entry 1"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class LessonCheckFinds : public ::testing::TestWithParam<Case> {};

TEST_P(LessonCheckFinds, TheFaultWhereItIs) {
  const Case& c = GetParam();
  LessonBuilder lesson;
  // Comes before the case's own build, so that the case can add to the files or replace them.
  Sound(lesson);
  c.build(lesson);
  lesson.Write();
  const std::vector<Finding> findings = Check(lesson.directory());
  // ".XKY" becomes "LESSON.XKY"; a name without a leading dot, such as "FONTS", is used as it is.
  const std::string file = c.file.starts_with(".") ? "LESSON" + c.file : c.file;
  // One matching finding is enough, since a single fault may cause others as well. The whole
  // report is printed if none matches.
  const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
    return f.file == file && f.record == c.record && f.severity == c.severity &&
           f.field == c.field && f.message.find(c.words) != std::string::npos;
  });
  EXPECT_TRUE(found) << c.name << ":\n" << Lines(findings);
}

INSTANTIATE_TEST_SUITE_P(Cases, LessonCheckFinds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest allows no spaces or punctuation in parameter names, so
                           // "start mode 5" becomes "startmode5". Names must still differ after
                           // this, because duplicates are refused.
                           std::string name;
                           for (const char ch : std::string(info.param.name)) {
                             // The cast matters: std::isalnum has undefined behaviour for a
                             // negative char.
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

TEST(LessonCheck, ASoundLessonHasNothingToFind) {
  LessonBuilder lesson;
  Sound(lesson);
  const int16_t field = lesson.InputFields({{.FieldMode = 1}});
  store::MomFields frame = Ending(lesson);
  frame.InpIndex = field;
  // Reads the answers of the field above. Without it the field would get the warning that no frame
  // reads them again.
  frame.CtrIndex = lesson.CounterOps({{.Operand = static_cast<double>(field), .Operator = 'I'}});
  lesson.AddFrame(frame);
  // A record no frame uses is never read, whatever it holds.
  lesson.Add(store::XkyFields{.Char = 'q', .NextKey = 77, .TargetFrame = 99});
  lesson.Write();
  EXPECT_EQ(Lines(Check(lesson.directory())), "");
}

TEST(LessonCheck, ADamagedLessonHasEachFaultFoundInFileOrder) {
  LessonBuilder lesson;
  Sound(lesson, {.StartScreenMode = 6});
  // These two keys are XKY records 0 and 1, and the one that Ending adds for ORPHAN is record 2,
  // which has no fault.
  lesson.AddFrame({.Name = "START",
                   .TxwIndex = 3,
                   .XkyIndex = lesson.ExitKeys(
                       {{.Char = kEnter, .TargetFrame = 12}, {.Char = 'q', .TargetFrame = -1}})});
  lesson.AddFrame(Ending(lesson, "ORPHAN"));
  lesson.AddRaw(FileKind::CTR, std::vector<uint8_t>{1, 2});
  lesson.Write();
  // Compares the entire report, so an extra finding, a changed word or another order fails. Files
  // come in the order MOM, CTR, XKY, which is not alphabetical, and records rise within a file.
  EXPECT_EQ(Lines(Check(lesson.directory())),
            "LESSON.MOM: record 0: error: text_windows: record 3 is past the end of LESSON.TXW, "
            "which has 0 records; the player takes whatever record it read last\n"
            "LESSON.MOM: record 1: warning: frame 1 'ORPHAN': no way from the start frame leads "
            "here\n"
            "LESSON.CTR: record 0: error: the file ends inside this record (2 bytes of 10), and "
            "the player stops while loading it\n"
            "LESSON.XKY: record 0: error: goto: frame 12 does not exist (LESSON.MOM has 2 "
            "frames); the player runs the frame before it again\n"
            "LESSON.XKY: record 1: warning: key: no key matches: holds the lower-case letter "
            "'q', and the player upper-cases the learner's letters before it compares them; "
            "write 'Q'\n");
}

TEST(LessonCheck, TheTourHasNoErrorButItsDeliberatelyDamagedFrame) {
  // The messages section shows what the player says about a frame whose counter records lie
  // past the end of the file; that is the one error the tour is built to have.
  const std::vector<Finding> findings = Check(LECTERN_TOUR_DIR);
  // Warnings are allowed in the tour, so only errors are counted.
  std::vector<Finding> errors;
  std::copy_if(findings.begin(), findings.end(), std::back_inserter(errors),
               [](const Finding& f) { return f.severity == Severity::Error; });
  // Has to be an ASSERT: the lines below read errors[0].
  ASSERT_EQ(errors.size(), 1u) << Lines(findings);
  EXPECT_EQ(errors[0].field, "counters");
  EXPECT_NE(errors[0].message.find("record 999 is past the end of TOUR.CTR"), std::string::npos);
}

TEST(LessonCheck, NamesOfAnyBytesGiveCleanLines) {
  // A lesson is untrusted: a frame or picture name may hold any byte, and the lines the check
  // writes for a terminal, as JSON or as a graph must stay single lines of valid UTF-8 without
  // control characters, that is, lines that making them safe to show leaves as they are.
  for (int first = 0; first < 256; first += 8) {
    std::string name;
    // Appended one by one because the first name begins with a zero byte, which would end a C
    // string.
    for (int b = first; b < first + 8; ++b) name += static_cast<char>(b);
    LessonBuilder lesson;
    Sound(lesson);
    store::MomFields frame = Ending(lesson);
    frame.PiwIndex =
        lesson.Add(store::PiwFields{.FirstPicture = lesson.PictureEntries({{.Name = name}})});
    lesson.AddFrame(frame);
    // Nothing leads to this second frame, so its name also appears in a finding, beside the
    // picture name that the library lacks.
    lesson.AddFrame(Ending(lesson, name));
    lesson.Write();
    std::vector<std::string> left_out;
    LessonView view = ViewLesson(source::ReadLessonFolder(lesson.directory(), left_out));
    const std::vector<Finding> findings = CheckLesson(view);
    ASSERT_EQ(findings.size(), 2u) << Lines(findings);  // the missing picture, the lost frame
    for (const Finding& f : findings) {
      for (const std::string& line : {FindingLine(f), FindingJson(f)}) {
        // ShownMessage changes only what is unfit to show, so equal text means there was nothing
        // to change.
        EXPECT_EQ(platform::ShownMessage(line), line);
      }
    }
    // The graph has many lines, so it is split at the newlines and each line is compared without
    // its own.
    std::string dot = graph::FrameGraphDot(view);
    for (size_t at = 0, end = 0; at < dot.size(); at = end + 1) {
      end = dot.find('\n', at);
      const std::string line = dot.substr(at, end - at);
      EXPECT_EQ(platform::ShownMessage(line), line);
    }
  }
}

// The command: its exit status says whether there are errors, and --json gives the same
// findings as objects.
TEST(CheckCommand, ExitStatusAndJsonLines) {
  LessonBuilder lesson;
  Sound(lesson);
  lesson.AddFrame(
      {.Name = "END", .XkyIndex = lesson.ExitKeys({{.Char = kEnter, .TargetFrame = 9}})});
  lesson.Write();
  const testing::ProgramResult damaged = testing::RunLectern(lesson.directory(), "check . --json");
  EXPECT_EQ(damaged.status, 1) << damaged.err;
  // The parser accepts exactly one JSON value and throws on anything after it, so this also proves
  // that there is a single finding.
  const nlohmann::json line = nlohmann::json::parse(damaged.out);
  EXPECT_EQ(line["file"], "LESSON.XKY");
  EXPECT_EQ(line["record"], 0);
  EXPECT_EQ(line["field"], "goto");
  EXPECT_EQ(line["severity"], "error");

  // A lesson without errors gives 0, and one with errors gave 1 above.
  EXPECT_EQ(testing::RunLectern(lesson.directory(), "check " LECTERN_DEMO_DIR).status, 0);
  testing::ScratchFolder empty("check-empty");
  const testing::ProgramResult none = testing::RunLectern(empty.path(), "check .");
  // Status 2 keeps "there was no lesson to check" apart from "the lesson has errors".
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("AUTHOR.MOM: file not found"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace lectern::tools::check
