// Whole runs of small lessons through the test host: start-up, the main loop, the key loop and
// the ways a run ends.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "golden.h"
#include "lesson_builder.h"
#include "pictures/img_file.h"
#include "platform/machine.h"
#include "platform/render.h"
#include "store/frame_record.h"
#include "test_host.h"

namespace lectern::testing {
namespace {

store::DefaultsFields TextModeDefaults() {
  store::DefaultsFields defaults;
  defaults.StartScreenMode = 6;
  return defaults;
}

store::XkyFields Key(uint8_t code, uint8_t character, int16_t target) {
  store::XkyFields key;
  key.Code = code;
  key.Char = character;
  key.TargetFrame = target;
  return key;
}

store::MomFields Frame(std::string name, int16_t exit_keys = -1) {
  store::MomFields frame;
  frame.Name = std::move(name);
  frame.XkyIndex = exit_keys;
  return frame;
}

// A whole run of a lesson with its trace, and what the tests look at after it.
struct TracedRun {
  int status = 0;
  std::optional<std::string> fatal;
  std::string trace;
  std::vector<int16_t> frames;  // of the passes, in order
  int16_t current_frame = 0;
  uint64_t passes = 0;
};

// Runs the lesson on the key script; `before` may set up the emulated PC first (keys typed ahead).
TracedRun RunTraced(const LessonBuilder& lesson, std::string_view keys,
                    const std::function<void(platform::Machine&)>& before = nullptr) {
  std::ostringstream trace;
  shell::RunOptions options;
  options.trace = &trace;
  TestHost run(lesson.directory(), keys, options);
  if (before) before(run.pc());
  TracedRun result;
  result.status = run.Run();
  result.fatal = run.fatal();
  result.trace = trace.str();
  const std::string field = "\"frame\": ";
  for (size_t at = result.trace.find(field); at != std::string::npos;
       at = result.trace.find(field, at + 1)) {
    result.frames.push_back(
        static_cast<int16_t>(std::stoi(result.trace.substr(at + field.size()))));
  }
  result.current_frame = run.player().CurrentFrame;
  result.passes = run.player().passes;
  return result;
}

// Three frames walked with Enter, F1 and Esc; the last leads to -1.
void AddThreeFrameWalk(LessonBuilder& lesson) {
  lesson.AddFrame(Frame("ONE", lesson.ExitKeys({Key(0, 13, 1)})));
  lesson.AddFrame(Frame("TWO", lesson.ExitKeys({Key(0x3B, 0, 2)})));
  lesson.AddFrame(Frame("THREE", lesson.ExitKeys({Key(27, 27, -1)})));
}

TEST(MainLoop, WalksFramesByTheirExitKeysUntilMinusOne) {
  LessonBuilder lesson;
  lesson.Defaults(TextModeDefaults());
  AddThreeFrameWalk(lesson);
  lesson.Write();

  const TracedRun run = RunTraced(lesson, "Enter F1 Esc");
  EXPECT_EQ(run.status, 0) << run.fatal.value_or("");
  EXPECT_EQ(run.frames, (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(run.current_frame, -1);
  EXPECT_EQ(run.passes, 3u);
}

TEST(MainLoop, KeysThatMatchNothingAreReadAndDropped) {
  LessonBuilder lesson;
  lesson.Defaults(TextModeDefaults());
  AddThreeFrameWalk(lesson);
  lesson.Write();
  TestHost run(lesson.directory(), R"("xyz" Enter F2 F1 Esc)");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.player().passes, 3u);
}

TEST(MainLoop, WithoutSettingsFileCtrlSEndsTheBuiltInLessonFromAnyFrame) {
  LessonBuilder lesson("AUTHOR");
  lesson.WithoutDefaults();
  lesson.AddFrame(Frame("WAITS", lesson.ExitKeys({Key(0x3B, 0, 0)})));
  lesson.Write();
  TestHost run(lesson.directory(), "Ctrl+S");
  EXPECT_EQ(run.Run(), 0);
  // The built-in settings start in graphics mode 0.
  EXPECT_TRUE(run.pc().graphics.initialised());
  EXPECT_EQ(run.pc().graphics.GetGraphMode(), 0);
}

TEST(MainLoop, AFrameWithoutExitKeysRunsAgainUntilAGlobalKey) {
  LessonBuilder lesson;
  lesson.Defaults(TextModeDefaults());
  lesson.AddFrame(Frame("LOOP"));
  lesson.Write();
  TestHost run(lesson.directory(), "wait:100 Ctrl+S");
  EXPECT_EQ(run.Run(), 0);
  // Every pass polls the keyboard once; polls in a row are busy waits of 1 ms each, so about a
  // hundred passes go by before the key arrives.
  EXPECT_GT(run.player().passes, 90u);
  EXPECT_LT(run.player().passes, 110u);
}

TEST(MainLoop, EndsOfARunFromOutsideTheLesson) {
  LessonBuilder lesson;
  lesson.Defaults(TextModeDefaults());
  AddThreeFrameWalk(lesson);
  lesson.AddFrame(Frame("SPIN"));
  lesson.Write();

  TestHost used_up(lesson.directory(), "Enter");
  EXPECT_EQ(used_up.Run(), 3);
  EXPECT_EQ(used_up.player().CurrentFrame, 1);

  shell::RunOptions two_passes;
  two_passes.max_passes = 2;
  TestHost limited(lesson.directory(), "Enter F1 Esc", two_passes);
  EXPECT_EQ(limited.Run(), 4);
  EXPECT_EQ(limited.player().passes, 2u);

  // A pass limit reached by the pass that ends the lesson is an ordinary end.
  shell::RunOptions three_passes;
  three_passes.max_passes = 3;
  TestHost just_enough(lesson.directory(), "Enter F1 Esc", three_passes);
  EXPECT_EQ(just_enough.Run(), 0);

  // A frame that never waits ends by the idle limit once the script is used up.
  store::DefaultsFields spin = TextModeDefaults();
  spin.StartFrame = 3;
  lesson.Defaults(spin);
  lesson.Write();
  TestHost idle(lesson.directory());
  idle.SetIdleLimit(500);
  EXPECT_EQ(idle.Run(), 3);
  EXPECT_GE(idle.pc().clock_ms, 500u);
  EXPECT_LT(idle.pc().clock_ms, 510u);
}

TEST(MainLoop, AStartFrameOfMinusOneRunsOnePassOnTheLastNameRecordRead) {
  LessonBuilder lesson;
  store::DefaultsFields defaults = TextModeDefaults();
  defaults.StartFrame = -1;
  lesson.Defaults(defaults);
  lesson.AddFrame(Frame("FIRST"));
  lesson.AddFrame(Frame("LAST"));
  lesson.Write();
  const TracedRun run = RunTraced(lesson, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.passes, 1u);
  EXPECT_NE(run.trace.find("\"name\": \"LAST\""), std::string::npos) << run.trace;
}

TEST(MainLoop, FatalLessonErrorsNameTheFile) {
  {
    LessonBuilder lesson;
    lesson.Defaults(TextModeDefaults());
    lesson.Write();
    std::filesystem::remove(lesson.FilePath(store::FileKind::MOM));
    TestHost run(lesson.directory());
    EXPECT_EQ(run.Run(), 2);
    ASSERT_TRUE(run.fatal().has_value());
    EXPECT_NE(run.fatal()->find("LESSON.MOM"), std::string::npos) << *run.fatal();
  }
  {
    LessonBuilder lesson;
    lesson.Defaults(TextModeDefaults());
    lesson.AddFrame(Frame("A"));
    const std::vector<uint8_t> half(7, 0);
    lesson.AddRaw(store::FileKind::XKY, half);
    lesson.Write();
    TestHost run(lesson.directory());
    EXPECT_EQ(run.Run(), 2);
    ASSERT_TRUE(run.fatal().has_value());
    EXPECT_NE(run.fatal()->find("LESSON.XKY"), std::string::npos) << *run.fatal();
  }
  {
    LessonBuilder lesson;
    store::DefaultsFields defaults;
    defaults.StartScreenMode = 5;  // the settings allow it; the adapter has no such mode
    lesson.Defaults(defaults);
    lesson.AddFrame(Frame("A"));
    lesson.Write();
    TestHost run(lesson.directory());
    EXPECT_EQ(run.Run(), 2);
    ASSERT_TRUE(run.fatal().has_value());
    EXPECT_NE(run.fatal()->find("graphics mode 5"), std::string::npos) << *run.fatal();
  }
}

TEST(FrameCycle, FlushKeysDropsTypedAheadKeysButTheLastReachesTheGlobalKeys) {
  LessonBuilder lesson;
  store::DefaultsFields defaults = TextModeDefaults();
  defaults.FlushKeys = 1;
  defaults.GlobalKeys[0].Char = 'Q';
  defaults.GlobalKeys[0].TargetFrame = -1;
  lesson.Defaults(defaults);
  lesson.AddFrame(Frame("TYPED"));
  lesson.Write();
  // Three keys typed while the player was busy in one wait: the flush reads them all; the last
  // one, q, is what the global keys see.
  TestHost run(lesson.directory());
  PushKey(run.pc().keyboard, platform::Key{'a', 0});
  PushKey(run.pc().keyboard, platform::Key{'b', 0});
  PushKey(run.pc().keyboard, platform::Key{'q', 0});
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.player().passes, 1u);

  // Without flushing the first key, a, is read and matches nothing; the frame runs again.
  defaults.FlushKeys = 0;
  lesson.Defaults(defaults);
  lesson.Write();
  TestHost unflushed(lesson.directory());
  PushKey(unflushed.pc().keyboard, platform::Key{'a', 0});
  PushKey(unflushed.pc().keyboard, platform::Key{'b', 0});
  PushKey(unflushed.pc().keyboard, platform::Key{'q', 0});
  EXPECT_EQ(unflushed.Run(), 0);
  EXPECT_EQ(unflushed.player().passes, 3u);
}

TEST(FrameCycle, ShowsTheFrameNameWhereTheSettingsSay) {
  struct Case {
    uint8_t column;
    uint8_t row;
    int line;  // text dump line, from 0
    std::string expected_line;
  };
  const Case cases[] = {
      {5, 3, 2, "    NAMED"},
      // Past column 68 the name is right-aligned to the last column ...
      {80, 1, 0, std::string(75, ' ') + "NAMED"},
      // ... except on the bottom row, where it ends one column early.
      {80, 25, 24, std::string(74, ' ') + "NAMED"},
  };
  for (const Case& c : cases) {
    LessonBuilder lesson;
    store::DefaultsFields defaults = TextModeDefaults();
    defaults.ShowFrameNameFlag = 1;
    defaults.FrameNameColumn = c.column;
    defaults.FrameNameRow = c.row;
    lesson.Defaults(defaults);
    lesson.AddFrame(Frame("NAMED", lesson.ExitKeys({Key(0, 13, -1)})));
    lesson.Write();
    // The run stops in the middle of the frame, at its blocking read, with the name shown.
    TestHost waiting(lesson.directory());
    EXPECT_EQ(waiting.Run(), 3);
    const std::string dump = waiting.TextDump();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(dump.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[static_cast<size_t>(c.line)], c.expected_line) << int{c.column};
  }
}

TEST(FrameCycle, AnExitByCounterValueOverridesTheExitKey) {
  LessonBuilder lesson;
  lesson.Defaults(TextModeDefaults());
  // Two exit tests on counter 0 (zero): the first takes two exit records, the second the next
  // one, where the range 0..0 matches.
  store::CtrFields first_test;
  first_test.Operator = 'E';
  first_test.Operand = 2;
  store::CtrFields second_test = first_test;
  second_test.Operand = 1;
  const int16_t tests = lesson.CounterOps({first_test, second_test});
  store::XitFields miss;
  miss.Low = 5;
  miss.High = 6;
  miss.TargetFrame = 1;
  store::XitFields hit;
  hit.Low = 0;
  hit.High = 0;
  hit.TargetFrame = 2;
  const int16_t exits = lesson.Exits({miss, miss, hit});
  store::MomFields start = Frame("START", lesson.ExitKeys({Key(0, 13, 1)}));
  start.CtrIndex = tests;
  start.XitIndex = exits;
  lesson.AddFrame(start);
  lesson.AddFrame(Frame("BYKEY", lesson.ExitKeys({Key(27, 27, -1)})));
  lesson.AddFrame(Frame("BYEXIT", lesson.ExitKeys({Key(27, 27, -1)})));
  lesson.Write();

  const TracedRun run = RunTraced(lesson, "Enter Esc");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.frames, (std::vector<int16_t>{0, 2}));
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(FrameCycle, ANoKeyDefaultFirstMakesTheFramePassWithoutWaiting) {
  LessonBuilder lesson;
  lesson.Defaults(TextModeDefaults());
  lesson.AddFrame(Frame("PASSES", lesson.ExitKeys({Key(0, 128, 1), Key(27, 27, 2)})));
  lesson.AddFrame(Frame("WAITS", lesson.ExitKeys({Key(27, 27, -1)})));
  lesson.AddFrame(Frame("NEVER", lesson.ExitKeys({Key(27, 27, -1)})));
  lesson.Write();
  // The first frame does not wait, so the script's Esc is still to come when the second waits.
  const TracedRun run = RunTraced(lesson, "Esc");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.frames, (std::vector<int16_t>{0, 1}));

