// Input fields played end to end through the headless front-end: what the fields show, how the
// learner moves between items, the end key, keys typed ahead, and answers kept for later frames.
#include "logic/input_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/scripted_screen.h"
#include "lesson_builder.h"
#include "platform/keyboard.h"
#include "store/record_layouts.h"
#include "test_host.h"

namespace lectern::testing {
namespace {

using store::InpFields;

constexpr uint8_t kF10 = 68;

// What the fields of these tests share, so that each says only what matters to it: a column ten
// items high from column 1, row 1, items 1 to 1 of 10 characters, that takes typed answers (field
// mode 1, editing mode 8) into its data. Every field has an end key (F10): without one, the key
// state that no key read leaves (code and character 0) is the end key already, and such a field
// shows its first item only.
struct FieldShape {
  uint8_t column = 1, row = 1;
  int16_t first_item = 1, last_item = 1;
  uint8_t mode = 1;
  uint8_t item_width = 10;
  int16_t data = -1;
};

InpFields Field(const FieldShape& shape) {
  return {.Column = shape.column,
          .Row = shape.row,
          .ColumnHeight = 10,
          .FirstItem = shape.first_item,
          .LastItem = shape.last_item,
          .FieldMode = shape.mode,
          .ItemWidth = shape.item_width,
          .EditMode = static_cast<uint8_t>(shape.mode == 0 ? 0 : 8),
          .EndKeyCode = kF10,
          .FirstData = shape.data};
}

// The same field showing its answers only, as a later frame does.
InpFields ShownOnly(InpFields field) {
  field.FieldMode = 0;
  field.EditMode = 0;
  return field;
}

// A text-mode lesson: frame 0 holds the fields and leads on with F1; frame 1 shows whatever
// fields it is given and waits for a key that never comes.
class FieldLesson {
 public:
  FieldLesson() { lesson.Defaults({.StartScreenMode = 6}); }

  void Frames(std::vector<InpFields> fields, std::vector<InpFields> later = {}) {
    lesson.AddFrame({.Name = "ASK",
                     .InpIndex = lesson.InputFields(std::move(fields)),
                     .XkyIndex = lesson.ExitKeys({{.Code = 0x3B, .Char = 0, .TargetFrame = 1}})});
    lesson.AddFrame({.Name = "LATER",
                     .ClearScreen = 1,
                     .InpIndex = lesson.InputFields(std::move(later)),
                     .XkyIndex = lesson.ExitKeys({{.Code = 27, .Char = 27, .TargetFrame = -1}})});
  }

  std::vector<std::string> Play(const std::string& keys) {
    lesson.Write();
    run = std::make_unique<TestHost>(lesson.directory(), keys);
    EXPECT_EQ(run->Run(), 3) << run->fatal().value_or("");
    return DumpLines(run->TextDump());
  }

