// Playing a lesson changes nothing in its folder: lessons come on old floppies and CD images,
// often the only copy, and answers typed into fields, damaged records and missing files must all
// stay in memory. The real program plays the tour and a set of damaged lessons headless, from
// another folder (where the tour's screenshots land), and the lesson folder must hold the same
// files with the same bytes and modification times afterwards, and nothing new. Tests may run as
// root, so a read-only folder would prove nothing; the snapshots before and after are compared.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "lesson_builder.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "store/record_layouts.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;
using store::FileKind;

struct Entry {
  bool directory = false;
  std::string bytes;
  fs::file_time_type modified;
  bool operator==(const Entry&) const = default;
};

// Every file and folder under `root` by its relative path.
std::map<std::string, Entry> Snapshot(const fs::path& root) {
  std::map<std::string, Entry> entries;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    Entry entry;
    entry.directory = item.is_directory();
    entry.modified = fs::last_write_time(item.path());
    if (!entry.directory) entry.bytes = FileText(item.path());
    entries[fs::relative(item.path(), root).string()] = std::move(entry);
  }
  return entries;
}

// What differs between two snapshots, one line a path.
std::string Differences(const std::map<std::string, Entry>& before,
                        const std::map<std::string, Entry>& after) {
  std::string out;
  for (const auto& [path, entry] : before) {
    const auto found = after.find(path);
    if (found == after.end()) {
      out += "removed " + path + "\n";
    } else if (found->second.bytes != entry.bytes) {
      out += "changed " + path + "\n";
    } else if (found->second.modified != entry.modified) {
      out += "touched " + path + "\n";
    }
  }
  for (const auto& [path, entry] : after) {
    if (!before.contains(path)) out += "new " + path + "\n";
  }
  return out;
}

constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF10 = 68;
constexpr uint8_t kEsc = 27;

// A text-mode lesson whose first frame asks for three answers kept in a data chain, with exit
// keys on to frame 1 (F1) and out (Esc); `damage` breaks it before it is written.
struct DamagedLesson {
  const char* name;
  std::function<void(LessonBuilder&)> damage;
  // A file of the folder removed once it is written.
  std::string missing = "";
  // Status 2 names the file and the fault.
  std::string fatal_names = "";
};

