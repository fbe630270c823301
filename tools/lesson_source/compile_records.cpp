// Reading the record tables of a lesson source: one reader per kind, and the chains that join
// them.
#include <algorithm>

#include "platform/near_names.h"
#include "store/coded_fields.h"
#include "store/frame_record.h"
#include "tools/lesson_source/compile_state.h"
#include "tools/lesson_source/key_forms.h"
#include "tools/lesson_source/toml_reader.h"

namespace lectern::tools::source {
namespace {

using store::FileKind;

// The range of a 16-bit word, held in 64 bits so that a number from the source can be checked
// before it is narrowed.
constexpr int64_t kWordMin = -32768;
constexpr int64_t kWordMax = 32767;
using store::CounterOperator;
using store::kOperatorLetters;

// The phrase carries its article because messages put it straight after words such as "expected".
std::string_view RecordWhat(FileKind kind) {
  switch (kind) {
    case FileKind::CTR:
      return "a counter record";
    case FileKind::XIT:
      return "an exit";
    case FileKind::INP:
      return "an input field";
    case FileKind::PIC:
      return "a picture entry";
    case FileKind::PIW:
      return "a picture window";
    case FileKind::TXW:
      return "a text window";
    case FileKind::XKY:
      return "an exit key";
    case FileKind::TXT:
      return "a text record";
    case FileKind::DAT:
      return "a data record";
    default:
      return "a record";
  }
}

// The range is checked on the wide value, so the cast cannot change it; 40000 is reported and does
// not turn into a negative number. The fallback stands in only for a missing key.
int16_t Word(TableReader& r, std::string_view key, int16_t fallback) {
  return static_cast<int16_t>(r.Int(key, kWordMin, kWordMax).value_or(fallback));
}

// As Word, for one unsigned byte: 256 is an error and does not wrap to 0.
uint8_t Byte(TableReader& r, std::string_view key, uint8_t fallback) {
  return static_cast<uint8_t>(r.Int(key, 0, 255).value_or(fallback));
}

// The counter named by the `_counter` form of a key (key_counter = n), which a source may give
// instead of the key itself but not beside it.
std::optional<int> CounterKey(TableReader& r, std::string_view key, int64_t max_counter) {
  const std::string counter_key = std::string(key) + "_counter";
  if (r.Has(key) && r.Has(counter_key)) {
    r.Fail(*r.Take(counter_key),
           counter_key + ": give " + std::string(key) + " or " + counter_key + ", not both");
  }
  // An empty result tells the caller to read the plain key instead. A range error is reported
  // under the name of the `_counter` key.
  const std::optional<int64_t> counter = r.Int(counter_key, 0, max_counter);
  if (!counter) return std::nullopt;
  return static_cast<int>(*counter);
}

// A picture entry's position or count, given as itself or as the counter that holds it.
int16_t PictureValue(TableReader& r, std::string_view key) {
  // A counter is coded into the same 16-bit field a plain number would use, so the record needs no
  // extra flag. With neither key given the value is 0.
  if (const std::optional<int> counter = CounterKey(r, key, 255)) {
    return store::counter_ref::PictureValueOf(*counter);
  }
  return Word(r, key, 0);
}

// Reads a key either by its name or by its two bytes. An empty result means that none of the three
// keys is there, and the caller decides whether that is an error: an exit key needs one, an input
// field does not.
std::optional<KeyBytes> ReadKeyBytes(TableReader& r, std::string_view name_key,
                                     std::string_view code_key, std::string_view char_key,
                                     KeyUse use) {
  if (const toml::node* name = r.Take(name_key)) {
    if (r.Has(code_key) || r.Has(char_key)) {
      r.Fail(*name, std::string(name_key) + ": give a key name or its code and char, not both");
    }
    const auto* text = name->as_string();
    if (text == nullptr) r.Fail(*name, std::string(name_key) + ": expected a key name");
    const std::optional<KeyBytes> bytes = KeyBytesOfName(text->get(), use);
    if (!bytes) {
      r.Fail(*name, std::string(name_key) + ": unknown key name '" + text->get() + "'" +
                        KeyNameHint(text->get(), use));
    }
    return bytes;
  }
  if (!r.Has(code_key) && !r.Has(char_key)) return std::nullopt;
  // One of the two is enough, and the other becomes 0: code = 59 alone gives the bytes 59 and 0.
  return KeyBytes{Byte(r, code_key, 0), Byte(r, char_key, 0)};
}

// Only records what the source says; the frame is not looked up here, so it may stand further down
// in the source.
FrameRef RequiredFrameRef(const Compilation& c, TableReader& r, std::string_view key) {
  const toml::node* node = r.Take(key);
  if (node == nullptr) r.FailHere(std::string(key) + " is missing");
  return ReadFrameRef(c, *node, key);
}

void ReadExitKey(const Compilation& c, TableReader& r, RecordNode& n) {
  store::XkyFields f;
  const std::optional<KeyBytes> key = ReadKeyBytes(r, "key", "code", "char", KeyUse::ExitKey);
  if (!key) r.FailHere("key is missing");
  f.Code = key->code;
  f.Char = key->character;
  // The target stays beside the fields as a reference, and the frame number in f keeps its default
  // for now.
  n.target = RequiredFrameRef(c, r, "goto");
  n.fields = f;
}

// The number of the counter that `key` names. Counters have numbers only; a name given for one
// (a frequent first guess) is answered with that.
uint8_t CounterOf(TableReader& r, std::string_view key) {
  // A number or a missing key falls through to Byte, which reads the key again, checks the range
  // and gives 0 for a missing one.
  if (const toml::node* node = r.Take(key); node != nullptr && node->is_string()) {
    r.Fail(*node, std::string(key) +
                      ": counters are numbered 0 to 255 and have no names; write "
                      "the counter's number");
  }
  return Byte(r, key, 0);
}

// Reads one of three forms, chosen by the key that is present: `test` makes an exit test, `show` a
// display, and anything else needs `counter` and `op`. All three end in the same fields of
// counter, operator and operand, so the operand's meaning depends on the operator. `test` is
// looked for first and wins over `show`.
void ReadCounterRecord(TableReader& r, RecordNode& n) {
  store::CtrFields f;
  if (r.Has("test")) {
    f.CounterIndex = CounterOf(r, "test");
    f.Operator = static_cast<uint8_t>(CounterOperator::ExitTest);
    // The operand is the number of exits the test covers, one when the key is left out.
    f.Operand = static_cast<double>(r.Int("exits", 0, kWordMax).value_or(1));
  } else if (r.Has("show")) {
    f.CounterIndex = CounterOf(r, "show");
    const int64_t column = r.Int("column", 0, 255).value_or(0);
    const int64_t row = r.Int("row", 0, 255).value_or(0);
    // Packs the position into one number with the column in the high byte: column 10 and row 5
    // give 10 * 256 + 5 = 2565. Both are held to 0 to 255, so the row cannot spill into the
    // column.
    f.Operand = static_cast<double>(column * 256 + row);
    f.Operator = static_cast<uint8_t>(CounterOperator::ShowNeededDecimals);
    if (const toml::node* decimals = r.Take("decimals")) {
      const auto* word = decimals->as_string();
      if (word != nullptr && word->get() == "auto") {
        f.Operator = static_cast<uint8_t>(CounterOperator::ShowNeededDecimals);
      } else if (word != nullptr) {
        r.Fail(*decimals, "decimals: expected \"auto\" or a number from 0 to 9");
      } else {
        // The operators for a fixed number of decimals follow one another, so decimals = 2 is
        // ShowNoDecimals + 2. The limit of 9 keeps the sum inside that run.
        f.Operator = static_cast<uint8_t>(static_cast<uint8_t>(CounterOperator::ShowNoDecimals) +
                                          IntOf(r.path(), *decimals, "decimals", 0, 9));
      }
    }
  } else {
    // The keys an operation knows, asked for first, so that a missing one is reported with any
    // key of the table that is none of them ({ counter = 1, add = 1 }: 'add', not only op).
    for (const char* key :
         {"counter", "op", "value", "from", "field", "exits", "column", "row", "decimals"}) {
      r.Has(key);
    }
    if (!r.Has("counter")) r.FailUnknownOr("counter (or test, or show) is missing");
    f.CounterIndex = CounterOf(r, "counter");
    const toml::node* op = r.Take("op");
    if (op == nullptr) r.FailUnknownOr("op is missing");
    bool letter = false;
    if (const auto* text = op->as_string()) {
      std::string word = text->get();
      // Lower case is accepted by shifting the letter to upper case: 'c' is 99, and 99 - 32 is 67,
      // 'C'. This comes before the search because kOperatorLetters is compared with the upper-case
      // form.
      if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z')
        word[0] = static_cast<char>(word[0] - 32);
      if (word.size() != 1 || kOperatorLetters.find(word[0]) == std::string_view::npos) {
        // E, D and the digits are taken too but not offered: they make exit tests and displays,
        // which a source writes as `test` and `show`; decompiled sources need them where those
        // forms cannot hold the operand.
        r.Fail(*op, "op: '" + text->get() +
                        "' is not an operation; one of = + - * / S C T P A N F O R K I X Y (the "
                        "Operations table of docs/lesson-source.md), or the operator byte as a "
                        "number");
      }
      f.Operator = static_cast<uint8_t>(word[0]);
      letter = true;
    } else {
      // A numeric op is taken as the whole operator byte, whatever its bits. `letter` stays false,
      // which rules out `from` and `field` below.
      f.Operator = static_cast<uint8_t>(IntOf(r.path(), *op, "op", 0, 255));
    }
    if (r.Has("value") && r.Has("from"))
      r.Fail(*r.Take("from"), "from: give value or from, not both");
    // Only the letter form counts, so the number of the same byte gets neither `field` nor the
    // hint about ids.
    const bool reads_field =
        letter && f.Operator == static_cast<uint8_t>(CounterOperator::TypedNumber);
    if (const toml::node* field = r.Take("field")) {
      // I reads a field; the field is named as records are shared, by its id.
      if (!reads_field) r.Fail(*field, "field: only op \"I\" reads an input field");
      if (r.Has("value") || r.Has("from")) {
        r.Fail(*field, "field: give field or value (the field's INP record number), not both");
      }
      const auto* id = field->as_string();
      if (id == nullptr || id->get().empty()) {
        r.Fail(*field, "field: expected the id of an input field");
      }
      // The id cannot become a record number yet, so the reference is kept on the node and the
      // operand keeps its default until it is resolved.
      n.operand_field = RecordRef{.kind = RefKind::Use, .use = id->get(), .where = field->source()};
    } else if (const toml::node* from = r.Take("from")) {
      if (!letter) r.Fail(*from, "from: needs op as a letter");
      // The operator byte itself says whether the operand is a value or a counter number. A
      // numeric op already holds that bit as its writer wants it, which is why `from` is taken
      // with a letter only.
      f.Operator |= store::kOperandIsCounter;
      f.Operand = RealOf(r.path(), *from, "from");
    } else if (const toml::node* value = r.Take("value")) {
      // A string here is most likely an id meant for `field`, so it gets a message that spells out
      // the right key; for other operators RealOf deals with it.
      if (const auto* text = value->as_string(); text != nullptr && reads_field) {
        r.Fail(*value,
               "value: expected the field's INP record number; to name the field by its "
               "id, write field = \"" +
                   text->get() + "\"");
      }
      f.Operand = RealOf(r.path(), *value, "value");
    }
  }
  n.fields = f;
}

// A bound given as a counter is coded into the same floating-point field as a plain bound.
double Bound(TableReader& r, std::string_view key) {
  if (const std::optional<int> counter = CounterKey(r, key, 255)) {
    return store::counter_ref::ExitBoundOf(*counter);
  }
  return r.Real(key).value_or(0);
}

void ReadExit(const Compilation& c, TableReader& r, RecordNode& n) {
  store::XitFields f;
  // An exit with neither bound given covers 0 to 0.
  f.Low = Bound(r, "low");
  f.High = Bound(r, "high");
  n.target = RequiredFrameRef(c, r, "goto");
  n.fields = f;
}

void ReadTextWindow(Compilation& c, TableReader& r, RecordNode& n) {
  store::TxwFields f;
  // The record's own default is passed as the fallback, so a key left out leaves the field as
  // TxwFields sets it.
  f.Left = Word(r, "left", f.Left);
  f.Top = Word(r, "top", f.Top);
  f.Right = Word(r, "right", f.Right);
  f.Bottom = Word(r, "bottom", f.Bottom);
  f.WindowKind =
      static_cast<uint8_t>(r.WordOrNumber("kind", store::kWindowKindWords, 255).value_or(0));
  f.Ink = Byte(r, "ink", f.Ink);
  f.Paper = Byte(r, "paper", f.Paper);
  // The byte can be given whole or in its two parts. Font and spacing run from 0 to 7 each and so
  // reach 64 combinations, while font_byte reaches all 256 values.
  if (const toml::node* font_byte = r.Take("font_byte")) {
    if (r.Has("font") || r.Has("spacing")) {
      r.Fail(*font_byte, "font_byte: give font and spacing, or font_byte, not both");
    }
    f.FontByte = static_cast<uint8_t>(IntOf(r.path(), *font_byte, "font_byte", 0, 255));
  } else {
    const auto font = static_cast<uint8_t>(r.Int("font", 0, 7).value_or(0));
    const auto spacing = static_cast<uint8_t>(r.Int("spacing", 0, 7).value_or(0));
    f.FontByte = store::txw_font::Pack(font, spacing);
  }
  // The texts are appended to their own kind's list while this window is still a local node; the
  // window keeps only a reference to the first of them.
  if (const toml::node* text = r.Take("text")) n.child = ReadChain(c, FileKind::TXT, *text, "text");
  // Looks the nodes up again for their positions alone, since the values were read above. When a
  // key is missing, its position is left unset.
  if (const toml::node* right = r.table().get("right")) n.across_where = right->source();
  if (const toml::node* bottom = r.table().get("bottom")) n.down_where = bottom->source();
  n.fields = f;
}

void ReadPictureWindow(Compilation& c, TableReader& r, RecordNode& n) {
  store::PiwFields f;
  // A missing edge is 0 here, where a text window takes its record's defaults.
  f.Left = Word(r, "left", 0);
  f.Top = Word(r, "top", 0);
  f.Right = Word(r, "right", 0);
  f.Bottom = Word(r, "bottom", 0);
  f.Kind = static_cast<uint8_t>(r.WordOrNumber("kind", store::kWindowKindWords, 255).value_or(0));
  if (const toml::node* pictures = r.Take("pictures")) {
    n.child = ReadChain(c, FileKind::PIC, *pictures, "pictures");
  }
  n.fields = f;
}

// Position and repeat count may each come from a counter; the steps, the delay and the spare link
// are plain numbers only. A missing name is accepted and stays empty.
void ReadPictureEntry(TableReader& r, RecordNode& n) {
  store::PicFields f;
  f.Name = r.Text("picture", 8).value_or("");
  f.X = PictureValue(r, "x");
  f.Y = PictureValue(r, "y");
  f.Mode = static_cast<uint8_t>(r.WordOrNumber("mode", store::kPictureModeWords, 255).value_or(0));
  f.RepeatCount = PictureValue(r, "repeat");
  f.StepX = Word(r, "step_x", 0);
  f.StepY = Word(r, "step_y", 0);
  f.Delay = Byte(r, "delay", 0);
  f.SpareLink = Word(r, "spare", -1);
  n.fields = f;
}

// Initial answers, packed as the player stores typed ones: each text, then zero bytes to the end
// of its slot; the slots no answer fills, and the bytes after the last whole slot, are spaces.
RecordRef AnswerRecords(Compilation& c, TableReader& r, const toml::node& answers,
                        uint8_t item_width) {
  const auto* list = answers.as_array();
  if (list == nullptr) r.Fail(answers, "answers: expected a list of strings");
  // Must come before the division below, which would otherwise divide by zero.
  if (item_width == 0) r.Fail(answers, "answers: need an item_width of 1 or more");
  const size_t per_record = store::kDatItemsBytes / item_width;
  std::vector<std::string> texts;
  for (const toml::node& answer : *list) {
    // The length is held to item_width here, so the copy into the slot further down cannot run
    // into the next one.
    texts.push_back(TextOf(r.path(), answer, "answers", item_width));
  }
  // Rounds up: seven answers at three to a record need (7 + 2) / 3 = 3 records.
  const size_t needed = (texts.size() + per_record - 1) / per_record;
  size_t records = needed;
  // The source may ask for more records than the answers fill, which leaves room for answers typed
  // later, but not for fewer.
  if (const toml::node* count = r.Take("data_records")) {
    records = static_cast<size_t>(IntOf(r.path(), *count, "data_records", 0, kWordMax));
    if (records < needed) {
      r.Fail(*count, "data_records: the answers need " + std::to_string(needed) + " records");
    }
  }
  RecordRef head;
  std::vector<RecordNode>& nodes = c.Nodes(FileKind::DAT);
  for (size_t i = 0; i < records; ++i) {
    store::DatFields f;
    for (size_t slot = 0; slot < per_record; ++slot) {
      const size_t index = i * per_record + slot;
      // Past the last answer the rest of the record keeps the default contents of DatFields. Extra
      // records asked for by data_records stop here at their first slot.
      if (index >= texts.size()) break;
      const size_t at = slot * item_width;
      std::fill_n(f.Items.begin() + static_cast<std::ptrdiff_t>(at), item_width, uint8_t{0});
      std::copy(texts[index].begin(), texts[index].end(),
                f.Items.begin() + static_cast<std::ptrdiff_t>(at));
    }
    RecordNode node{.kind = FileKind::DAT, .fields = f, .where = answers.source()};
    nodes.push_back(std::move(node));
    const RecordRef here{.kind = RefKind::Node, .node = nodes.size() - 1};
    if (i == 0) {
      head = here;
    } else {
      // The new node is the last one in the list and its predecessor the one before it, as nothing
      // else appends data records during this loop. An index is used because push_back may move
      // the nodes.
      nodes[nodes.size() - 2].link = here;
    }
  }
  // With no records the reference keeps its default state, as for a field without data.
  return head;
}

// An item number, given as itself or as the counter that holds it.
int16_t ItemNumber(TableReader& r, std::string_view key) {
  // The limit is 32768, one more than the largest positive word, because it is the size of the
  // smallest negative one.
  if (const std::optional<int> counter = CounterKey(r, key, -kWordMin)) {
    return store::counter_ref::ItemOf(*counter);
  }
  // Both item numbers default to 1, so a field that gives neither has exactly one item.
  return Word(r, key, 1);
}

// Without an end key the field's end key is "no code, no character", which is the key state
// before any key is pressed: each pass of the field then stops after its first item, so a field
// that takes input takes none. A field that only shows its items rarely wants one.
void WarnOfEndKey(Compilation& c, const TableReader& r, const store::InpFields& f) {
  const auto mode_value = static_cast<store::FieldMode>(f.FieldMode);
  if (mode_value != store::FieldMode::Enter && mode_value != store::FieldMode::ShowThenEdit) return;
  // Has is asked and not the bytes in f, so an end key written out as two zeros counts as given
  // and brings no warning.
  if (r.Has("end_key") || r.Has("end_code") || r.Has("end_char")) return;
  const toml::node* mode = r.table().get("mode");
  // Only the two modes let through above get here, so the index is inside the table of words even
  // though `mode` accepts any number up to 255.
  const std::string word(store::kFieldModeWords[f.FieldMode]);
  // Points at the mode key, or at the whole table when the mode came from the default.
  c.Warn(
      mode != nullptr ? mode->source() : r.table().source(),
      "mode: an \"" + word +
          "\" field needs end_key: without one, the state before any key is pressed reads as "
          "its end key, and the field " +
          (mode_value == store::FieldMode::Enter ? "ends before it takes any input"
                                                 : "shows its first item only and takes no input") +
          "; give it end_key = \"Enter\", say");
}

// Reads the field's layout and keys first, then its stored items, and last the positions later
// messages may need. The item width has to be known before the answers are read, because they are
// packed by it.
void ReadInputField(Compilation& c, TableReader& r, RecordNode& n) {
  store::InpFields f;
  f.Label = r.Text("label", 8).value_or("");
  f.Column = Byte(r, "column", f.Column);
  f.Row = Byte(r, "row", f.Row);
  f.ColumnStep = Byte(r, "column_step", f.ColumnStep);
  f.ColumnHeight = Byte(r, "column_height", f.ColumnHeight);
  f.RowGap = Byte(r, "row_gap", f.RowGap);
  f.FirstItem = ItemNumber(r, "first_item");
  f.LastItem = ItemNumber(r, "last_item");
  f.ShowNumbers = r.Flag("show_numbers").value_or(0);
  f.FieldMode =
      static_cast<uint8_t>(r.WordOrNumber("mode", store::kFieldModeWords, 255).value_or(0));
  f.ItemWidth = Byte(r, "item_width", f.ItemWidth);
  f.EditMode = Byte(r, "edit_mode", f.EditMode);
  // Without an end key both bytes keep their defaults, and WarnOfEndKey looks at that case below.
  if (std::optional<KeyBytes> end =
          ReadKeyBytes(r, "end_key", "end_code", "end_char", KeyUse::EndKey)) {
    f.EndKeyCode = end->code;
    f.EndKeyChar = end->character;
  }
  // Both are taken before either is read, so a field with the two of them is refused before any
  // data record is added.
  const toml::node* answers = r.Take("answers");
  const toml::node* data = r.Take("data");
  if (answers != nullptr && data != nullptr) r.Fail(*data, "data: give answers or data, not both");
  if (answers != nullptr) n.child = AnswerRecords(c, r, *answers, f.ItemWidth);
  if (data != nullptr) n.child = ReadChain(c, FileKind::DAT, *data, "data");
  const toml::node* column = r.table().get("column");
  const toml::node* width = r.table().get("item_width");
  // Picks the most telling position there is: the column, else the item width, else the whole
  // table. The cast gives the branches one common pointer type.
  n.across_where = (column != nullptr  ? column
                    : width != nullptr ? width
                                       : static_cast<const toml::node*>(&r.table()))
                       ->source();
  const toml::node* row = r.table().get("row");
  n.down_where = (row != nullptr ? row : static_cast<const toml::node*>(&r.table()))->source();
  WarnOfEndKey(c, r, f);
  n.fields = f;
}

void ReadDataRecord(TableReader& r, RecordNode& n) {
  store::DatFields f;
  // Text limits the length to the size of Items, so the copy fits; a shorter text leaves the
  // remaining bytes at their defaults.
  const std::string items = r.Text("items", store::kDatItemsBytes).value_or("");
  std::copy(items.begin(), items.end(), f.Items.begin());
  n.fields = f;
}

void ReadTextRecord(TableReader& r, RecordNode& n) {
  store::TxtFields f;
  f.Text = r.Text("text", store::kTextMaxChars).value_or("");
  n.fields = f;
}

size_t AddTextRecord(Compilation& c, std::string text, const toml::source_region& where) {
  std::vector<RecordNode>& nodes = c.Nodes(FileKind::TXT);
  store::TxtFields f;
  f.Text = std::move(text);
  nodes.push_back(RecordNode{.kind = FileKind::TXT, .fields = f, .where = where});
  // Callers get an index and not a pointer, because the list may move its nodes when it grows.
  return nodes.size() - 1;
}

// Looks for the key only. Whether its value is a proper id and whether other keys stand beside it
// is left to ReadUse.
bool IsUse(const toml::node& node) {
  const auto* table = node.as_table();
  return table != nullptr && table->contains("use");
}

// Call this only after IsUse has said yes, since the `use` node is read without a null check. The
// id is not looked up, so the record it names may come later in the source.
RecordRef ReadUse(const Compilation& c, const toml::table& table) {
  TableReader r(c.path, table, "a reference to a record");
  const toml::node* use = r.Take("use");
  r.Finish();
  const auto* id = use->as_string();
  if (id == nullptr || id->get().empty()) r.Fail(*use, "use: expected the id of a record");
  return RecordRef{.kind = RefKind::Use, .use = id->get(), .where = use->source()};
}

}  // namespace

void ApplyPatches(std::vector<uint8_t>& bytes, const std::vector<Patch>& patches,
                  const std::string& path, const toml::source_region& where) {
  for (const Patch& patch : patches) {
    // A patch may overwrite bytes but not lengthen the record: in 10 bytes, two at offset 8 fit
    // and two at offset 9 do not. Where patches overlap, the later one wins.
    if (patch.offset + patch.bytes.size() > bytes.size()) {
      FailAt(path, where,
             "raw: the patch at " + std::to_string(patch.offset) + " passes the end (" +
                 std::to_string(bytes.size()) + " bytes)");
    }
    std::copy(patch.bytes.begin(), patch.bytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(patch.offset));
  }
}

std::vector<Patch> ReadPatches(const std::string& path, const toml::node& node) {
  const auto* text = node.as_string();
  std::optional<std::vector<Patch>> patches;
  // A value that is not a string and a string that does not parse both leave patches empty and
  // share one message.
  if (text != nullptr) patches = PatchesOfText(text->get());
  if (!patches) FailAt(path, node.source(), "raw: expected patches such as \"9:4142 20:ff\"");
  return *patches;
}

// The type of the node decides: 12 is a frame number, while "12" is a frame whose name is made of
// digits. Neither is checked against the frames here.
FrameRef ReadFrameRef(const Compilation& c, const toml::node& node, std::string_view key) {
  FrameRef ref{.where = node.source()};
  if (node.is_string()) {
    ref.by_name = true;
    ref.name = TextOf(c.path, node, key, store::kFrameNameMaxChars);
  } else if (node.is_integer()) {
    ref.number = IntOf(c.path, node, key, kWordMin, kWordMax);
  } else {
    FailAt(c.path, node.source(), std::string(key) + ": expected a frame name or number");
  }
  return ref;
}

// Reads the keys that all record kinds share, hands the table to the reader of its kind, and
// appends the finished node to that kind's list. The result is the index in that list, which is
// the order of reading and not yet a record number.
size_t ReadRecord(Compilation& c, FileKind kind, const toml::table& table) {
  TableReader r(c.path, table, std::string(RecordWhat(kind)));
  RecordNode n{.kind = kind, .where = table.source()};
  if (const toml::node* id = r.Take("id")) {
    const auto* text = id->as_string();
    if (text == nullptr || text->get().empty()) r.Fail(*id, "id: expected a name");
    n.id = text->get();
  }
  if (const toml::node* record = r.Take("record")) {
    // The record number the source asks for is kept with its position, so that a later complaint
    // about it can point at the line.
    n.pin = IntOf(c.path, *record, "record", 0, kWordMax);
    n.pin_where = record->source();
  }
  if (const toml::node* next = r.Take("next")) {
    // Noted apart from the link itself, because ReadChain sets links too and must be able to tell
    // a link written in the source from one it made.
    n.link_given = true;
    if (const auto* id = next->as_string()) {
      // A string names a record by its id, while a number is taken as the raw link word and may be
      // negative.
      n.link = RecordRef{.kind = RefKind::Use, .use = id->get(), .where = next->source()};
    } else {
      n.link = RecordRef{
          .kind = RefKind::Number,
          .number = static_cast<int16_t>(IntOf(c.path, *next, "next", kWordMin, kWordMax)),
          .where = next->source()};
    }
  }
  if (kind != FileKind::DAT) {  // every byte of a data record is a field
    if (const toml::node* raw = r.Take("raw")) {
      // Only kept for now, since the record has no bytes yet that the patches could go over.
      n.raw = ReadPatches(c.path, *raw);
      n.raw_where = raw->source();
    }
  }
  switch (kind) {
    case FileKind::XKY:
      ReadExitKey(c, r, n);
      break;
    case FileKind::CTR:
      ReadCounterRecord(r, n);
      break;
    case FileKind::XIT:
      ReadExit(c, r, n);
      break;
    case FileKind::TXW:
      ReadTextWindow(c, r, n);
      break;
    case FileKind::PIW:
      ReadPictureWindow(c, r, n);
      break;
    case FileKind::PIC:
      ReadPictureEntry(r, n);
      break;
    case FileKind::INP:
      ReadInputField(c, r, n);
      break;
    case FileKind::DAT:
      ReadDataRecord(r, n);
      break;
    case FileKind::TXT:
      ReadTextRecord(r, n);
      break;
    default:
      r.FailHere("no such record kind");
  }
  // Comes after the kind's reader, when the shared keys and the kind's own have all been taken.
  r.Finish();
  std::vector<RecordNode>& nodes = c.Nodes(kind);
  // Appended last, after any texts, pictures or data below it. Those are of other kinds and go to
  // other lists, so they do not disturb the order within this one.
  nodes.push_back(std::move(n));
  return nodes.size() - 1;
}

// Reads whatever an owner may write for a chain and returns a reference to its first record: a
// number, a whole text for text records, a single table, a { use = ... } or a list of these. New
// records are appended in list order, and each is linked to the next by its index.
RecordRef ReadChain(Compilation& c, FileKind kind, const toml::node& node, std::string_view key) {
  if (node.is_integer()) {
    return RecordRef{.kind = RefKind::Number,
                     .number = static_cast<int16_t>(IntOf(c.path, node, key, kWordMin, kWordMax)),
                     .where = node.source()};
  }
  if (kind == FileKind::TXT && node.is_string()) {
    // A whole text: as many records as it needs, each as full as it goes.
    const std::string text = TextOf(c.path, node, key, SIZE_MAX);
    RecordRef head;
    size_t previous = 0;
    // The test for at == 0 gives an empty text one empty record. If a record held 100 characters,
    // a text of 250 would become records of 100, 100 and 50.
    for (size_t at = 0; at == 0 || at < text.size(); at += store::kTextMaxChars) {
      const size_t index = AddTextRecord(c, text.substr(at, store::kTextMaxChars), node.source());
      const RecordRef here{.kind = RefKind::Node, .node = index};
      if (at == 0) {
        head = here;
      } else {
        // The previous node is looked up by index each time, since adding a record may have moved
        // the list.
        c.Nodes(kind)[previous].link = here;
      }
      previous = index;
    }
    return head;
  }
  if (const auto* table = node.as_table()) {
    if (IsUse(*table)) return ReadUse(c, *table);
    // A single table is a chain of one, and its own `next`, if given, stays as its link.
    return RecordRef{.kind = RefKind::Node, .node = ReadRecord(c, kind, *table)};
  }
  const auto* list = node.as_array();
  if (list == nullptr) {
    FailAt(c.path, node.source(),
           std::string(key) + ": expected a list of " + std::string(RecordWhat(kind)).substr(2) +
               " tables");
  }
  RecordRef head;
  std::optional<size_t> previous;
  bool ended = false;
  for (const toml::node& element : *list) {
    // A used record brings its own links, so the chain goes on from there and this list has no
    // node of its own to link a further element to.
    if (ended) FailAt(c.path, element.source(), "nothing may follow { use = ... } in a list");
    RecordRef here;
    if (IsUse(element)) {
      here = ReadUse(c, *element.as_table());
      ended = true;
    } else if (kind == FileKind::TXT && element.is_string()) {
      here = RecordRef{.kind = RefKind::Node,
                       .node = AddTextRecord(c, TextOf(c.path, element, key, store::kTextMaxChars),
                                             element.source())};
    } else if (const auto* table = element.as_table()) {
      here = RecordRef{.kind = RefKind::Node, .node = ReadRecord(c, kind, *table)};
    } else {
      FailAt(c.path, element.source(),
             std::string(key) + ": expected " + std::string(RecordWhat(kind)) + " table");
    }
    if (previous) {
      // Fetched only now, after the element has been read: reading it may have grown the list and
      // moved its nodes.
      RecordNode& before = c.Nodes(kind)[*previous];
      // A `next` in the middle would be overwritten by the link to the following element, so it is
      // refused. On the last record nothing follows, and its `next` stands.
      if (before.link_given) {
        FailAt(c.path, before.link.where, "next: only the last record of a list may have one");
      }
      before.link = here;
    } else {
      head = here;
    }
    // Empty after a { use = ... }, which adds no node here.
    previous = here.kind == RefKind::Node ? std::optional<size_t>(here.node) : std::nullopt;
  }
  // For an empty list this is still the default reference, as if the owner had no chain.
  return head;
}

}  // namespace lectern::tools::source
