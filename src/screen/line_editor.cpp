#include "screen/line_editor.h"

#include <algorithm>
#include <span>

#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "screen/fonts.h"
#include "screen/text_output.h"

namespace lectern::screen {
namespace {

// Scan codes of the keys the editor acts on.
using platform::CtrlCursorScanCodeOf;
using platform::PcKey;
using platform::ScanCodeOf;
constexpr uint8_t kHome = ScanCodeOf(PcKey::Home);
constexpr uint8_t kLeft = ScanCodeOf(PcKey::Left);
constexpr uint8_t kRight = ScanCodeOf(PcKey::Right);
constexpr uint8_t kEnd = ScanCodeOf(PcKey::End);
constexpr uint8_t kIns = ScanCodeOf(PcKey::Insert);
constexpr uint8_t kDel = ScanCodeOf(PcKey::Delete);
constexpr uint8_t kCtrlLeft = CtrlCursorScanCodeOf(PcKey::Left);
constexpr uint8_t kCtrlRight = CtrlCursorScanCodeOf(PcKey::Right);
constexpr uint8_t kCtrlEnd = CtrlCursorScanCodeOf(PcKey::End);
// Esc's code, which is also its character.
constexpr uint8_t kEsc = 27;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;

// The cursor: a lower half block while inserting, an underline while overwriting.
constexpr char kInsertCursor = '\xDC';
constexpr char kOverwriteCursor = '_';
// The cursor and the character under it take turns, 200 ms each.
constexpr uint8_t kBlinkSteps = 20;

// The text holds at most this many characters, whatever the field's width.
constexpr int kMaxChars = static_cast<int>(kMaxTextBytes);

bool IsDigit(uint8_t ch) {
  return ch >= '0' && ch <= '9';
}

// Arithmetic on pixel positions is 16-bit, and wraps as such.
int16_t Int16(int value) {
  return static_cast<int16_t>(value);
}

// Own-font text is opaque only inside the editor, and the cursor's width holds only during its
// blink: both are put back however the editor is left, also when the run is ended from outside
// while it waits for a key.
class TextStyleReset {
 public:
  explicit TextStyleReset(ScreenState& s) : s_(s) {}
  TextStyleReset(const TextStyleReset&) = delete;
  TextStyleReset& operator=(const TextStyleReset&) = delete;
  ~TextStyleReset() {
    s_.OpaqueText = false;
    s_.FixedGlyphWidth = 0;
  }

 private:
  ScreenState& s_;
};

class LineEditor {
 public:
  LineEditor(ScreenState& s, KeyState& keys, platform::Machine& pc, int16_t col, int16_t row,
             uint8_t max_len, uint8_t mode, std::string_view initial)
      : s_(s),
        keys_(keys),
        pc_(pc),
        own_font_(OwnFontActive(s)),
        max_len_(max_len),
        mode_(mode),
        text_(initial.substr(0, kMaxTextBytes)),
        saved_(text_),
        length_(static_cast<int>(text_.size())) {
    if (own_font_) {
      start_x_ = ColumnX(s, col);
      y_ = RowY(s, row);
      // As many characters as the screen's row holds of the widest character, taken to be 255.
      // A character 255 of no width (or a damaged font's negative one) would make that
      // unbounded or meaningless; the text's own room of 127 is the bound then.
      const int widest = CharWidth(s, 255);
      const int per_cell = widest > 0 ? CharWidth(s, ' ') / widest : kMaxChars;
      limit_ = std::clamp(s.ScreenColumns * per_cell, 0, kMaxChars);
      s.OpaqueText = true;
    } else {
      start_x_ = col;
      y_ = row;
      limit_ = std::min<int>(max_len, kMaxChars);
    }
  }

  std::string Run() {
    const TextStyleReset reset(s_);
    Redraw(static_cast<int>(text_.size()));
    while (!done_) {
      const int16_t x = CursorX();
      Blink(x);
      keys_.KeyCode = ReadKeyCode(keys_, pc_);
      keys_.KeyChar = FoldKeyChar(mode_, keys_.KeyChar);
      // Right straight after a character above 127 types that character again.
      if (keys_.PrevKeyChar > 127 && keys_.KeyCode == kRight) {
        keys_.KeyChar = keys_.PrevKeyChar;
        keys_.KeyCode = 0;
      }
      keys_.PrevKeyChar = keys_.KeyChar;
      Dispatch(x);
      if (cursor_ == max_len_) done_ = true;
    }
    return text_.substr(0, static_cast<size_t>(std::clamp(length_, 0, Size())));
  }

 private:
  int Size() const { return static_cast<int>(text_.size()); }

  // Character `pos` of the text counted from 1; a position outside it reads as a blank.
  char At(int pos) const { return pos >= 1 && pos <= Size() ? text_[pos - 1] : ' '; }

  // At most `count` characters from position `pos` (from 1) on; nothing where that leaves the
  // text, and a position before the first counts as the first.
  std::string_view Copy(int pos, int count) const {
    pos = std::max(pos, 1);
    if (pos > Size() || count <= 0) return {};
    return std::string_view(text_).substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count));
  }