void BuildAnswersLesson(LessonBuilder& lesson) {
  lesson.Defaults({.StartScreenMode = 6});
  const int16_t data = lesson.DataItems(8, {"one"});
  lesson.AddFrame({
      .Name = "ASK",
      .CtrIndex = lesson.CounterOps({{.Operand = 1, .CounterIndex = 1, .Operator = '+'}}),
      .TxwIndex = lesson.TextWindows({{.FirstText = lesson.Texts({"Three answers:"})}}),
      .InpIndex = lesson.InputFields({{.Column = 5,
                                       .Row = 5,
                                       .FirstItem = 1,
                                       .LastItem = 40,
                                       .FieldMode = 2,
                                       .ItemWidth = 8,
                                       .EndKeyCode = kF10,
                                       .FirstData = data}}),
      .XkyIndex = lesson.ExitKeys({{.Code = kF1, .Char = 0, .TargetFrame = 1},
                                   {.Code = kEsc, .Char = kEsc, .TargetFrame = -1}}),
  });
  lesson.AddFrame({.Name = "NEXT",
                   .ClearScreen = 1,
                   .XkyIndex = lesson.ExitKeys({{.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})});
}

const std::vector<DamagedLesson>& DamagedLessons() {
  static const std::vector<DamagedLesson> lessons = {
      {"whole", [](LessonBuilder&) {}},
      {"frame file cut inside a record",
       [](LessonBuilder& l) {
         const std::vector<uint8_t> half(7, 'X');
         l.AddRaw(FileKind::MOM, half);
       },
       "", "LESSON.MOM"},
      {"frame links past every file",
       [](LessonBuilder& l) {
         l.AddFrame({.Name = "LINKS",
                     .XitIndex = 900,
                     .CtrIndex = 900,
                     .TxwIndex = 900,
                     .PiwIndex = 900,
                     .InpIndex = 900,
                     .XkyIndex = 900});
         l.Defaults({.StartFrame = 2, .StartScreenMode = 6});
       }},
      {"exit key to a frame that is not there",
       [](LessonBuilder& l) {
         l.AddFrame({.Name = "LOST",
                     .XkyIndex = l.ExitKeys(
                         {{.Code = 0, .Char = store::kAnyKeyDefault, .TargetFrame = 500}})});
         l.Defaults({.StartFrame = 2, .StartScreenMode = 6});
       }},
      {"chains that go round",
       [](LessonBuilder& l) {
         const int16_t op = l.NextNumber(FileKind::CTR);
         l.Add(store::CtrFields{.Operand = 1,
                                .CounterIndex = 2,
                                .Operator = '+',
                                .NextOp = static_cast<int16_t>(op + 1)});
         l.Add(store::CtrFields{.Operand = 5, .CounterIndex = 2, .Operator = 'E', .NextOp = op});
         const int16_t exit = l.NextNumber(FileKind::XIT);
         l.Add(store::XitFields{.Low = 50, .High = 60, .NextExit = exit, .TargetFrame = -1});
         const int16_t text = l.NextNumber(FileKind::TXT);
         l.Add(store::TxtFields{.Text = "again", .NextText = text});
         const int16_t window = l.NextNumber(FileKind::TXW);
         l.Add(store::TxwFields{.FirstText = text, .NextWindow = window});
         const int16_t data = l.NextNumber(FileKind::DAT);
         l.Add(store::DatFields{.NextData = data});
         const int16_t field = l.NextNumber(FileKind::INP);
         l.Add(store::InpFields{.Column = 2,
                                .Row = 9,
                                .LastItem = 200,
                                .FieldMode = 2,
                                .ItemWidth = 4,
                                .EndKeyCode = kF10,
                                .FirstData = data,
                                .NextField = field});
         l.LibraryPicture("DOT", std::vector<uint8_t>{7, 0, 0, 0, 0xFF});
         const int16_t picture = l.NextNumber(FileKind::PIC);
         l.Add(store::PicFields{.Name = "DOT", .X = 3, .Y = 3, .NextPicture = picture});
         // An exit key chain that goes round without the key typed: the frame waits for keys.
         const int16_t key = l.NextNumber(FileKind::XKY);
         l.Add(store::XkyFields{.Code = 0x3C, .Char = 0, .NextKey = key, .TargetFrame = -1});
         l.AddFrame({.Name = "ROUND",
                     .ScreenMode = 4,
                     .XitIndex = exit,
                     .CtrIndex = op,
                     .TxwIndex = window,
                     .PiwIndex = l.Add(store::PiwFields{
                         .Right = 100, .Bottom = 50, .Kind = 1, .FirstPicture = picture}),
                     .InpIndex = field,
                     .XkyIndex = key});
         l.Defaults({.StartFrame = 2, .StartScreenMode = 6});
       }},
      {"picture file missing",
       [](LessonBuilder& l) {
         const int16_t pictures = l.PictureEntries({{.Name = "GONE", .X = 10, .Y = 10}});
         l.AddFrame({.Name = "DRAW",
                     .ScreenMode = 4,
                     .PiwIndex = l.Add(store::PiwFields{
                         .Right = 300, .Bottom = 150, .Kind = 1, .FirstPicture = pictures}),
                     .XkyIndex = l.ExitKeys({{.Code = kEsc, .Char = kEsc, .TargetFrame = -1}})});
         l.Defaults({.StartFrame = 2, .StartScreenMode = 6});
       }},
      {"text file missing", [](LessonBuilder&) {}, "LESSON.TXT"},
      // Without its settings the player looks for the built-in program name's files.
      {"settings file missing", [](LessonBuilder&) {}, "DEFAULTS", "AUTHOR.MOM: file not found"},
      {"fonts file of junk",
       [](LessonBuilder& l) { l.File("FONTS", std::vector<uint8_t>(3000, 0xA5)); }, "",
       "FONTS: file ends inside font record"},
  };
  return lessons;
}

// Plays `folder` with `keys` from a folder of its own and checks that `folder` is as it was.
// Returns the run.
ProgramResult PlayAndCompare(const fs::path& folder, const std::string& arguments) {
  const std::map<std::string, Entry> before = Snapshot(folder);
  // A file rewritten within the clock's resolution could keep its time; a pause makes a write
  // show in the modification time as well as in the bytes.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ScratchFolder elsewhere("untouched-run");
  const ProgramResult run =
      RunLectern(elsewhere.path(), "'" + folder.string() + "' --frontend=headless " + arguments);
  EXPECT_EQ(Differences(before, Snapshot(folder)), "") << folder;
  return run;
}

TEST(LessonFolderUntouched, ByTheWholeTour) {
  // A copy, so that the build's own tour is never what a fault would change.
  ScratchFolder copy("untouched-tour");
  const fs::path tour = copy.path() / "tour";
  fs::copy(LECTERN_TOUR_DIR, tour, fs::copy_options::recursive);
  const ProgramResult run = PlayAndCompare(
      tour, "--seed=1 --keys-file='" + std::string(LECTERN_TOUR_SOURCE_DIR) + "/tour.keys'");
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(LessonFolderUntouched, ByDamagedLessonsWithTypedAnswers) {
  // Answers typed into every item, on past the data chain's end (which then grows in memory),
  // and into the fields of the damaged frames.
  const std::string keys =
      "--keys='\"first\" Enter \"second\" Down \"third\" Enter \"x\" F10 \"abc\" F10 F1 Esc' "
      "--idle-limit=500";
  for (const DamagedLesson& c : DamagedLessons()) {
    SCOPED_TRACE(c.name);
    LessonBuilder lesson;
    BuildAnswersLesson(lesson);
    c.damage(lesson);
    lesson.Write();
    if (!c.missing.empty()) fs::remove(lesson.directory() / c.missing);
    const ProgramResult run = PlayAndCompare(lesson.directory(), keys);
    if (c.fatal_names.empty()) {
      EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status << " " << run.err;
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_NE(run.err.find(c.fatal_names), std::string::npos) << run.err;
    }
  }
}

}  // namespace
}  // namespace lectern::testing