  // A key already waiting is still read by the frame that does not wait, and can match there.
  const TracedRun typed_ahead = RunTraced(lesson, "", [](platform::Machine& pc) {
    PushKey(pc.keyboard, platform::Key{27, 1});
    PushKey(pc.keyboard, platform::Key{27, 1});
  });
  EXPECT_EQ(typed_ahead.status, 0);
  EXPECT_EQ(typed_ahead.frames, (std::vector<int16_t>{0, 2}));
}

TEST(StartUp, AShortSettingsFileIsReportedWhileTheBuiltInSettingsApply) {
  LessonBuilder lesson("AUTHOR");
  lesson.WithoutDefaults();
  lesson.File("DEFAULTS", std::vector<uint8_t>(20, 1));
  lesson.AddFrame(Frame("FIRST", lesson.ExitKeys({Key(0, 13, -1)})));
  lesson.Write();
  const auto dump = lesson.directory() / "blinking.txt";
  // The message blinks until a key comes; that key is left for the first frame, where it ends
  // the lesson.
  TestHost run(lesson.directory(), "dump:" + dump.string() + " Enter");
  EXPECT_EQ(run.Run(), 0) << run.fatal().value_or("");
  EXPECT_EQ(run.player().passes, 1u);
  EXPECT_EQ(run.pc().graphics.GetGraphMode(), 0);  // built-in start mode
  const std::string text = ReadText(dump);
  const std::string box_line = "│ DEFAULTS filesize does not match recordsize │";
  EXPECT_NE(text.find("┌───"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.find('\n') + 1, box_line.size()), box_line) << text;
}

TEST(FrameCycle, ACounterChainPastTheEndOfItsFileIsReported) {
  LessonBuilder lesson;
  lesson.Defaults(TextModeDefaults());
  store::MomFields frame = Frame("BROKEN", lesson.ExitKeys({Key(0, 13, -1)}));
  frame.CtrIndex = 3;  // the lesson has no CTR records
  lesson.AddFrame(frame);
  lesson.Write();
  const auto dump = lesson.directory() / "message.txt";
  TestHost run(lesson.directory(), "Enter dump:" + dump.string() + " Esc");
  EXPECT_EQ(run.Run(), 0) << run.fatal().value_or("");
  const std::string text = ReadText(dump);
  EXPECT_NE(text.find("│ CTR record beyond end of file │"), std::string::npos) << text;
  // The box is gone again once the key came.
  EXPECT_EQ(run.TextDump().find("CTR record"), std::string::npos);
}

TEST(FrameCycle, OperationKCountsTheExitKeysAsTheKeyLoopLeftThem) {
  struct Case {
    const char* what;
    std::vector<store::XkyFields> keys;  // all lead to frame 1
    const char* script;
    double ordinal;
  };
  const std::vector<Case> cases = {
      {"the second record", {Key(0, 'A', 1), Key(0, 'B', 1), Key(0, 'C', 1)}, "\"b\"", 2},
      {"the any-key default", {Key(0, 'A', 1), Key(0, 129, 1), Key(0, 'C', 1)}, "\"z\"", 3},
      {"a global key", {Key(0, 'A', 1), Key(0, 'B', 1)}, "Ctrl+S", 2},
      {"no exit keys", {}, "", 0},
  };
  for (const Case& c : cases) {
    LessonBuilder lesson;
    lesson.Defaults(TextModeDefaults());
    store::MomFields frame = Frame("ASKS", lesson.ExitKeys(c.keys));
    // Counter 1 is set first, so that K visibly stores 0 too; a test on the untouched counter 0
    // leads to frame 1 in the frame without exit keys.
    store::CtrFields set_first{.Operand = 5, .CounterIndex = 1, .Operator = '='};
    store::CtrFields ordinal{.CounterIndex = 1, .Operator = 'K'};
    store::CtrFields test{.Operand = 1, .CounterIndex = 0, .Operator = 'E'};
    frame.CtrIndex = lesson.CounterOps({set_first, ordinal, test});
    store::XitFields exit;
    exit.TargetFrame = 1;
    frame.XitIndex = lesson.Exits({exit});
    lesson.AddFrame(frame);
    lesson.AddFrame(Frame("NEXT", lesson.ExitKeys({Key(27, 27, -1)})));
    lesson.Write();
    TestHost run(lesson.directory(), c.script);
    run.Run();
    EXPECT_EQ(platform::Real48ToDouble(run.player().counters.values[1]), c.ordinal) << c.what;
  }
}

TEST(FrameCycle, TheStateShowsTheStoredCounterValuesInTheirShortestForm) {
  LessonBuilder lesson;
  lesson.Defaults(TextModeDefaults());
  store::MomFields frame = Frame("SETS", lesson.ExitKeys({Key(27, 27, -1)}));
  frame.CtrIndex = lesson.CounterOps({{.Operand = 0.1, .CounterIndex = 2, .Operator = '='},
                                      {.Operand = -2.5, .CounterIndex = 7, .Operator = '='},
                                      {.Operand = 3, .CounterIndex = 255, .Operator = '='}});
  lesson.AddFrame(frame);
  lesson.Write();
  TestHost run(lesson.directory(), "Esc");
  EXPECT_EQ(run.Run(), 0);
  // 0.1 as six bytes hold it: not the double nearest 0.1, and read back it is those six bytes.
  EXPECT_NE(run.State().find(R"("counters": {"2": 0.10000000000002274, "7": -2.5, "255": 3})"),
            std::string::npos)
      << run.State();
}

// A picture bitmap of the given size whose pixel (x, y) is pixel(x, y), 1 bit per pixel in
// mode 4 and 2 bits in the four-colour modes.
std::vector<uint8_t> DrawnPicture(int mode, int width, int height,
                                  const std::function<int(int, int)>& pixel) {
  const int bpp = mode == 4 ? 1 : 2;
  const int ppb = 8 / bpp;
  const size_t row_bytes = pictures::BitmapRowBytes(static_cast<uint16_t>(width), bpp);
  std::vector<uint8_t> rows(row_bytes * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int value = pixel(x, y) & ((1 << bpp) - 1);
      rows[static_cast<size_t>(y) * row_bytes + static_cast<size_t>(x / ppb)] |=
          static_cast<uint8_t>(value << (8 - bpp * (x % ppb + 1)));
    }
  }
  return pictures::PictureBitmap(static_cast<uint16_t>(width), static_cast<uint16_t>(height), rows);
}