  // Removes character `pos` (from 1), if there is one.
  void Erase(int pos) {
    if (pos >= 1 && pos <= Size()) text_.erase(static_cast<size_t>(pos - 1), 1);
  }

  int16_t Width(char ch) const { return CharWidth(s_, static_cast<uint8_t>(ch)); }
  int16_t Width(std::string_view text) const { return TextWidth(s_, text); }

  int16_t CursorX() const {
    if (own_font_) return Int16(start_x_ + Width(Copy(1, cursor_)));
    return Int16(start_x_ + cursor_);
  }

  // Text at x on the field's row: drawn in the own font, or written at the console cursor, which
  // the blink left on the cursor's cell.
  void Show(int16_t x, std::string_view text) {
    if (own_font_) {
      DrawText(s_, pc_, x, y_, text);
    } else {
      platform::ConsoleWrite(pc_,
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
  }

  // A blank at the console cursor, where the adapter form's last output ended.
  void ShowBlank() { platform::ConsoleWriteChar(pc_, ' '); }

  // Text at x on the field's row: drawn in the own font, or written through the console from
  // that cell on.
  void Put(int16_t x, std::string_view text) {
    if (own_font_) {
      DrawText(s_, pc_, x, y_, text);
    } else {
      WriteAt(s_, pc_, x, y_, text);
    }
  }

  void ClearStrip(int x, int w) {
    ClearPixels(pc_, Int16(x), y_, Int16(w), static_cast<int16_t>(s_.LineHeight));
  }

  // The whole field again: the text, and blanks for the rest of its width from cell k on.
  void Redraw(int k) {
    if (own_font_) {
      ClearStrip(start_x_, max_len_ * Width(' '));
      DrawText(s_, pc_, start_x_, y_, text_);
      return;
    }
    WriteAt(s_, pc_, start_x_, y_, Copy(1, max_len_));
    if (k < max_len_) ClearCells(s_, pc_, Int16(start_x_ + k), y_, Int16(max_len_ - k));
  }

  // The cursor and the character under it in turn until a key is waiting.
  void Blink(int16_t x) {
    const char under = cursor_ == length_ ? ' ' : At(cursor_ + 1);
    const std::string_view glyph(keys_.InsertMode ? &kInsertCursor : &kOverwriteCursor, 1);
    const std::string_view under_text(&under, 1);
    // In an own font the cursor is drawn as wide as the character under it, so that it hides it
    // and the character, drawn the same way, hides the cursor again. A byte, like the setting.
    if (own_font_) s_.FixedGlyphWidth = static_cast<uint8_t>(Width(under) - s_.CharSpacing);
    const AwaitingKey awaiting(pc_);
    do {
      Put(x, glyph);
      WaitOrKey(pc_, kBlinkSteps);
      Put(x, under_text);
      WaitOrKey(pc_, kBlinkSteps);
    } while (!KeyWaiting(pc_));
    s_.FixedGlyphWidth = 0;
    if (!own_font_) platform::ConsoleGotoXY(pc_, x, y_);
  }

  void Dispatch(int16_t x) {
    if (keys_.KeyCode == 0) {
      if (InCharSet(mode_, keys_.KeyChar)) {
        Type(x, static_cast<char>(keys_.KeyChar));
      } else if (keys_.KeyChar == kBackspace) {
        Backspace(x);
      } else if (keys_.KeyChar == kEnter) {
        done_ = true;
      }
      return;
    }
    if (keys_.KeyCode == kIns) {
      keys_.InsertMode = !keys_.InsertMode;
      return;
    }
    if (keys_.KeyCode == kEsc) {
      text_ = saved_;
      Redraw(Size());
      length_ = max_len_;
      done_ = true;
      return;
    }
    if (keys_.InsertMode) {
      EditingKey(x);
    } else if (keys_.KeyCode != kDel) {
      done_ = true;
    }
  }

  // The keys that move the cursor or delete, which only insert mode has. Any other key ends the
  // editing.
  void EditingKey(int16_t x) {
    switch (keys_.KeyCode) {
      case kLeft:
        if (cursor_ > 0) --cursor_;
        break;
      case kRight:
        if (cursor_ < length_) ++cursor_;
        break;
      case kHome:
        cursor_ = 0;
        break;
      case kEnd:
        // Never before the start, also in a field of no width.
        cursor_ = length_ < max_len_ ? length_ : std::max(max_len_ - 1, 0);
        break;
      case kCtrlLeft:
        do {
          if (cursor_ > 0) --cursor_;
        } while (cursor_ != 0 && !AtWordStart());
        break;
      case kCtrlRight:
        // The cursor can stand past the result's length after overwriting a text longer than
        // it; the move stops there rather than looking for a length it cannot reach.
        do {
          if (cursor_ < length_) ++cursor_;
        } while (cursor_ < length_ && !AtWordStart());
        break;
      case kCtrlEnd:
        if (length_ > cursor_) {
          text_.erase(static_cast<size_t>(std::min(cursor_, Size())),
                      static_cast<size_t>(length_ - cursor_));
        }
        length_ = cursor_;
        Redraw(Size());
        break;
      case kDel:
        Delete(x);
        break;
      default:
        done_ = true;
    }
  }

  // The cursor on the first character of a word: a blank before it, none under it.
  bool AtWordStart() const { return At(cursor_) == ' ' && At(cursor_ + 1) != ' '; }

  void Type(int16_t x, char ch) {
    if (cursor_ < limit_) ++cursor_;
    if (keys_.InsertMode) {
      if (length_ < limit_) ++length_;
      const int at = std::clamp(cursor_, 1, Size() + 1);
      text_.insert(static_cast<size_t>(at - 1), 1, ch);
      if (Size() > kMaxChars) text_.resize(kMaxTextBytes);
      Show(x, Copy(cursor_, max_len_ - cursor_ + 1));
      return;
    }
    Show(x, std::string_view(&ch, 1));
    if (own_font_) {
      // A character of another width moves the rest of the line; a narrower one leaves the end
      // of the old line to blank.
      const int d = cursor_ < length_ ? Width(At(cursor_)) - Width(ch) : 0;
      if (d != 0) DrawText(s_, pc_, Int16(x + Width(ch)), y_, Copy(cursor_ + 1, length_ - cursor_));
      if (d > 0) ClearStrip(start_x_ + Width(text_) - d, d);
    }
    if (x == start_x_) {
      // Typing over the first character starts a new answer: the old text goes.
      if (own_font_) {
        ClearStrip(start_x_ + Width(ch), Width(text_) - Width(ch));
      } else {
        ClearCells(s_, pc_, Int16(start_x_ + 1), y_, Int16(max_len_ - 1));
      }
      text_.assign(1, ch);
      length_ = 1;
    } else if (Size() >= cursor_ && cursor_ >= 1) {
      text_[static_cast<size_t>(cursor_ - 1)] = ch;
    } else {
      if (Size() < kMaxChars) text_.push_back(ch);
      if (length_ < limit_) ++length_;
    }
  }

  void Backspace(int16_t x) {
    if (cursor_ <= 0 || length_ <= 0) return;
    const int16_t d = Width(At(cursor_));
    Erase(cursor_);
    const std::string_view rest = Copy(cursor_, std::min<int>(length_, max_len_) - cursor_ + 1);
    Put(Int16(own_font_ ? x - d : x - 1), rest);
    --length_;
    if (own_font_) {
      ClearStrip(start_x_ + Width(text_), d);
    } else if (length_ < max_len_) {
      ShowBlank();
    }
    --cursor_;
  }

  void Delete(int16_t x) {
    if (cursor_ >= length_) return;
    const int16_t d = Width(At(cursor_ + 1));
    Erase(cursor_ + 1);
    --length_;
    Show(x, Copy(cursor_ + 1, std::min<int>(length_, max_len_) - cursor_));
    if (own_font_) {
      ClearStrip(start_x_ + Width(text_), d);
    } else if (length_ < max_len_) {
      ShowBlank();
    }
  }

  ScreenState& s_;
  KeyState& keys_;
  platform::Machine& pc_;
  const bool own_font_;
  const int max_len_;
  const uint8_t mode_;
  std::string text_;
  const std::string saved_;
  // The length of the result, which can fall short of the text's after typing at the limit.
  int length_;
  int cursor_ = 0;  // characters before the cursor
  int16_t start_x_ = 0;
  int16_t y_ = 0;
  int limit_ = 0;  // how far typing can take the cursor and the length
  bool done_ = false;
};

}  // namespace

uint8_t FoldKeyChar(uint8_t mode, uint8_t ch) {
  if (mode >= kCharSetModes.size()) return ch;
  switch (kCharSetModes[mode].folding) {
    case CaseFolding::ToLower:
      return ch >= 'A' && ch <= 'Z' ? static_cast<uint8_t>(ch - 'A' + 'a') : ch;
    case CaseFolding::ToUpper:
      return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
    case CaseFolding::None:
      break;
  }
  return ch;
}

bool InCharSet(uint8_t mode, uint8_t ch) {
  if (mode >= kCharSetModes.size()) return false;
  const CharSetMode& set = kCharSetModes[mode];
  if (set.any) {
    if (ch == 8 || ch == 10 || ch == 12 || ch == 13) return false;
    return set.digits || !IsDigit(ch);
  }
  return (set.numeric && (IsDigit(ch) || ch == '-' || ch == '.')) ||
         (set.lower && ch >= 'a' && ch <= 'z') || (set.upper && ch >= 'A' && ch <= 'Z');
}

std::string EditLine(ScreenState& s, KeyState& keys, platform::Machine& pc, int16_t col,
                     int16_t row, uint8_t limit, uint8_t mode, std::string_view text) {
  return LineEditor(s, keys, pc, col, row, limit, mode, text).Run();
}

}  // namespace lectern::screen
