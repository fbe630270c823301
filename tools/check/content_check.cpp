// The checks of what frames show: pictures in the library, fonts, input fields and their
// answers, and text that runs off the screen.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "numbers/counters.h"
#include "pictures/img_file.h"
#include "pictures/picture_windows.h"
#include "platform/near_names.h"
#include "platform/shown_text.h"
#include "screen/text_windows.h"
#include "store/coded_fields.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"
#include "tools/check/check_context.h"

namespace lectern::tools::check {

namespace {

using store::FileKind;

constexpr size_t kFontSlots = 4;
constexpr int kTextColumns = 80;
constexpr int kTextLineMaxChars = 127;  // a text window's line keeps no more
// Modes 0 to 4 are graphics modes. In a frame's record a greater number means the frame keeps the
// mode it finds; in the settings it means the lesson starts on the text screen.
constexpr uint8_t kLastGraphicsMode = 4;
constexpr auto kTransparentMode = static_cast<uint8_t>(store::PictureMode::Transparent);
constexpr auto kShowMode = static_cast<uint8_t>(store::FieldMode::Show);
constexpr auto kEnterMode = static_cast<uint8_t>(store::FieldMode::Enter);
constexpr auto kEditMode = static_cast<uint8_t>(store::FieldMode::ShowThenEdit);
constexpr auto kTypedNumber = static_cast<uint8_t>(store::CounterOperator::TypedNumber);

// The bits a pixel a picture was made with, told by its size: a picture's rows take as many bytes
// as its width needs at the screen's bits a pixel, 2 in the four-colour modes and 1 in mode 4, so
// a picture whose rows fit only one of them was made for that one. 0 when its size fits both or
// neither.
int PictureBitsPerPixel(const pictures::ILBEntryFields& entry) {
  std::vector<uint8_t> bitmap(pictures::kPictureBufferBytes);
  const size_t size = pictures::UnpackImage(entry.Packed, bitmap);
  // Fewer bytes than the header hold no width or height to read, so the picture's depth stays
  // unknown and the mode check passes over it.
  if (size < pictures::kBitmapHeaderBytes) return 0;
  // The header keeps width and height less one, low byte first: bytes 3F 01 read as 319, so the
  // picture is 320 pixels wide.
  const auto width_px = static_cast<uint16_t>((bitmap[0] | bitmap[1] << 8) + 1);
  const size_t height_px = static_cast<size_t>(bitmap[2] | bitmap[3] << 8) + 1;
  const auto fits = [&](int bits) {
    return size ==
           pictures::kBitmapHeaderBytes + height_px * pictures::BitmapRowBytes(width_px, bits);
  };
  // Both depths can fit when a narrow row fills the same whole bytes either way, and neither fits
  // when the size follows some other rule. A row of 8 pixels does tell them apart: 1 byte at 1 bit
  // a pixel, 2 bytes at 2 bits.
  if (fits(1) == fits(2)) return 0;
  return fits(1) ? 1 : 2;
}

// A frame that sets its mode shows its pictures in it; one that keeps the mode, in the start mode
// when no frame of the lesson sets another.
void CheckPictureMode(CheckContext& c, const std::vector<uint8_t>& frame, int16_t entry_record,
                      const std::string& shown, const pictures::ILBEntryFields& entry) {
  uint8_t mode = store::ScreenMode(frame);
  // A frame that keeps the mode has a known one only when all run frames keep it, since then the
  // start mode never changes. Once one frame sets a mode, the mode here depends on the learner's
  // way to the frame, so nothing is said.
  if (mode > kLastGraphicsMode) {
    const bool one_mode = std::all_of(c.run_frames.begin(), c.run_frames.end(), [](const auto& f) {
      return store::ScreenMode(f) > kLastGraphicsMode;
    });
    mode = c.view.settings.StartScreenMode;
    if (!one_mode || mode > kLastGraphicsMode) return;
  }
  const int made = PictureBitsPerPixel(entry);
  const int shows = mode == kLastGraphicsMode ? 1 : 2;
  if (made == 0 || made == shows) return;
  c.Add(Severity::Warning, FileKind::PIC, entry_record, "picture",
        "'" + shown + "' was made for " +
            (made == 1 ? std::string("mode 4 (two colours, 1 bit a pixel)")
                       : std::string("the four-colour modes 0 to 3 (2 bits a pixel)")) +
            ", but the frame shows it in mode " + std::to_string(mode) +
            ", where its rows read as other pixels");
}

}  // namespace

// Goes from each frame as it is run to its one picture window and along that window's pictures,
// because the mode a picture is shown in belongs to the frame. The name is looked up first; the
// depth and mask checks need a picture that was found.
void CheckPictures(CheckContext& c) {
  if (c.view.library_damaged) return;  // its entries are not known
  std::vector<std::string> names;
  for (const pictures::ILBEntryFields& entry : c.view.library) names.push_back(entry.Name);
  const auto has = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  const std::string shown_library =
      platform::ShownLessonText(source::LibraryFileName(c.view.program));
  const numbers::Counters zero{};
  // Frames often share a window, and unpacking its pictures again in the same mode would find
  // nothing new. The mode is part of the key because the same picture can suit one mode and not
  // another.
  std::set<std::pair<int16_t, uint8_t>> looked_at;  // windows by the mode they are shown in
  for (const std::vector<uint8_t>& frame : c.run_frames) {
    const int16_t window = store::PiwIndex(frame);
    // A negative link means no picture window. One past the end must be skipped before its record
    // is read; CheckChains reports it.
    if (window < 0 || static_cast<size_t>(window) >= c.Count(FileKind::PIW)) continue;
    if (!looked_at.emplace(window, store::ScreenMode(frame)).second) continue;
    const int16_t first =
        store::piw::FirstPicture(c.view.store.Record(FileKind::PIW, static_cast<size_t>(window)));
    for (const int16_t r : c.Chain(FileKind::PIC, first)) {
      const std::span<const uint8_t> pic =
          c.view.store.Record(FileKind::PIC, static_cast<size_t>(r));
      const std::string stored(store::pic::Name(pic));
      // A counter in the name is known only while the lesson runs; a number is known now.
      const size_t open = stored.find('(');
      // A letter after the bracket marks a counter, so such a name is passed over, while a digit
      // there goes on to be looked up. The cast matters: std::isalpha is undefined for a negative
      // char, which a byte above 127 may be.
      if (open != std::string::npos && open + 1 < stored.size() &&
          std::isalpha(static_cast<unsigned char>(stored[open + 1]))) {
        continue;
      }
      // Counters at zero are enough to build the name, since names that take a counter's value
      // have been skipped above.
      const std::string name = pictures::PicFileName(zero, stored);
      const std::string shown = platform::ShownLessonText(name);
      if (!has(name)) {
        // The keyword is tried after the library, so a library picture that bears this name is
        // checked like the others.
        if (name == "NEWBACK") continue;  // the keyword: the screen becomes the background
        c.Add(Severity::Error, FileKind::PIC, r, "picture",
              (c.view.library_present
                   ? "'" + shown + "' is not in " + shown_library
                   : "there is no " + shown_library + " to find '" + shown + "' in") +
                  ", and the player shows \"" + platform::ShownLessonText(stored) + " NOT FOUND\"" +
                  platform::ShownLessonText(platform::DidYouMean(name, names)));
        continue;
      }
      // The dereference relies on has() having just found this name in the same library; moving
      // the call above that test would break it.
      CheckPictureMode(c, frame, r, shown, *FindILBEntry(c.view.library, name));
      // A mask is a library entry of its own, named as the picture with '&' added: for 'TREE' it
      // is 'TREE&'.
      if (store::pic::Mode(pic) == kTransparentMode && !has(name + "&")) {
        c.Add(Severity::Warning, FileKind::PIC, r, "mode",
              "transparent, but " + shown_library + " has no mask '" + shown +
                  "&', so the player draws the picture with XOR instead");
      }
    }
  }
}

// Looks first at the fonts themselves, then at the text windows that choose them. The second pass
// runs even without fonts, as a window asking for one is then an error.
void CheckFonts(CheckContext& c) {
  const std::string file = source::kFontsFile;
  for (size_t n = 0; n < c.view.fonts.size(); ++n) {
    const store::FontFields& font = c.view.fonts[n];
    // Glyphs of a font beyond the slots are not checked, because the player never draws them.
    if (n >= kFontSlots) {
      c.Add(Severity::Warning, file, static_cast<int>(n), "",
            "the player has four font slots, so this font and any after it are never used");
      continue;
    }
    // A glyph runs from its own start to the next character's, so the last start word serves only
    // as an end, and the loop stops one short of it.
    for (size_t ch = 0; ch + 1 < store::kGlyphStartWords; ++ch) {
      const uint16_t start = font.GlyphStart[ch], next = font.GlyphStart[ch + 1];
      // With start no greater than next, bounding next bounds both. Equal values pass as an empty
      // glyph; a start of 40 with a next of 30 is reported as backwards.
      if (next <= store::kGlyphBitmapBytes && start <= next) continue;
      c.Add(Severity::Warning, file, static_cast<int>(n), "glyphs",
            "character " + std::to_string(ch) + "'s columns run from " + std::to_string(start) +
                " to " + std::to_string(next) +
                (next > store::kGlyphBitmapBytes ? ", past the 1801 columns of the bitmap"
                                                 : ", backwards") +
                ", so its glyph is cut or empty");
      // One finding a font is enough: a damaged table would otherwise give one for nearly each
      // character.
      break;
    }
  }
  const bool present = c.view.files.contains(file);
  for (size_t r = 0; r < c.Count(FileKind::TXW); ++r) {
    if (!c.Reached(FileKind::TXW, r)) continue;
    const uint8_t byte = store::txw::FontByte(c.view.store.Record(FileKind::TXW, r));
    const screen::FontChoice choice = screen::UnpackFontByte(byte);
    // Font 0 takes nothing from FONTS, so it is right with or without that file.
    if (choice.font == 0) continue;
    if (!present) {
      // Keeping the current font is an error here too, since the player looks for the file for it
      // as well.
      c.Add(Severity::Error, FileKind::TXW, static_cast<int>(r), "font",
            (choice.font == screen::kKeepFont ? std::string("keeps the current font")
                                              : "font " + std::to_string(choice.font)) +
                ", but the lesson has no FONTS file: the player shows \"FONTS not present\"");
    } else if (choice.font != screen::kKeepFont && choice.font > c.view.fonts.size()) {
      // Fonts are numbered from 1 in the font byte, so the count itself is still a good number:
      // with 3 fonts, 3 passes and 4 is reported.
      c.Add(Severity::Warning, FileKind::TXW, static_cast<int>(r), "font",
            "font " + std::to_string(choice.font) + ", but FONTS holds " +
                std::to_string(c.view.fonts.size()) +
                ", so the player finds an empty slot and writes in the adapter's font");
    }
  }
}

// Gathers who reads each field's answers before judging a single field, because the reader may be
// a counter operation or a field with a higher record number. Width, height and item count are
// judged by the field's record alone.
void CheckInputFields(CheckContext& c) {
  // Which fields' answers are read: by an `I` operation, or shown by another field on the same
  // data. An `I` whose field comes from a counter could read any.
  std::vector<bool> read_by_op(c.Count(FileKind::INP), false);
  bool any_field = false;
  for (size_t r = 0; r < c.Count(FileKind::CTR); ++r) {
    if (!c.Reached(FileKind::CTR, r)) continue;
    const std::span<const uint8_t> ctr = c.view.store.Record(FileKind::CTR, r);
    // The bit that says the operand is a counter is masked off, so both forms of the `I` operation
    // are recognised; the next test then tells them apart.
    if ((store::ctr::Operator(ctr) & ~store::kOperandIsCounter) != kTypedNumber) continue;
    if (store::ctr::Operator(ctr) & store::kOperandIsCounter) {
      // Which field such an operation reads is known only while the lesson runs. From here on no
      // field can be called unread, so this one flag silences that warning for the whole lesson.
      any_field = true;
      continue;
    }
    // The operand is a real number and is rounded to a record: 2.6 names field 3, and -0.4 names
    // field 0. The range test must come before the cast and the index.
    const double field = std::round(store::ctr::Operand(ctr));
    if (field >= 0 && field < static_cast<double>(read_by_op.size())) {
      read_by_op[static_cast<size_t>(field)] = true;
    }
  }
  // Counts frames, not places in chains: a chain lists a record once, so one frame adds at most 1
  // to a field. A variant frame counts beside its base, as both show the field.
  std::vector<int> frames_showing(c.Count(FileKind::INP), 0);
  for (const std::vector<uint8_t>& frame : c.run_frames) {
    for (const int16_t r : c.Chain(FileKind::INP, store::InpIndex(frame))) {
      ++frames_showing[static_cast<size_t>(r)];
    }
  }
  // The fields frames show that show their data, by their first data record.
  std::map<int16_t, std::vector<size_t>> showing_data;
  // Records are visited in order, so each list rises. A field no frame shows cannot bring an
  // answer back to the learner and is left out.
  for (size_t r = 0; r < c.Count(FileKind::INP); ++r) {
    const std::span<const uint8_t> inp = c.view.store.Record(FileKind::INP, r);
    const uint8_t mode = store::inp::FieldMode(inp);
    if (frames_showing[r] > 0 && (mode == kShowMode || mode == kEditMode)) {
      showing_data[store::inp::FirstData(inp)].push_back(r);
    }
  }
  for (size_t r = 0; r < c.Count(FileKind::INP); ++r) {
    if (!c.Reached(FileKind::INP, r)) continue;
    const std::span<const uint8_t> inp = c.view.store.Record(FileKind::INP, r);
    const int record = static_cast<int>(r);
    const uint8_t width = store::inp::ItemWidth(inp);
    const uint8_t mode = store::inp::FieldMode(inp);
    if (width == 0) {
      c.Add(Severity::Error, FileKind::INP, record, "item_width",
            "0: an item needs at least one character");
    }
    if (store::inp::ColumnHeight(inp) == 0) {
      c.Add(Severity::Error, FileKind::INP, record, "column_height",
            "0: a column needs at least one item");
    }
    const int16_t data = store::inp::FirstData(inp);
    const int16_t last = store::inp::LastItem(inp);
    // The width test also guards the division below, as a width of 0 was reported above but not
    // skipped.
    if (mode == kShowMode && width > 0 && last >= 1 && data >= 0) {
      // Each data record holds whole items, and the bytes left over hold none. If a record had 20
      // bytes, a width of 7 would give 2 items a record, so 6 over a chain of three.
      const size_t items = c.Chain(FileKind::DAT, data).size() * (store::kDatItemsBytes / width);
      if (static_cast<size_t>(last) > items) {
        c.Add(Severity::Warning, FileKind::INP, record, "last_item",
              "item " + std::to_string(last) + " is past the field's data, which holds " +
                  std::to_string(items) + " items, and shows empty");
      }
    }
    // Fields that store no answer, or that no frame shows, have nothing to lose.
    if ((mode != kEnterMode && mode != kEditMode) || frames_showing[r] == 0 || any_field) continue;
    // A field that shows its data before editing reads its own answer back when a second frame
    // shows it.
    if (read_by_op[r] || (mode == kEditMode && frames_showing[r] > 1)) continue;
    const auto showers = showing_data.find(data);
    // Such a list may hold this field itself, which is no other reader. For field 7, a list of 7
    // alone does not count; 7 and 9, or 9 alone, do. Fields without data share the key -1 but no
    // answers, hence the test of data.
    if (data >= 0 && showers != showing_data.end() &&
        (showers->second.size() > 1 || showers->second.front() != r)) {
      continue;
    }
    c.Add(Severity::Warning, FileKind::INP, record, "mode",
          "the learner's answers are stored, but no frame reads them again (no `I` operation "
          "names this field, and no other field shows its data)");
  }
}

// A frame that keeps the screen mode may be shown in any mode the lesson uses, so it is measured
// against the widest of them; a lesson that starts on the text screen stays there.
void CheckTextEdges(CheckContext& c) {
  const uint8_t start = c.view.settings.StartScreenMode;
  const bool text_lesson = start > kLastGraphicsMode;
  const auto width_of = [](uint8_t mode) { return mode == kLastGraphicsMode ? 640 : 320; };
  const std::vector<std::vector<uint8_t>>& frames = c.run_frames;
  // Starts from the start mode and gives way only to a wider one, so a frame that keeps the mode
  // is reported only if its text runs off the widest screen it may meet.
  uint8_t widest = start;
  for (const std::vector<uint8_t>& frame : frames) {
    const uint8_t mode = store::ScreenMode(frame);
    if (mode <= kLastGraphicsMode && width_of(mode) > width_of(widest)) widest = mode;
  }
  std::set<std::pair<int16_t, uint8_t>> measured;  // window chains by the mode they are shown in
  for (const std::vector<uint8_t>& frame : frames) {
    const uint8_t own = store::ScreenMode(frame);
    const uint8_t mode = own <= kLastGraphicsMode ? own : widest;
    const int width_px = width_of(mode);
    const std::string where = text_lesson ? "the text screen" : "mode " + std::to_string(mode);
    // Frames that share a window chain in the same mode would measure the same text again.
    if (!measured.emplace(store::TxwIndex(frame), mode).second) continue;
    for (const int16_t w : c.Chain(FileKind::TXW, store::TxwIndex(frame))) {
      const std::span<const uint8_t> txw =
          c.view.store.Record(FileKind::TXW, static_cast<size_t>(w));
      const screen::FontChoice choice = screen::UnpackFontByte(store::txw::FontByte(txw));
      // Its width depends on windows shown before it, perhaps by another frame, so no measure here
      // would hold.
      if (choice.font == screen::kKeepFont) continue;  // the font an earlier window chose
      const store::FontFields* font = nullptr;
      // Font numbers count from 1 and the vector from 0. A null font, also the case for a number
      // FONTS does not hold, is measured in plain columns of 8 pixels.
      if (!text_lesson && choice.font > 0 && choice.font <= c.view.fonts.size()) {
        font = &c.view.fonts[choice.font - 1u];
      }
      const auto char_px = [&](uint8_t ch) {
        return static_cast<int>(store::GlyphColumns(*font, ch).size()) + choice.spacing;
      };
      // The null test must come first, as char_px dereferences the font.
      if (font != nullptr && char_px(' ') <= 0) font = nullptr;  // the player's fallback
      std::string text;
      // The records are joined before lines are split, because a line may begin in one text record
      // and end in the next.
      for (const int16_t t : c.Chain(FileKind::TXT, store::txw::FirstText(txw))) {
        const std::span<const uint8_t> chars =
            store::txt::Text(c.view.store.Record(FileKind::TXT, static_cast<size_t>(t)));
        text.append(chars.begin(), chars.end());
      }
      const int left = store::txw::Left(txw);
      int line_number = 1;
      std::string line;
      // Measures one finished line from the window's left column, which counts from 1. In a
      // 320-pixel mode there are 320 / 8 = 40 columns: from column 5, 36 characters reach 40 and
      // fit, and 37 reach 41 and are reported. With a font, the columns to the left are each as
      // wide as its space.
      const auto measure = [&] {
        // Characters the window drops must not be measured: a line of 200 counts as 127.
        line.resize(std::min<size_t>(line.size(), kTextLineMaxChars));
        int reach = 0, edge = 0;
        std::string unit;
        if (font != nullptr) {
          reach = char_px(' ') * (left - 1);
          for (const char ch : line) reach += char_px(static_cast<uint8_t>(ch));
          edge = width_px;
          unit = " pixels";
        } else {
          reach = left - 1 + static_cast<int>(line.size());
          edge = text_lesson ? kTextColumns : width_px / 8;
          unit = " columns";
        }
        if (reach > edge) {
          c.Add(Severity::Warning, FileKind::TXW, w, "text",
                "line " + std::to_string(line_number) + " reaches " + std::to_string(reach) + unit +
                    " across " + where + ", which has " + std::to_string(edge) + unit +
                    (font != nullptr ? " in font " + std::to_string(choice.font) : ""));
        }
      };
      for (const char ch : text) {
        // Carriage returns take no room, so CR LF ends a line once.
        if (ch == '\r') continue;
        if (ch != '\n') {
          line += ch;
          continue;
        }
        measure();
        line.clear();
        ++line_number;
      }
      // The last line may lack a newline and would otherwise go unmeasured.
      if (!line.empty()) measure();
    }
  }
}

}  // namespace lectern::tools::check