// A title card for the whole four-colour screen: a framed page with a band across it and a sun
// over a row of hills.
std::vector<uint8_t> TitleCard() {
  return DrawnPicture(1, 320, 200, [](int x, int y) {
    if (x < 4 || x > 315 || y < 4 || y > 195) return 3;
    if (x < 8 || x > 311 || y < 8 || y > 191) return 0;
    if (std::hypot(x - 250, y - 52) < 24) return 2;
    if (y > 150 + 12 * std::sin(x / 20.0)) return 1;
    if (y >= 84 && y < 116) return (x / 8 + y / 8) % 2 == 0 ? 1 : 3;
    return 0;
  });
}

// A credits plate for the top left corner: a frame around lines like rows of small print.
std::vector<uint8_t> CreditsPlate(int mode, int width, int height) {
  const int ink = mode == 4 ? 1 : 2;
  return DrawnPicture(mode, width, height, [=](int x, int y) {
    if (x < 2 || x >= width - 2 || y < 2 || y >= height - 2) return ink;
    if (y % 8 == 5 && x > 8 && x < width - 8 - (y * 7) % 40) return mode == 4 ? 1 : 3;
    return 0;
  });
}

// A lesson whose one frame keeps the screen as start-up left it and waits for a key that never
// comes, so that a run ends on that screen.
void AddKeepingFrame(LessonBuilder& lesson, uint8_t start_mode) {
  lesson.Defaults({.StartScreenMode = start_mode});
  lesson.AddFrame(Frame("KEEPS", lesson.ExitKeys({Key(27, 27, -1)})));
}

