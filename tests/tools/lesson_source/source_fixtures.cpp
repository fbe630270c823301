#include "source_fixtures.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "pictures/image_library.h"
#include "pictures/img_file.h"
#include "platform/key_bytes.h"
#include "platform/key_names.h"
#include "store/coded_fields.h"
#include "store/record_writer.h"
#include "tools/lesson_source/compiler.h"
#include "tools/lesson_source/decompiler.h"

namespace lectern::tools::source::testing {
namespace {

namespace fs = std::filesystem;
using store::FileKind;

// Takes the remainder of the engine's output instead of using a library distribution: the C++
// standard fixes the numbers of std::mt19937 for a seed, but not the results of the distributions.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // Gives 0 to n - 1; n must be above 0, since it is the divisor. Chance(30) is therefore true for
  // the values 0 to 29 out of 100.
  int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  uint8_t Byte() { return static_cast<uint8_t>(engine_()); }
  std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = Byte();
    return bytes;
  }

 private:
  std::mt19937 engine_;
};

// A reference to a record of a kind with `count` records: mostly none or a real one, now and
// then a free mark or garbage.
int16_t Reference(Random& r, size_t count) {
  // With records present, 35 rolls in 100 give -1, 50 a real index, 5 the mark -2 and 10 any
  // int16_t value. With none, 90 give -1 and 10 any value; that case has to be settled first, as
  // Below(0) would divide by zero.
  const int roll = r.Below(100);
  if (roll < 35 || count == 0) return roll < 90 ? -1 : static_cast<int16_t>(r.Below(65536) - 32768);
  if (roll < 85) return static_cast<int16_t>(r.Below(static_cast<int>(count)));
  if (roll < 90) return -2;
  return static_cast<int16_t>(r.Below(65536) - 32768);
}

// The length runs from 0 to max_chars inclusive. Quotes, backslashes and line ends are among the
// letters, and about one character in five is any byte at all, so the escaping in the source is
// put to the test.
std::string RandomText(Random& r, size_t max_chars) {
  static const std::string kLetters = "abcdefgh XYZ\n\n0123\"\\.,";
  std::string text;
  const size_t n = static_cast<size_t>(r.Below(static_cast<int>(max_chars) + 1));
  for (size_t i = 0; i < n; ++i) {
    text.push_back(r.Chance(80)
                       ? kLetters[static_cast<size_t>(r.Below(static_cast<int>(kLetters.size())))]
                       : static_cast<char>(r.Byte()));
  }
  return text;
}

// raw holds the bytes that the fields are written over. Once it is emptied, noise left from
// parsing no longer has to be kept in the source.
template <class Fields>
Fields Underneath(Random& r, Fields fields) {
  // Half the records carry nothing under their fields, so the readable forms get their turn.
  if (r.Chance(50)) fields.raw = {};
  return fields;
}