  LessonBuilder lesson;
  std::unique_ptr<TestHost> run;
};

TEST(StepItem, MovesByTheKeyThatEndedTheItem) {
  struct Case {
    uint8_t code;
    int item, next;
  };
  // Items 3 to 12 in columns of 5: 3..7 and 8..12.
  for (const Case c :
       {Case{72, 5, 4}, Case{72, 3, 3}, Case{80, 5, 6}, Case{80, 12, 13}, Case{75, 9, 4},
        Case{75, 6, 6}, Case{77, 4, 9}, Case{77, 9, 9}, Case{0, 5, 6}, Case{27, 12, 13}}) {
    EXPECT_EQ(logic::StepItem(c.item, c.code, 3, 12, 5), c.next) << int{c.code} << " " << c.item;
  }
  EXPECT_EQ(logic::StepItem(5, 77, 1, 9, 0), 6);  // a column of no items counts as one
}

TEST(InputFields, ShowItemsDownColumnsWithTheirNumbers) {
  FieldLesson t;
  InpFields field = Field({.column = 30,
                           .row = 2,
                           .first_item = 3,
                           .last_item = 12,
                           .mode = 0,
                           .item_width = 4,
                           .data = t.lesson.DataItems(
                               4, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})});
  field.ColumnStep = 10;
  field.ColumnHeight = 5;
  field.RowGap = 1;
  field.ShowNumbers = 1;
  t.Frames({field});
  const std::vector<std::string> screen = t.Play("");
  // Item 3 first, in column 30: its number ends at column 32 (the widest, 12, takes two), its
  // text starts at column 34; rows 2, 4, 6, 8, 10; item 8 starts the next column on row 2.
  EXPECT_EQ(screen[1], std::string(30, ' ') + " 3 c      " + " 8 h");
  EXPECT_EQ(screen[3], std::string(30, ' ') + " 4 d      " + " 9 i");
  EXPECT_EQ(screen[9], std::string(30, ' ') + " 7 g      " + "12 l");
  EXPECT_EQ(screen[2], "");
}

TEST(InputFields, EnteredAnswersAreStoredAndSeenAgainLater) {
  FieldLesson t;
  const int16_t data = t.lesson.DataItems(10, {"old one", "old two"});
  const InpFields field = Field({.column = 5, .row = 3, .last_item = 2, .data = data});
  t.Frames({field}, {ShownOnly(field)});
  const std::vector<std::string> screen = t.Play(R"("first" Enter "second" Enter F1)");
  EXPECT_EQ(screen[2], "    first");
  EXPECT_EQ(screen[3], "    second");
  EXPECT_NE(t.run->State().find("first"), std::string::npos) << t.run->State();
}

TEST(InputFields, EscapeKeepsAnEditedTextButEmptiesAnEnteredOne) {
  for (const uint8_t mode : {uint8_t{1}, uint8_t{2}}) {
    FieldLesson t;
    const int16_t data = t.lesson.DataItems(10, {"kept"});
    const InpFields field = Field({.mode = mode, .data = data});
    t.Frames({field}, {ShownOnly(field)});
    const std::vector<std::string> screen = t.Play(R"("xy" Esc F1)");
    EXPECT_EQ(screen[0], mode == 1 ? "" : "kept") << int{mode};
  }
}

TEST(InputFields, TheEndKeyEndsAFieldAndTheNextWithTheSameKey) {
  FieldLesson t;
  const int16_t first = t.lesson.DataItems(6, {"a1", "a2", "a3"});
  const int16_t second = t.lesson.DataItems(6, {"b1", "b2", "b3"});
  t.Frames({Field({.last_item = 3, .mode = 2, .item_width = 6, .data = first}),
            Field({.column = 20, .last_item = 3, .mode = 2, .item_width = 6, .data = second})});
  // F10 ends the first field at its first item; the second then shows only its first item and
  // takes no input, and the frame waits for its exit key.
  const std::vector<std::string> screen = t.Play("F10");
  EXPECT_EQ(t.run->player().CurrentFrame, 0);
  EXPECT_EQ(screen[0], "a1" + std::string(17, ' ') + "b1");
  EXPECT_EQ(screen[1], "a2");  // the first field's show pass ran whole before it
  EXPECT_EQ(screen[2], "a3");
}

TEST(InputFields, TheAnswersOfAFieldWithoutDataAreKept) {
  FieldLesson t;
  // Both fields are the same record: the answer must be found through the FirstData that the
  // first run of the field gave it.
  const int16_t field = t.lesson.NextNumber(store::FileKind::INP);
  const InpFields asked = Field({.last_item = 3, .item_width = 100});
  t.lesson.Add(asked);
  t.lesson.AddFrame({.Name = "ASK",
                     .InpIndex = field,
                     .XkyIndex = t.lesson.ExitKeys({{.Code = 0x3B, .Char = 0, .TargetFrame = 1}})});
  t.lesson.AddFrame({.Name = "LATER",
                     .ClearScreen = 1,
                     .InpIndex = t.lesson.Add(ShownOnly(asked)),
                     .XkyIndex = t.lesson.ExitKeys({{.Code = 27, .Char = 27, .TargetFrame = 0}})});
  // Three items of 100 characters: two to a record, so the answers need two new records. The
  // later frame's own field names no data either, so it shows nothing; going back to the first
  // frame shows the answers in its field before it asks again.
  const std::vector<std::string> screen = t.Play(R"("one" Enter "two" Enter "three" Enter F1 Esc)");
  EXPECT_EQ(t.run->player().CurrentFrame, 0);
  EXPECT_NE(t.run->State().find("three"), std::string::npos) << t.run->State();
}

TEST(InputFields, UpAndDownMoveBetweenTheItemsBeingEdited) {
  FieldLesson t;
  const int16_t data = t.lesson.DataItems(6, {"one", "two", "three"});
  const InpFields field = Field({.last_item = 3, .mode = 2, .item_width = 6, .data = data});
  t.Frames({field}, {ShownOnly(field)});
  // Down to item 2, where "X" replaces the text (typing over at the start of an item replaces it
  // all); Up back to item 1, Up there stays on item 1, Down twice to item 3, "Z", and Down from
  // the last item ends the field.
  const std::vector<std::string> screen = t.Play(R"(Down "X" Up Up Down Down "Z" Down F1)");
  EXPECT_EQ(screen[0], "one");
  EXPECT_EQ(screen[1], "X");
  EXPECT_EQ(screen[2], "Z");
}

// A key waiting when the frame's fields start is thrown away, unless it is the end key of the
// first field, which then shows its first item only and takes no input.
TEST(InputFields, AKeyTypedAheadIsThrownAwayUnlessItIsTheEndKey) {
  for (const bool end_key : {false, true}) {
    ScriptedScreen bench(R"("ok" Enter)");
    store::RecordStore records;
    const auto add = [&](const auto& fields) {
      const std::vector<uint8_t> record = store::BuildRecord(fields);
      auto& bytes = records.kinds[store::KindIndex(std::decay_t<decltype(fields)>::kKind)].records;
      bytes.insert(bytes.end(), record.begin(), record.end());
    };
    add(Field({.item_width = 6, .data = 0}));
    add(store::DatFields{});
    platform::PushKey(bench.pc.keyboard,
                      end_key ? platform::Key{0, kF10} : platform::Key{'q', 0x10});
    screen::KeyState keys;
    logic::RunInputFields(records, numbers::Counters{}, keys, {bench.stacks, bench.s, bench.pc}, 0);
    const std::string item(
        reinterpret_cast<const char*>(records.Record(store::FileKind::DAT, 0).data()), 2);
    EXPECT_EQ(item, end_key ? "  " : "ok") << end_key;
    EXPECT_EQ(keys.KeyCode, 0);  // the keys of the fields reach no exit key
    EXPECT_EQ(keys.KeyChar, 0);
  }
}

}  // namespace
}  // namespace lectern::testing