TEST(StartUp, ShowsTheTitleAndTheCreditsOverIt) {
  LessonBuilder lesson;
  AddKeepingFrame(lesson, 1);
  lesson.ImageFile("TITLE", TitleCard());
  lesson.ImageFile("CREDITS", CreditsPlate(1, 150, 60));
  lesson.Write();
  TestHost run(lesson.directory());
  EXPECT_EQ(run.Run(), 3) << run.fatal().value_or("");
  EXPECT_TRUE(MatchesGolden(platform::RenderScreen(run.pc()), "startup_title_and_credits"));
}

TEST(StartUp, WithoutATitleTheBusyLineStaysUnderTheCredits) {
  LessonBuilder lesson;
  AddKeepingFrame(lesson, 4);
  lesson.ImageFile("CREDITS", CreditsPlate(4, 300, 40));
  lesson.Write();
  TestHost run(lesson.directory());
  EXPECT_EQ(run.Run(), 3) << run.fatal().value_or("");
  const std::string dump = run.TextDump();
  EXPECT_NE(dump.find("\n...\n"), std::string::npos) << dump;
  EXPECT_TRUE(MatchesGolden(platform::RenderScreen(run.pc()), "startup_credits_without_title"));
}

TEST(StartUp, WithoutCreditsTheBottomRowIsClearedOnceTheLessonIsLoaded) {
  const std::vector<uint8_t> title = TitleCard();
  struct Case {
    const char* what;
    bool with_title;
  };
  for (const Case c : {Case{"a title", true}, Case{"no picture", false}}) {
    SCOPED_TRACE(c.what);
    LessonBuilder lesson;
    AddKeepingFrame(lesson, 1);
    if (c.with_title) lesson.ImageFile("TITLE", title);
    lesson.Write();
    TestHost run(lesson.directory());
    EXPECT_EQ(run.Run(), 3) << run.fatal().value_or("");
    // The title stays as drawn but for the last text row, which is cleared up to its last cell,
    // the busy line included.
    std::vector<uint8_t> expected(platform::kFrameBufferBytes, 0);
    if (c.with_title) std::copy(title.begin() + 4, title.end(), expected.begin());
    for (size_t row = 192; row < 200; ++row) {
      std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(row * 80), 78, 0);
    }
    const auto frame = run.pc().graphics.frame();
    for (size_t i = 0; i < frame.size(); ++i) ASSERT_EQ(frame[i], expected[i]) << "byte " << i;
  }
}

