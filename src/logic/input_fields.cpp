#include "logic/input_fields.h"

#include <cmath>
#include <string>

#include "logic/data_records.h"
#include "logic/number_format.h"
#include "platform/real48.h"
#include "screen/line_editor.h"
#include "screen/text_output.h"
#include "store/chain_walk.h"
#include "store/record_bytes.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

namespace offset = store::inp_offset;

constexpr size_t kMaxItemChars = 40;
constexpr uint8_t kUp = 72;
constexpr uint8_t kDown = 80;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;

enum class FieldMode : uint8_t { Show = 0, Enter = 1, ShowThenEdit = 2 };

std::span<const uint8_t> Field(const store::RecordStore& store) {
  return store.Current(store::FileKind::INP);
}

// FirstItem and LastItem: 1 or more is the item number; below 1, the counter |f| holds it,
// rounded half away from zero. A value that names no counter (below -255), or a counter whose
// value rounds to 0 or less, gives 0, and the field is skipped; a value above the largest item
// number a record can name counts as that number.
int16_t ResolveItem(const Counters& counters, int16_t f) {
  if (f >= 1) return f;
  const int counter = -f;
  if (counter >= kCounterCount) return 0;
  const double value =
      std::round(platform::Real48ToDouble(counters.values[static_cast<size_t>(counter)]));
  if (!(value >= 1)) return 0;
  return value > 32767 ? int16_t{32767} : static_cast<int16_t>(value);
}

struct Cell {
  int16_t col;
  int16_t row;
};

// Item i's cell: the items run down a column, ColumnHeight to a column, the next column
// ColumnStep further right, with RowGap blank rows between the items of a column. Columns and
// rows are bytes and wrap at 256. A ColumnHeight of 0 is taken as 1, one item a column, so that
// the division means something.
Cell ItemCell(std::span<const uint8_t> inp, int16_t first, int16_t item) {
  const int k = item - first + 1;
  const int height = inp[offset::kColumnHeight] == 0 ? 1 : inp[offset::kColumnHeight];
  const int in_column = (k - 1) % height;
  const auto col = static_cast<uint8_t>(inp[offset::kColumn] +
                                        ((k - 1) / height) * inp[offset::kColumnStep]);
  auto row = static_cast<uint8_t>(inp[offset::kRow] + in_column);
  if (inp[offset::kRowGap] != 0) row = static_cast<uint8_t>(row + in_column * inp[offset::kRowGap]);
  return {col, row};
}

// Draws the item's number, when the field shows numbers, and returns the cell its text starts
// at: one blank column after the widest number of the field.
Cell NumberedCell(const screen::Display& display, std::span<const uint8_t> inp, int16_t first,
                  int16_t last, int16_t item) {
  Cell cell = ItemCell(inp, first, item);
  if (inp[offset::kShowNumbers] == 0) return cell;
  const auto widest = static_cast<int16_t>(NumToStr(last, 0).view().size());
  screen::WriteRight(display.s, display.pc, cell.row, static_cast<int16_t>(cell.col + widest),
                     NumToStr(item, 0).view());
  cell.col = static_cast<int16_t>(cell.col + widest + 2);
  return cell;
}

std::string Cut(std::string text) {
  if (text.size() > kMaxItemChars) text.resize(kMaxItemChars);
  return text;
}

void RunField(store::RecordStore& store, const Counters& counters, screen::KeyState& keys,
              const screen::Display& display) {
  keys.InsertMode = false;  // every field starts in overwrite mode
  const int16_t first = ResolveItem(counters, store::ReadInt16(Field(store), offset::kFirstItem));
  const int16_t last = ResolveItem(counters, store::ReadInt16(Field(store), offset::kLastItem));
  if (first <= 0 || last <= 0) return;
  const auto mode = static_cast<FieldMode>(Field(store)[offset::kFieldMode]);

  // Both passes handle their first item before any test, so a field whose first item lies after
  // its last still shows and edits that one.
  if (mode == FieldMode::Show || mode == FieldMode::ShowThenEdit) {
    int item = first;
    do {
      const std::string text = GetDataItem(store, static_cast<int16_t>(item));
      const Cell cell = NumberedCell(display, Field(store), first, last, static_cast<int16_t>(item));
      screen::WriteOpaque(display.s, display.pc, cell.col, cell.row, text);
      ++item;
    } while (!IsEndKey(Field(store), keys) && item <= last);
  }
  if (mode == FieldMode::Enter || mode == FieldMode::ShowThenEdit) {
    // In int, so that stepping on from item 32767 ends the field instead of wrapping round.
    int item = first;
    do {
      const auto number = static_cast<int16_t>(item);
      std::string text = mode == FieldMode::Enter ? std::string() : GetDataItem(store, number);
      const Cell cell = NumberedCell(display, Field(store), first, last, number);
      if (!IsEndKey(Field(store), keys)) {
        text = Cut(screen::EditLine(display.s, keys, display.pc, cell.col, cell.row,
                                    Field(store)[offset::kItemWidth],
                                    Field(store)[offset::kEditMode], text));
        PutDataItem(store, display, text, number);
        item = StepItem(item, keys.KeyCode, first, last, Field(store)[offset::kColumnHeight]);
      }
      // Down past the last item (or any step past it) ends the field.
    } while (!IsEndKey(Field(store), keys) && item <= last);
  }
}

}  // namespace

bool IsEndKey(std::span<const uint8_t> inp, const screen::KeyState& keys) {
  return keys.KeyCode == inp[offset::kEndKeyCode] && keys.KeyChar == inp[offset::kEndKeyChar];
}

int StepItem(int item, uint8_t key_code, int first, int last, int column_height) {
  // As for the cells, a column of no items counts as one of one.
  const int h = column_height == 0 ? 1 : column_height;
  switch (key_code) {
    case kUp:
      return item > first ? item - 1 : item;
    case kLeft:
      return item - h >= first ? item - h : item;
    case kRight:
      return item + h <= last ? item + h : item;
    case kDown:
    default:
      return item + 1;
  }
}

void RunInputFields(store::RecordStore& store, const Counters& counters, screen::KeyState& keys,
                    const screen::Display& display, int16_t first) {
  // Keys typed before the fields start are thrown away; the last of them stays in KeyCode and
  // KeyChar, so that the end key typed ahead still ends the first field.
  while (screen::KeyWaiting(display.pc)) screen::GetKey(keys, display.pc);
  // A chain that links back to a field already run, or past the end of the file, ends there.
  store::ChainWalk walk(static_cast<int>(store.Count(store::FileKind::INP)));
  walk.Enter(first);
  store::FetchRecord(store, first, "INP");
  for (;;) {
    RunField(store, counters, keys, display);
    const int16_t next = store::ReadInt16(Field(store), offset::kNextField);
    if (next < 0 || !walk.Enter(next)) break;
    store::FetchRecord(store, next, "INP");
  }
  keys.KeyCode = 0;
  keys.KeyChar = 0;
}

}  // namespace lectern::logic
