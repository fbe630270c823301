// Writing records as source: one function per kind turns a record's fields into key = value
// pairs, choosing the readable form (key names, operation letters, words for kinds and modes)
// wherever it gives back exactly the same bytes, and the plain numbers where it would not.
#include <array>
#include <cmath>

#include "platform/cp437.h"
#include "store/coded_fields.h"
#include "store/record_writer.h"
#include "tools/lesson_source/decompile_plan.h"
#include "tools/lesson_source/key_forms.h"
#include "tools/lesson_source/source_text.h"

namespace lectern::tools::source {
namespace {

using store::FileKind;

using store::CounterOperator;
using store::kOperatorLetters;

// Gives the enumerator as the byte type of a record's Operator field, so the two can be compared
// and subtracted directly.
constexpr auto Letter(CounterOperator op) {
  return static_cast<uint8_t>(op);
}

// Converts the stored CP437 text to UTF-8 and quotes it. The multi-line form is used only when
// there is a line break to show and the caller is not inside an inline table, where a string has
// to stay on one line.
std::string Text(const std::string& cp437, bool in_line) {
  const std::string utf8 = Utf8OfCp437(cp437);
  if (!in_line && utf8.find('\n') != std::string::npos) return MultiLineString(utf8);
  return QuotedString(utf8);
}

std::string Int(int64_t value) {
  return std::to_string(value);
}

// The value is built by the caller even when `when` is false, so the expression passed in must be
// valid in both cases.
void AddIf(Pairs& pairs, bool when, std::string key, std::string value) {
  if (when) pairs.Add(std::move(key), std::move(value));
}

// Zero is left out and 1 becomes true. Any other value keeps its number, since true would turn a
// stored 2 into 1.
void AddFlag(Pairs& pairs, const std::string& key, uint8_t value) {
  if (value == 1) pairs.Add(key, "true");
  if (value > 1) pairs.Add(key, Int(value));
}

// Zero counts as the default and is left out, so the first entry of `words` is never written. A
// value past the end of the table is written as its number, which keeps the byte.
void AddWord(Pairs& pairs, const std::string& key, uint8_t value,
             std::span<const std::string_view> words) {
  if (value == 0) return;
  pairs.Add(key, value < words.size() ? QuotedString(std::string(words[value])) : Int(value));
}

// NaN fails the first comparison and infinities fail the range test, so callers may cast a value
// that passes to an integer within their bounds.
bool IsWhole(double value, double low, double high) {
  return value == std::trunc(value) && value >= low && value <= high;
}

}  // namespace

int16_t LinkWord(FileKind kind, std::span<const uint8_t> b) {
  return store::ReadLink(b, store::NextLink(kind));
}

int16_t ChildWord(FileKind kind, std::span<const uint8_t> b) {
  return store::ReadLink(b, store::ChildLink(kind));
}

namespace {

// Bytes the fields alone would give, for the raw patch: the record as parsed, with nothing
// underneath.
template <class Fields>
std::string PatchOf(Fields fields, std::span<const uint8_t> actual) {
  // `fields` is a copy, so clearing its raw bytes leaves the caller's record alone. If they
  // stayed, bytes that no field accounts for could be carried into the rebuilt record and would
  // not show up as a difference.
  fields.raw = {};
  return PatchTextOf(store::BuildRecord(fields), actual);
}

// The records of a chain are all plain: listed in file order, shared with nothing, their links
// those of the list and their bytes those of their fields.
bool PlainChain(const Plan& plan, FileKind kind, const std::vector<int16_t>& records,
                bool check_raw) {
  const KindPlan& k = plan.Of(kind);
  for (const int16_t r : records) {
    const size_t i = static_cast<size_t>(r);
    // An id or a record number needs a table entry of its own to be written in, so a record with
    // either cannot be folded into a bare string or an answer list.
    if (k.pinned[i] || k.needs_id[i]) return false;
    if (k.link_form[i] != LinkForm::Continue && k.link_form[i] != LinkForm::End) return false;
    // This parses the record as TXT whatever `kind` says, so pass check_raw as true only for text
    // chains.
    if (check_raw && !PatchOf(store::ParseTxtRecord(k.records[i]), k.records[i]).empty())
      return false;
  }
  return true;
}

std::string UseText(const Plan& plan, FileKind kind, int16_t record) {
  return "{ use = " + QuotedString(plan.IdOf(kind, record)) + " }";
}

// Writes a text window's chain in the shortest form that keeps its records: one string, or else a
// list with an entry per record. The caller must rule out OwnerForm::None first, because anything
// but Use and Raw is followed from ref.value as a record index.
std::string TextValue(const Plan& plan, OwnerRef ref, const std::string& indent) {
  if (ref.form == OwnerForm::Use) return UseText(plan, FileKind::TXT, ref.value);
  if (ref.form == OwnerForm::Raw) return Int(ref.value);
  const KindPlan& k = plan.Of(FileKind::TXT);
  const std::vector<int16_t> records = ChainRecords(plan, FileKind::TXT, ref.value);
  std::vector<std::string> texts;
  std::string whole;
  for (const int16_t r : records) {
    texts.push_back(store::ParseTxtRecord(k.records[static_cast<size_t>(r)]).Text);
    whole += texts.back();
  }
  std::vector<std::string> pieces;
  // Cuts the joined text again at the record limit. The `at == 0` test makes the loop run once for
  // empty text, giving one empty piece that matches a single empty record.
  for (size_t at = 0; at == 0 || at < whole.size(); at += store::kTextMaxChars) {
    pieces.push_back(whole.substr(at, store::kTextMaxChars));
  }
  // One string is enough only if the fresh cut falls where the records do. With a limit of 4,
  // records "ab" and "cdef" join to "abcdef" and are cut into "abcd" and "ef", so they have to be
  // listed one by one.
  if (PlainChain(plan, FileKind::TXT, records, true) && pieces == texts) return Text(whole, false);
  std::string list = "[\n";
  for (size_t n = 0; n < records.size(); ++n) {
    // Each record is judged alone, so one that needs an id, a number, a raw patch or an unusual
    // link becomes a table while its neighbours stay bare strings. Bare strings may span lines
    // here; those inside a table may not.
    const bool plain = PlainChain(plan, FileKind::TXT, {records[n]}, true);
    list += indent + "  " +
            (plain ? Text(texts[n], false)
                   : RecordPairs(plan, FileKind::TXT, records[n], false, true).Inline()) +
            ",\n";
  }
  // ChainRecords returns at least the first record, so back() is valid. A Use link means the chain
  // runs on into records written elsewhere, and the closing { use = ID } entry keeps that join.
  const size_t last = static_cast<size_t>(records.back());
  if (k.link_form[last] == LinkForm::Use) {
    list += indent + "  " + UseText(plan, FileKind::TXT, LinkWord(FileKind::TXT, k.records[last])) +
            ",\n";
  }
  return list + indent + "]";
}

// The answers of an input field when its data records are exactly what the answers give.
bool AddAnswers(Pairs& pairs, const Plan& plan, OwnerRef ref, uint8_t item_width) {
  // Each way of returning false comes before the first pairs.Add, so the caller can fall back to
  // the plain data list without finding half an answer written. A zero width would also divide by
  // zero below.
  if (ref.form != OwnerForm::Inline || item_width == 0) return false;
  const KindPlan& k = plan.Of(FileKind::DAT);
  const std::vector<int16_t> records = ChainRecords(plan, FileKind::DAT, ref.value);
  // The raw check is off because it reads records as text; the slots and leftover bytes are
  // compared one by one below instead.
  if (!PlainChain(plan, FileKind::DAT, records, false)) return false;
  const size_t per_record = store::kDatItemsBytes / item_width;
  std::vector<std::string> answers;
  for (const int16_t r : records) {
    const store::DatFields f = store::ParseDatRecord(k.records[static_cast<size_t>(r)]);
    for (size_t slot = 0; slot < per_record; ++slot) {
      const auto first = f.Items.begin() + static_cast<std::ptrdiff_t>(slot * item_width);
      const std::string bytes(first, first + item_width);
      // A slot can be written as an answer only if it is text padded with NULs to the full width.
      // At width 5, "cat" and two NULs gives "cat", but "cat", a NUL and "x" would lose the "x",
      // so the whole field falls back to the data list.
      const std::string text = bytes.substr(0, bytes.find('\0'));
      std::string again = text;
      again.resize(item_width, '\0');
      if (again != bytes) return false;
      answers.push_back(text);
    }
    // Bytes at the end too few for another slot must be spaces, since no answer could carry
    // anything else. If a record held 64 bytes, width 10 would give 6 slots and leave 4 bytes to
    // check.
    for (size_t i = per_record * item_width; i < store::kDatItemsBytes; ++i) {
      if (f.Items[i] != ' ') return false;
    }
  }
  // Slots that no answer fills are spaces, so trailing blank answers need not be written.
  const std::string blank(item_width, ' ');
  while (!answers.empty() && answers.back() == blank) answers.pop_back();
  std::string list = "[";
  for (size_t i = 0; i < answers.size(); ++i) list += (i ? ", " : "") + Text(answers[i], true);
  pairs.Add("answers", list + "]");
  // The count is written only when rounding the answers up to whole records does not give it. With
  // 6 slots per record, 13 answers need (13 + 5) / 6 = 3 records, so a chain of 4 adds
  // data_records = 4. If all answers were blank the sum gives 0, and the count is always written.
  if ((answers.size() + per_record - 1) / per_record != records.size()) {
    pairs.Add("data_records", Int(static_cast<int64_t>(records.size())));
  }
  return true;
}

// A key is written by name when its two bytes have one for this use. Otherwise both bytes are
// written as numbers, zeros included, so the pair stays complete.
void AddKey(Pairs& pairs, uint8_t code, uint8_t character, KeyUse use, const std::string& key,
            const std::string& code_key, const std::string& char_key) {
  if (const std::optional<std::string> name = NameOfKeyBytes({code, character}, use)) {
    pairs.Add(key, QuotedString(*name));
  } else {
    pairs.Add(code_key, Int(code));
    pairs.Add(char_key, Int(character));
  }
}

// Each kind has its own parser and field type, so the kind has to be matched here before PatchOf
// can rebuild the record. An empty result means no raw pair is needed.
std::string RecordPatch(const Plan& plan, FileKind kind, int16_t record) {
  const std::vector<uint8_t>& b = plan.Of(kind).records[static_cast<size_t>(record)];
  switch (kind) {
    case FileKind::CTR:
      return PatchOf(store::ParseCtrRecord(b), b);
    case FileKind::XIT:
      return PatchOf(store::ParseXitRecord(b), b);
    case FileKind::INP:
      return PatchOf(store::ParseInpRecord(b), b);
    case FileKind::PIC:
      return PatchOf(store::ParsePicRecord(b), b);
    case FileKind::PIW:
      return PatchOf(store::ParsePiwRecord(b), b);
    case FileKind::TXW:
      return PatchOf(store::ParseTxwRecord(b), b);
    case FileKind::XKY:
      return PatchOf(store::ParseXkyRecord(b), b);
    case FileKind::TXT:
      return PatchOf(store::ParseTxtRecord(b), b);
    default:
      return "";  // every byte of a data record is a field
  }
}

void AddExitKey(Pairs& p, const Plan& plan, std::span<const uint8_t> b) {
  const store::XkyFields f = store::ParseXkyRecord(b);
  AddKey(p, f.Code, f.Char, KeyUse::ExitKey, "key", "code", "char");
  p.Add("goto", plan.FrameText(f.TargetFrame));
}

void AddCounterRecord(Pairs& p, std::span<const uint8_t> b) {
  const store::CtrFields f = store::ParseCtrRecord(b);
  // The operator byte also holds a flag saying that the operand is a counter. It is masked off to
  // find the letter, while the tests for the two special forms below look at the whole byte.
  const char letter = static_cast<char>(f.Operator & ~store::kOperandIsCounter);
  const bool known = kOperatorLetters.find(letter) != std::string_view::npos;
  // An operand that is fractional, negative or too large does not fit this form and falls through
  // to the general one, which writes the number as it is.
  if (f.Operator == Letter(CounterOperator::ExitTest) && IsWhole(f.Operand, 0, 32767)) {
    p.Add("test", Int(f.CounterIndex));
    p.Add("exits", NumberText(f.Operand));
  } else if (store::IsCounterDisplay(f.Operator) && IsWhole(f.Operand, 0, 65535)) {
    // The operand packs the column into the high byte and the row into the low one: 2565 is 10 *
    // 256 + 5, so column 10 and row 5. The 65535 limit above keeps both within a byte.
    const auto place = static_cast<int64_t>(f.Operand);
    p.Add("show", Int(f.CounterIndex));
    p.Add("column", Int(place >> 8));
    p.Add("row", Int(place & 0xFF));
    // Apart from the "auto" operator, the number of decimals is the operator's distance from
    // ShowNoDecimals, so the operator two above it gives 2.
    p.Add("decimals", f.Operator == Letter(CounterOperator::ShowNeededDecimals)
                          ? "\"auto\""
                          : Int(f.Operator - Letter(CounterOperator::ShowNoDecimals)));
  } else {
    p.Add("counter", Int(f.CounterIndex));
    // An unknown operator is written as its whole byte with the flag still in it, which is why its
    // operand goes under "value" below and not under "from".
    p.Add("op", known ? QuotedString(std::string(1, letter)) : Int(f.Operator));
    // "from" is written even when it is 0, because that names counter 0. A plain operand of 0 is
    // the default and is left out.
    if (known && (f.Operator & store::kOperandIsCounter)) {
      p.Add("from", NumberText(f.Operand));
    } else if (f.Operand != 0) {
      p.Add("value", NumberText(f.Operand));
    }
  }
}

void AddExit(Pairs& p, const Plan& plan, std::span<const uint8_t> b) {
  const store::XitFields f = store::ParseXitRecord(b);
  // A bound may stand for a counter instead of a number. It is written as low_counter or
  // high_counter only when it decodes to a whole counter from 0 to 255; otherwise the stored
  // number is kept.
  for (const auto& [key, value] : {std::pair{"low", f.Low}, std::pair{"high", f.High}}) {
    const std::optional<double> counter = store::counter_ref::CounterOfExitBound(value);
    if (counter && IsWhole(*counter, 0, 255)) {
      p.Add(std::string(key) + "_counter", NumberText(*counter));
    } else {
      p.Add(key, NumberText(value));
    }
  }
  p.Add("goto", plan.FrameText(f.TargetFrame));
}

// A window's left, top, right and bottom, each where it differs from the kind's default.
void AddCorners(Pairs& p, const std::array<int16_t, 4>& corners,
                const std::array<int16_t, 4>& defaults) {
  // The keys are in the same order as both arrays. For a text window with defaults 1, 1, 80, 25,
  // corners 1, 1, 40, 25 write only right = 40.
  static constexpr std::array<const char*, 4> kKeys = {"left", "top", "right", "bottom"};
  for (size_t n = 0; n < kKeys.size(); ++n) {
    AddIf(p, corners[n] != defaults[n], kKeys[n], Int(corners[n]));
  }
}

void AddTextWindow(Pairs& p, const Plan& plan, OwnerRef text, std::span<const uint8_t> b) {
  const store::TxwFields f = store::ParseTxwRecord(b);
  AddCorners(p, {f.Left, f.Top, f.Right, f.Bottom}, {1, 1, 80, 25});
  AddWord(p, "kind", f.WindowKind, store::kWindowKindWords);
  AddIf(p, f.Ink != 15, "ink", Int(f.Ink));
  AddIf(p, f.Paper != 0, "paper", Int(f.Paper));
  // Font and spacing are written apart only when they account for the whole byte. Other bits would
  // be lost that way, so such a byte is written as one number.
  if (!store::txw_font::HoldsOnlyFontAndSpacing(f.FontByte)) {
    p.Add("font_byte", Int(f.FontByte));
  } else {
    const uint8_t font = store::txw_font::Font(f.FontByte);
    const uint8_t spacing = store::txw_font::Spacing(f.FontByte);
    AddIf(p, font != 0, "font", Int(font));
    AddIf(p, spacing != 0, "spacing", Int(spacing));
  }
  if (text.form != OwnerForm::None) p.Add("text", TextValue(plan, text, ""));
}

void AddPictureWindow(Pairs& p, const Plan& plan, OwnerRef pictures, std::span<const uint8_t> b) {
  const store::PiwFields f = store::ParsePiwRecord(b);
  AddCorners(p, {f.Left, f.Top, f.Right, f.Bottom}, {0, 0, 0, 0});
  AddWord(p, "kind", f.Kind, store::kWindowKindWords);
  if (pictures.form != OwnerForm::None) {
    p.Add("pictures", ChainValue(plan, FileKind::PIC, pictures, ""));
  }
}

void AddPictureEntry(Pairs& p, std::span<const uint8_t> b) {
  const store::PicFields f = store::ParsePicRecord(b);
  AddIf(p, !f.Name.empty(), "picture", Text(f.Name, true));
  for (const auto& [key, value] :
       {std::pair{"x", f.X}, std::pair{"y", f.Y}, std::pair{"repeat", f.RepeatCount}}) {
    // A counter reference is written even for counter 0, while a plain 0 is left out as the
    // default. A reference above 255 stays the stored number.
    const std::optional<int> counter = store::counter_ref::CounterOfPictureValue(value);
    if (counter && *counter <= 255) {
      p.Add(std::string(key) + "_counter", Int(*counter));
    } else {
      AddIf(p, value != 0, key, Int(value));
    }
  }
  AddWord(p, "mode", f.Mode, store::kPictureModeWords);
  AddIf(p, f.StepX != 0, "step_x", Int(f.StepX));
  AddIf(p, f.StepY != 0, "step_y", Int(f.StepY));
  AddIf(p, f.Delay != 0, "delay", Int(f.Delay));
  // The default here is -1, not 0, because 0 is a valid record number and has to be written.
  AddIf(p, f.SpareLink != -1, "spare", Int(f.SpareLink));
}

void AddInputField(Pairs& p, const Plan& plan, OwnerRef data, std::span<const uint8_t> b) {
  const store::InpFields f = store::ParseInpRecord(b);
  AddIf(p, !f.Label.empty(), "label", Text(f.Label, true));
  AddIf(p, f.Column != 1, "column", Int(f.Column));
  AddIf(p, f.Row != 1, "row", Int(f.Row));
  AddIf(p, f.ColumnStep != 0, "column_step", Int(f.ColumnStep));
  AddIf(p, f.ColumnHeight != 1, "column_height", Int(f.ColumnHeight));
  AddIf(p, f.RowGap != 0, "row_gap", Int(f.RowGap));
  for (const auto& [key, value] :
       {std::pair{"first_item", f.FirstItem}, std::pair{"last_item", f.LastItem}}) {
    if (const std::optional<int> counter = store::counter_ref::CounterOfItem(value)) {
      p.Add(std::string(key) + "_counter", Int(*counter));
    } else {
      AddIf(p, value != 1, key, Int(value));
    }
  }
  AddFlag(p, "show_numbers", f.ShowNumbers);
  AddWord(p, "mode", f.FieldMode, store::kFieldModeWords);
  AddIf(p, f.ItemWidth != 10, "item_width", Int(f.ItemWidth));
  AddIf(p, f.EditMode != 0, "edit_mode", Int(f.EditMode));
  // Either byte alone is enough to make an end key, so the pair is left out only when both are
  // zero.
  if (f.EndKeyCode != 0 || f.EndKeyChar != 0) {
    AddKey(p, f.EndKeyCode, f.EndKeyChar, KeyUse::EndKey, "end_key", "end_code", "end_char");
  }
  // AddAnswers adds its pairs itself when it succeeds, so this condition does work as well as
  // testing. The record list is written only when the answers could not reproduce the data.
  if (data.form != OwnerForm::None && !AddAnswers(p, plan, data, f.ItemWidth)) {
    p.Add("data", ChainValue(plan, FileKind::DAT, data, ""));
  }
}

void AddTextRecord(Pairs& p, std::span<const uint8_t> b, bool in_line) {
  p.Add("text", Text(store::ParseTxtRecord(b).Text, in_line));
}

void AddDataRecord(Pairs& p, std::span<const uint8_t> b) {
  const store::DatFields f = store::ParseDatRecord(b);
  // For a record of nothing but spaces find_last_not_of returns npos, and npos + 1 wraps to 0, so
  // the whole string is erased.
  std::string items(f.Items.begin(), f.Items.end());
  // Spaces at the end are what a record is filled with anyway.
  items.erase(items.find_last_not_of(' ') + 1);
  p.Add("items", Text(items, true));
}

// The fields of a record as key = value pairs, one function per kind, in the order of the
// compiler's readers.
void AddFields(Pairs& p, const Plan& plan, FileKind kind, int16_t record, bool in_line) {
  const KindPlan& k = plan.Of(kind);
  const size_t i = static_cast<size_t>(record);
  const std::vector<uint8_t>& b = k.records[i];
  switch (kind) {
    case FileKind::XKY:
      AddExitKey(p, plan, b);
      break;
    case FileKind::CTR:
      AddCounterRecord(p, b);
      break;
    case FileKind::XIT:
      AddExit(p, plan, b);
      break;
    case FileKind::TXW:
      AddTextWindow(p, plan, k.child[i], b);
      break;
    case FileKind::PIW:
      AddPictureWindow(p, plan, k.child[i], b);
      break;
    case FileKind::PIC:
      AddPictureEntry(p, b);
      break;
    case FileKind::INP:
      AddInputField(p, plan, k.child[i], b);
      break;
    case FileKind::TXT:
      AddTextRecord(p, b, in_line);
      break;
    case FileKind::DAT:
      AddDataRecord(p, b);
      break;
    default:
      break;
  }
}

}  // namespace

// A name is used only if exactly one frame has it, since a shared name would not say which frame
// is meant. References outside the frame list, such as -1, and unnamed frames are written as
// numbers. The lookup uses the CP437 name; only the output is UTF-8.
std::string Plan::FrameText(int16_t frame) const {
  const KindPlan& frames = Of(FileKind::MOM);
  if (frame >= 0 && static_cast<size_t>(frame) < frames.records.size()) {
    const std::string name = store::ParseMomRecord(frames.records[static_cast<size_t>(frame)]).Name;
    const auto found = frames_named.find(name);
    if (!name.empty() && found != frames_named.end() && found->second == 1) {
      return QuotedString(Utf8OfCp437(name));
    }
  }
  return std::to_string(frame);
}

// The shift to lower case works only for tags made of the letters A to Z. Tag TXT and record 12
// give txt_12. RecordPairs and UseText both take ids from here, so a definition and its references
// agree.
std::string Plan::IdOf(FileKind kind, int16_t record) const {
  std::string tag(store::Tag(kind));
  for (char& c : tag) c = static_cast<char>(c - 'A' + 'a');
  return tag + "_" + std::to_string(record);
}

// Values are inserted as they are, so they must already be quoted or formatted; only the keys are
// treated here.
std::string Pairs::Inline() const {
  std::string text = "{ ";
  for (size_t i = 0; i < items_.size(); ++i) {
    text += (i ? ", " : "") + KeyText(items_[i].first) + " = " + items_[i].second;
  }
  return text + (items_.empty() ? "}" : " }");
}

std::string Pairs::Lines() const {
  std::string text;
  for (const auto& [key, value] : items_) text += KeyText(key) + " = " + value + "\n";
  return text;
}

std::vector<int16_t> ChainRecords(const Plan& plan, FileKind kind, int16_t first) {
  const KindPlan& k = plan.Of(kind);
  std::vector<int16_t> records;
  // `first` must be a real record index. Only Continue links are followed, so the loop relies on
  // the plan giving every chain a record with another form, including one that loops back on
  // itself.
  int16_t r = first;
  while (true) {
    records.push_back(r);
    const size_t i = static_cast<size_t>(r);
    if (k.link_form[i] != LinkForm::Continue) break;
    r = LinkWord(kind, k.records[i]);
  }
  return records;
}

Pairs RecordPairs(const Plan& plan, FileKind kind, int16_t record, bool loose, bool in_line) {
  const KindPlan& k = plan.Of(kind);
  const size_t i = static_cast<size_t>(record);
  Pairs p;
  if (k.needs_id[i]) p.Add("id", QuotedString(plan.IdOf(kind, record)));
  if (k.pinned[i]) p.Add("record", std::to_string(record));
  AddFields(p, plan, kind, record, in_line);
  const int16_t link = LinkWord(kind, k.records[i]);
  // A loose record stands in no list that could imply its link, so any link but -1 is written. In
  // a list, position gives Continue and End and a closing entry gives Use, which leaves only Raw
  // to spell out.
  if (loose ? link != -1 : k.link_form[i] == LinkForm::Raw) p.Add("next", std::to_string(link));
  const std::string patch = RecordPatch(plan, kind, record);
  if (!patch.empty()) p.Add("raw", QuotedString(patch));
  return p;
}

// The counterpart of TextValue for other kinds: records are never joined, and each becomes an
// inline table on its own line. Here too the caller must have ruled out OwnerForm::None.
std::string ChainValue(const Plan& plan, FileKind kind, OwnerRef ref, const std::string& indent) {
  if (ref.form == OwnerForm::Use) return UseText(plan, kind, ref.value);
  if (ref.form == OwnerForm::Raw) return std::to_string(ref.value);
  const KindPlan& k = plan.Of(kind);
  const std::vector<int16_t> records = ChainRecords(plan, kind, ref.value);
  std::string list = "[\n";
  for (const int16_t r : records) {
    list += indent + "  " + RecordPairs(plan, kind, r, false, true).Inline() + ",\n";
  }
  const size_t last = static_cast<size_t>(records.back());
  if (k.link_form[last] == LinkForm::Use) {
    list += indent + "  " + UseText(plan, kind, LinkWord(kind, k.records[last])) + ",\n";
  }
  return list + indent + "]";
}

}  // namespace lectern::tools::source