TEST(StartUp, InTextModeThePicturesAreReadButNotDrawn) {
  LessonBuilder lesson;
  AddKeepingFrame(lesson, 6);
  lesson.ImageFile("TITLE", TitleCard());
  lesson.ImageFile("CREDITS", CreditsPlate(1, 150, 60));
  lesson.Write();
  TestHost run(lesson.directory());
  EXPECT_EQ(run.Run(), 3) << run.fatal().value_or("");
  EXPECT_FALSE(run.pc().graphics.initialised());
  // Nothing was drawn, so the busy line came and went as without pictures.
  EXPECT_EQ(run.TextDump(), std::string(25, '\n'));
  // The credits were the last picture read.
  const std::vector<uint8_t> credits = CreditsPlate(1, 150, 60);
  EXPECT_TRUE(std::equal(credits.begin(), credits.end(), run.player().pictures.ImgBuf.begin()));
}

TEST(StartUp, ReadsTheLibraryAfterTheTitleAndBeforeTheCredits) {
  LessonBuilder lesson;
  AddKeepingFrame(lesson, 1);
  lesson.ImageFile("TITLE", TitleCard());
  lesson.ImageFile("CREDITS", CreditsPlate(1, 150, 60));
  lesson.LibraryEntry({.Name = "SUN", .Packed = {0xFF, 0x01}});
  lesson.LibraryEntry({.Name = "HILL", .Packed = std::vector<uint8_t>(100, 0)});
  lesson.Write();
  {
    TestHost run(lesson.directory());
    const size_t free_before = run.pc().free_memory_bytes;
    EXPECT_EQ(run.Run(), 3) << run.fatal().value_or("");
    const auto& library = run.player().pictures.library;
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[0].Name, "SUN");
    EXPECT_EQ(library[1].Name, "HILL");
    // The background screen and the two entries (their packed bytes, names and lengths) stay
    // taken for the run.
    EXPECT_EQ(run.pc().free_memory_bytes, free_before - 16006 - (13 + 111));
  }

  // A library cut inside its second entry stops the run with the title on the screen and before
  // the credits are drawn.
  std::vector<uint8_t> cut = {3, 'S', 'U', 'N', 0, 0, 0, 0, 0, 2, 0, 0xFF, 0x01, 4, 'H', 'I'};
  lesson.File("LESSON.ILB", cut);
  lesson.Write();
  TestHost run(lesson.directory());
  EXPECT_EQ(run.Run(), 2);
  ASSERT_TRUE(run.fatal().has_value());
  EXPECT_EQ(*run.fatal(),
            (lesson.directory() / "LESSON.ILB").string() + ": file ends inside picture entry 2");
  const std::vector<uint8_t> title = TitleCard();
  const auto frame = run.pc().graphics.frame();
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), title.begin() + 4));
  EXPECT_EQ(run.player().passes, 0u);
}

TEST(StartUp, TooLittleMemoryForTheBackgroundIsReportedAndStopsWithStatusTwo) {
  LessonBuilder lesson;
  AddKeepingFrame(lesson, 6);
  lesson.Write();
  const auto dump = lesson.directory() / "short.txt";
  TestHost run(lesson.directory(), "dump:" + dump.string() + " Enter");
  run.pc().free_memory_bytes = 16005;
  EXPECT_EQ(run.Run(), 2);
  ASSERT_TRUE(run.fatal().has_value());
  EXPECT_EQ(*run.fatal(),
            lesson.directory().string() +
                ": memory exhausted: the background screen needs 16006 bytes, 16005 are free");
  EXPECT_EQ(run.player().passes, 0u);
  const std::string text = ReadText(dump);
  const std::string box_line = "│ 1 bytes memory short in InitImg │";
  EXPECT_EQ(text.substr(text.find('\n') + 1, box_line.size()), box_line) << text;
}

}  // namespace
}  // namespace lectern::testing
