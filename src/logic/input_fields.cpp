#include "logic/input_fields.h"

#include <string>

#include "logic/data_records.h"
#include "numbers/number_format.h"
#include "platform/pc_keys.h"
#include "screen/line_editor.h"
#include "screen/text_output.h"
#include "store/chain_walk.h"
#include "store/coded_fields.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

constexpr uint8_t kUp = platform::ScanCodeOf(platform::PcKey::Up);
constexpr uint8_t kDown = platform::ScanCodeOf(platform::PcKey::Down);
constexpr uint8_t kLeft = platform::ScanCodeOf(platform::PcKey::Left);
constexpr uint8_t kRight = platform::ScanCodeOf(platform::PcKey::Right);

using store::FieldMode;

std::span<const uint8_t> Field(const store::RecordStore& store) {
  return store.Current(store::FileKind::INP);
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
  const int height = store::inp::ColumnHeight(inp) == 0 ? 1 : store::inp::ColumnHeight(inp);
  const int in_column = (k - 1) % height;
  const auto col = static_cast<uint8_t>(store::inp::Column(inp) +
                                        ((k - 1) / height) * store::inp::ColumnStep(inp));
  auto row = static_cast<uint8_t>(store::inp::Row(inp) + in_column);
  if (store::inp::RowGap(inp) != 0) {
    row = static_cast<uint8_t>(row + in_column * store::inp::RowGap(inp));
  }
  return {col, row};
}

// Draws the item's number, when the field shows numbers, and returns the cell its text starts
// at: one blank column after the widest number of the field.
Cell NumberedCell(const screen::Display& display, std::span<const uint8_t> inp, int16_t first,
                  int16_t last, int16_t item) {
  Cell cell = ItemCell(inp, first, item);
  if (store::inp::ShowNumbers(inp) == 0) return cell;
  const auto widest = static_cast<int16_t>(numbers::NumToStr(last, 0).view().size());
  screen::WriteRight(display.s, display.pc, cell.row, static_cast<int16_t>(cell.col + widest),
                     numbers::NumToStr(item, 0).view());
  cell.col = static_cast<int16_t>(cell.col + widest + 2);
  return cell;
}

std::string Cut(std::string text) {
  if (text.size() > kDataItemMaxChars) text.resize(kDataItemMaxChars);
  return text;
}

void RunField(store::RecordStore& store, const numbers::Counters& counters, screen::KeyState& keys,
              const screen::Display& display) {
  keys.InsertMode = false;  // every field starts in overwrite mode
  const int16_t first = ResolveItem(counters, store::inp::FirstItem(Field(store)));
  const int16_t last = ResolveItem(counters, store::inp::LastItem(Field(store)));
  if (first <= 0 || last <= 0) return;
  const auto mode = static_cast<FieldMode>(store::inp::FieldMode(Field(store)));

  // Both passes handle their first item before any test, so a field whose first item lies after
  // its last still shows and edits that one.
  if (mode == FieldMode::Show || mode == FieldMode::ShowThenEdit) {
    int item = first;
    do {
      const std::string_view text = GetDataItem(store, static_cast<int16_t>(item));
      const Cell cell =
          NumberedCell(display, Field(store), first, last, static_cast<int16_t>(item));
      screen::WriteOpaque(display.s, display.pc, cell.col, cell.row, text);
      ++item;
    } while (!IsEndKey(Field(store), keys) && item <= last);
  }
  if (mode == FieldMode::Enter || mode == FieldMode::ShowThenEdit) {
    // In int, so that stepping on from item 32767 ends the field instead of wrapping round.
    int item = first;
    do {
      const auto number = static_cast<int16_t>(item);
      std::string text =
          mode == FieldMode::Enter ? std::string() : std::string(GetDataItem(store, number));
      const Cell cell = NumberedCell(display, Field(store), first, last, number);
      if (!IsEndKey(Field(store), keys)) {
        text = Cut(screen::EditLine(display.s, keys, display.pc, cell.col, cell.row,
                                    store::inp::ItemWidth(Field(store)),
                                    store::inp::EditMode(Field(store)), text));
        PutDataItem(store, display, text, number);
        item = StepItem(item, keys.KeyCode, first, last, store::inp::ColumnHeight(Field(store)));
      }
      // Down past the last item (or any step past it) ends the field.
    } while (!IsEndKey(Field(store), keys) && item <= last);
  }
}

}  // namespace

bool IsEndKey(std::span<const uint8_t> inp, const screen::KeyState& keys) {
  return keys.KeyCode == store::inp::EndKeyCode(inp) && keys.KeyChar == store::inp::EndKeyChar(inp);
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

void RunInputFields(store::RecordStore& store, const numbers::Counters& counters,
                    screen::KeyState& keys, const screen::Display& display, int16_t first) {
  // Keys typed before the fields start are thrown away; the last of them stays in KeyCode and
  // KeyChar, so that the end key typed ahead still ends the first field.
  while (screen::KeyWaiting(display.pc)) screen::GetKey(keys, display.pc);
  // A chain that links back to a field already run, or past the end of the file, ends there.
  store::ChainCursor chain(store, store::FileKind::INP);
  chain.Start(first);
  do {
    RunField(store, counters, keys, display);
  } while (chain.Advance());
  keys.KeyCode = 0;
  keys.KeyChar = 0;
}

}  // namespace lectern::logic