// Parses noise of the record's size, then in 60 cases of 100 replaces chosen fields with plausible
// values. The links are drawn anew either way, as random bits would seldom hit one of at most six
// records. counts is complete before the first record is made, so a link may point to a record
// that comes later.
std::vector<uint8_t> RandomRecord(Random& r, FileKind kind, const std::array<size_t, 10>& counts) {
  const std::vector<uint8_t> noise = r.Bytes(store::RecordSizeBytes(kind));
  const auto count = [&](FileKind k) { return counts[store::KindIndex(k)]; };
  const auto frame = [&] { return Reference(r, count(FileKind::MOM)); };
  const bool nice = r.Chance(60);
  switch (kind) {
    case FileKind::MOM: {
      store::MomFields f = store::ParseMomRecord(noise);
      static const std::vector<std::string> kNames = {"START", "A", "B", "", "A.B", "END"};
      if (nice) {
        // Six names serve up to six frames, so repeated names are common, beside an empty one and
        // one with a dot.
        f.Name = kNames[static_cast<size_t>(r.Below(static_cast<int>(kNames.size())))];
        f.ClearScreen = static_cast<uint8_t>(r.Below(2));
        f.ScreenMode = r.Chance(50) ? 0xFF : static_cast<uint8_t>(r.Below(7));
        f.BackColor = r.Chance(50) ? 0xFF : static_cast<uint8_t>(r.Below(16));
      }
      f.XitIndex = Reference(r, count(FileKind::XIT));
      f.CtrIndex = Reference(r, count(FileKind::CTR));
      f.TxwIndex = Reference(r, count(FileKind::TXW));
      f.PiwIndex = Reference(r, count(FileKind::PIW));
      f.InpIndex = Reference(r, count(FileKind::INP));
      f.XkyIndex = Reference(r, count(FileKind::XKY));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::XKY: {
      store::XkyFields f = store::ParseXkyRecord(noise);
      if (nice) {
        const auto table = platform::KeyNameTable();
        const platform::Key key =
            table[static_cast<size_t>(r.Below(static_cast<int>(table.size())))].key;
        const platform::KeyBytes bytes = platform::KeyBytesOf(key, platform::KeyLetters::AsTyped);
        f.Code = bytes.code;
        // Now and then one of the two defaults, which follow each other.
        f.Char = r.Chance(20) ? static_cast<uint8_t>(store::kNoKeyDefault + r.Below(2))
                              : bytes.character;
        f.TargetFrame = frame();
      }
      f.NextKey = Reference(r, count(kind));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::CTR: {
      store::CtrFields f = store::ParseCtrRecord(noise);
      if (nice) {
        static const std::string kOps = "=+-*/SCPKIEDE0249XZ";
        f.Operator =
            static_cast<uint8_t>(kOps[static_cast<size_t>(r.Below(static_cast<int>(kOps.size())))] |
                                 (r.Chance(20) ? store::kOperandIsCounter : 0));
        // Whole numbers from 0 to 2999, or sevenths between -1000/7 and 1000/7. Most sevenths have
        // no exact binary form, so the source must carry enough digits to read back the same
        // double.
        f.Operand = r.Chance(70) ? r.Below(3000) : (r.Below(2001) - 1000) / 7.0;
        f.CounterIndex = r.Byte();
      }
      f.NextOp = Reference(r, count(kind));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::XIT: {
      store::XitFields f = store::ParseXitRecord(noise);
      if (nice) {
        // Low may lie above High: it can be 9, while High is at most 19 / 4.0 = 4.75.
        f.Low = r.Chance(30) ? store::counter_ref::ExitBoundOf(r.Below(256)) : r.Below(10);
        f.High = r.Below(20) / 4.0;
        f.TargetFrame = frame();
      }
      f.NextExit = Reference(r, count(kind));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::TXW: {
      store::TxwFields f = store::ParseTxwRecord(noise);
      if (nice) {
        f = store::TxwFields{.Left = static_cast<int16_t>(r.Below(80)),
                             .WindowKind = static_cast<uint8_t>(r.Below(5)),
                             .FontByte = static_cast<uint8_t>(r.Chance(80) ? r.Below(64) : 255)};
      }
      f.FirstText = Reference(r, count(FileKind::TXT));
      f.NextWindow = Reference(r, count(kind));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::TXT: {
      store::TxtFields f = store::ParseTxtRecord(noise);
      if (nice) f.Text = RandomText(r, r.Chance(50) ? 20 : 255);
      f.NextText = Reference(r, count(kind));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::PIW: {
      store::PiwFields f = store::ParsePiwRecord(noise);
      if (nice)
        f = store::PiwFields{.Right = 319, .Bottom = 199, .Kind = static_cast<uint8_t>(r.Below(4))};
      f.FirstPicture = Reference(r, count(FileKind::PIC));
      f.NextWindow = Reference(r, count(kind));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::PIC: {
      store::PicFields f = store::ParsePicRecord(noise);
      if (nice) {
        f = store::PicFields{.Name = r.Chance(50) ? "BALL" : "CAR(B3)",
                             .X = r.Chance(20) ? store::counter_ref::PictureValueOf(r.Below(256))
                                               : static_cast<int16_t>(r.Below(300)),
                             .Mode = static_cast<uint8_t>(r.Below(7)),
                             .RepeatCount = static_cast<int16_t>(r.Below(4) - 1)};
      }
      f.NextPicture = Reference(r, count(kind));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::INP: {
      store::InpFields f = store::ParseInpRecord(noise);
      if (nice) {
        f = store::InpFields{.Label = "NAME",
                             .Column = 10,
                             .FirstItem = static_cast<int16_t>(r.Below(4) - 1),
                             .FieldMode = static_cast<uint8_t>(r.Below(4)),
                             .ItemWidth = static_cast<uint8_t>(r.Below(4) * 20),
                             .EndKeyCode = static_cast<uint8_t>(r.Chance(50) ? 68 : 0)};
      }
      f.FirstData = Reference(r, count(FileKind::DAT));
      f.NextField = Reference(r, count(kind));
      return store::BuildRecord(Underneath(r, f));
    }
    case FileKind::DAT: {
      store::DatFields f = store::ParseDatRecord(noise);
      if (nice) {
        f.Items = store::BlankDatItems();
        // Answers of width 20 (or 40), as the player stores them.
        const size_t width = r.Chance(50) ? 20 : 40;
        // The bound counts the whole slot, so a remainder shorter than width stays blank. The
        // zeros go in before the text, which is at most width long, so a short answer ends in
        // zeros: two letters in a slot of 20 leave 18.
        for (size_t slot = 0; slot + width <= store::kDatItemsBytes; slot += width) {
          if (!r.Chance(40)) continue;
          const std::string text = RandomText(r, width);
          std::fill_n(f.Items.begin() + static_cast<std::ptrdiff_t>(slot), width, uint8_t{0});
          std::copy(text.begin(), text.end(), f.Items.begin() + static_cast<std::ptrdiff_t>(slot));
        }
      }
      f.NextData = Reference(r, count(kind));
      return store::BuildRecord(f);
    }
    default:
      return noise;
  }
}

std::vector<uint8_t> RandomPicture(Random& r) {
  if (r.Chance(30)) return r.Bytes(static_cast<size_t>(r.Below(90)));
  const auto width = static_cast<uint16_t>(1 + r.Below(40));
  const auto height = static_cast<uint16_t>(1 + r.Below(12));
  const int bits = r.Chance(50) ? 2 : 1;
  const size_t row_bytes = pictures::BitmapRowBytes(width, bits);
  std::vector<uint8_t> rows = r.Bytes(row_bytes * height);
  // The bits in use in a row's last byte, or 0 when it is full. Width 5 at 2 bits gives 10 % 8 =
  // 2, and 0xFF << 6 cut to a byte is the mask 0xC0. A full byte has to be skipped, since a shift
  // by 8 would clear it.
  const size_t used_bits = static_cast<size_t>(width) * static_cast<size_t>(bits) % 8;
  if (used_bits != 0 && r.Chance(80)) {
    // Clear the bits after each row's last pixel, as a picture taken from the screen has them.
    for (size_t row = 0; row < height; ++row) {
      rows[row * row_bytes + row_bytes - 1] &= static_cast<uint8_t>(0xFF << (8 - used_bits));
    }
  }
  return pictures::PackImage(pictures::PictureBitmap(width, height, rows));
}

}  // namespace

// name may include a subfolder, which is made if needed. The stream is a temporary, so the file is
// closed before the path is returned and can be read at once.
fs::path WriteSource(const fs::path& folder, const std::string& name, const std::string& text) {
  const fs::path path = folder / name;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

LessonFiles RandomLesson(uint32_t seed) {
  Random r(seed);
  LessonFiles lesson{.program = "RAND"};
  std::array<size_t, 10> counts{};
  for (size_t& count : counts) count = static_cast<size_t>(r.Below(7));
  for (const FileKind kind : store::kAllFileKinds) {
    const size_t count = counts[store::KindIndex(kind)];
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
      const std::vector<uint8_t> record = RandomRecord(r, kind, counts);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    if (r.Chance(10)) {
      // The length is 1 to the record size less 1, so the tail never adds up to another whole
      // record.
      const std::vector<uint8_t> tail = r.Bytes(
          1 + static_cast<size_t>(r.Below(static_cast<int>(store::RecordSizeBytes(kind)) - 1)));
      bytes.insert(bytes.end(), tail.begin(), tail.end());
    }
    // A kind without bytes gets an empty file in 30 cases of 100 and otherwise no file, and the
    // round trip must tell the two apart.
    if (!bytes.empty() || r.Chance(30)) lesson.files[RecordFileName(lesson.program, kind)] = bytes;
  }

  // Of the ten rolls, 0 to 6 build a full file, with extra bytes after it at 6; 7 and 8 give 0 to
  // 36 bytes of noise, and 9 gives no file.
  const int defaults = r.Below(10);
  if (defaults < 7) {
    store::DefaultsFields d = store::ParseDefaults(r.Bytes(37));
    d.ProgramName = lesson.program;
    if (r.Chance(50))
      d = store::DefaultsFields{.StartFrame = Reference(r, counts[0]),
                                .ProgramName = lesson.program};
    if (r.Chance(50))
      d.GlobalKeys[0] = {.Code = 0x3B, .Char = 0, .TargetFrame = Reference(r, counts[0])};
    std::vector<uint8_t> bytes = store::BuildDefaults(d);
    if (defaults == 6) {
      const std::vector<uint8_t> extra = r.Bytes(1 + static_cast<size_t>(r.Below(80)));
      bytes.insert(bytes.end(), extra.begin(), extra.end());
    }
    lesson.files[kDefaultsFile] = bytes;
  } else if (defaults < 9) {
    lesson.files[kDefaultsFile] = r.Bytes(static_cast<size_t>(r.Below(37)));
  }

  if (r.Chance(50)) {
    std::vector<uint8_t> fonts;
    const int count = r.Below(6);  // up to 5: one more than the player has slots for
    for (int i = 0; i < count; ++i) {
      std::vector<uint8_t> record;
      if (r.Chance(60)) {
        std::vector<store::Glyph> glyphs;
        for (int g = 0; g < 20; ++g)
          glyphs.push_back({r.Byte(), r.Bytes(static_cast<size_t>(r.Below(7)))});
        store::FontFields font = store::FontWithGlyphs(
            r.Chance(50) ? "SANS" : "", static_cast<uint8_t>(8 + r.Below(3)), glyphs);
        if (r.Chance(30)) font.raw[10] = 0x55;  // a leftover after the name
        record = store::BuildFontRecord(font);
      } else {
        record = r.Bytes(store::kFontRecordBytes);
      }
      fonts.insert(fonts.end(), record.begin(), record.end());
    }
    if (r.Chance(20)) {
      const std::vector<uint8_t> cut = r.Bytes(1 + static_cast<size_t>(r.Below(100)));
      fonts.insert(fonts.end(), cut.begin(), cut.end());
    }
    lesson.files[kFontsFile] = fonts;
  }

  if (r.Chance(60)) {
    std::vector<pictures::ILBEntryFields> entries;
    const int count = r.Below(4);
    for (int i = 0; i < count; ++i) {
      pictures::ILBEntryFields entry{
          .Name = r.Chance(70) ? "PIC" + std::to_string(r.Below(3)) : "A&/B",
          .Packed = RandomPicture(r)};
      // The length 3, the letters ABC, then bytes left over after the name.
      if (r.Chance(30)) entry.raw_name = {3, 'A', 'B', 'C', 'x', 'y', 0, 0, 9};
      entries.push_back(entry);
    }
    std::vector<uint8_t> library = pictures::BuildLibrary(entries);
    if (r.Chance(25)) {
      const std::vector<uint8_t> cut = r.Bytes(1 + static_cast<size_t>(r.Below(20)));
      library.insert(library.end(), cut.begin(), cut.end());
    }
    lesson.files[LibraryFileName(lesson.program)] = library;
  }
  if (r.Chance(30)) lesson.files[kTitleFile] = RandomPicture(r);
  if (r.Chance(30)) lesson.files[kCreditsFile] = RandomPicture(r);
  return lesson;
}

RoundTrip DecompileAndRebuild(const LessonFiles& lesson, const fs::path& folder) {
  const fs::path source = folder / "lesson.toml";
  RoundTrip trip;
  DecompileLesson(lesson, source);
  std::ifstream in(source, std::ios::binary);
  trip.source.assign(std::istreambuf_iterator<char>(in), {});
  trip.rebuilt = CompileLessonSource(source);
  trip.again = DecompileLessonText(trip.rebuilt, source);
  return trip;
}

std::string Difference(const LessonFiles& expected, const LessonFiles& actual) {
  if (expected.program != actual.program)
    return "program " + expected.program + " became " + actual.program;
  // Two passes are needed: this one finds files that are missing or changed, the later one files
  // that are in actual alone. The first difference found is returned.
  for (const auto& [name, bytes] : expected.files) {
    const auto found = actual.files.find(name);
    if (found == actual.files.end()) return name + " is missing";
    if (found->second == bytes) continue;
    // Counts the equal bytes from the start. When one file is the beginning of the other, the
    // count stops at the shorter size: 1 2 3 against 1 2 differs at byte 2, with sizes 3 and 2.
    size_t at = 0;
    while (at < bytes.size() && at < found->second.size() && bytes[at] == found->second[at]) ++at;
    return name + " differs at byte " + std::to_string(at) + " (sizes " +
           std::to_string(bytes.size()) + " and " + std::to_string(found->second.size()) + ")";
  }
  for (const auto& [name, bytes] : actual.files) {
    if (!expected.files.contains(name)) return name + " was not expected";
  }
  return "";
}

}  // namespace lectern::tools::source::testing
