/*
 * Writes the records of a lesson view as JSON, one line per record, and builds a record's bytes
 * again from such a line. For the record files, WithFields picks the record type by file kind, and
 * one Visit overload per type pairs words with fields for both directions: ToJson writes them,
 * FromJson reads them back. DEFAULTS and FONTS do not go through Visit, so their words stand both
 * in the function that writes the line and in RecordOfDump, and must be changed together. Library
 * entries are written but not built again.
 */
#include "tools/dump/record_dump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/real48.h"
#include "store/record_layouts.h"
#include "tools/lesson_source/key_forms.h"
#include "tools/lesson_source/source_text.h"
#include "tools/tool_error.h"

namespace lectern::tools::dump {

namespace {

using Json = nlohmann::ordered_json;
using store::FileKind;

// These have to be in upper case, since DumpLesson puts the kind asked for in upper case before it
// compares.
constexpr const char* kDefaultsKind = "DEFAULTS";
constexpr const char* kFontsKind = "FONTS";
constexpr const char* kLibraryKind = "ILB";

// The operation of a counter record: its letter where the byte is a printable character, as
// sources write it, else the byte.
struct OperatorByte {
  // A reference, so that FromJson writes through to the record although this wrapper is passed by
  // value.
  uint8_t& byte;
};

// Fields to JSON and back, one visit per kind naming each field once.
struct ToJson {
  Json& j;
  void operator()(const char* word, const uint8_t& v) { j[word] = v; }
  void operator()(const char* word, const int16_t& v) { j[word] = v; }
  void operator()(const char* word, const double& v) {
    const double shortest = ShortestExact(v);
    // Whole numbers print without a point, up to 2^53, below which every whole number is exact;
    // a six-byte real reaches 1.7e38, far past what an integer holds, and larger ones stay reals.
    constexpr double kExactWholeLimit = 9007199254740992.0;
    // The limit also keeps the cast within the range of int64_t. 5.0 is written as 5, and 2.5
    // stays 2.5.
    if (std::fabs(shortest) < kExactWholeLimit && shortest == std::trunc(shortest)) {
      j[word] = static_cast<int64_t>(shortest);
    } else {
      j[word] = shortest;
    }
  }
  void operator()(const char* word, const std::string& v) { j[word] = source::Utf8OfCp437(v); }
  void operator()(const char* word, const std::array<uint8_t, store::kDatItemsBytes>& v) {
    // The whole array is converted, with no search for an end of the text, so bytes that fill up
    // the record are in the dump too.
    j[word] =
        source::Utf8OfCp437(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
  }
  void operator()(const char* word, OperatorByte v) {
    // Space counts as not printable here: the letters run from 0x21 to 0x7E. A plus sign becomes
    // the string "+", byte 0x20 the number 32, and FromJson tells the two forms apart by their
    // JSON type.
    if (v.byte > ' ' && v.byte < 0x7F) {
      j[word] = std::string(1, static_cast<char>(v.byte));
    } else {
      j[word] = v.byte;
    }
  }
};

struct FromJson {
  const Json& j;
  template <class Number>
  void Whole(const char* word, Number& v) {
    // at() throws when the word is missing, so a line must carry every field that its Visit names.
    v = j.at(word).get<Number>();
  }
  void operator()(const char* word, uint8_t& v) { Whole(word, v); }
  void operator()(const char* word, int16_t& v) { Whole(word, v); }
  void operator()(const char* word, double& v) { v = j.at(word).get<double>(); }
  void operator()(const char* word, std::string& v) {
    std::string bad;
    // Text that does not convert leaves the field empty, without an error.
    v = source::Cp437OfUtf8(j.at(word).get<std::string>(), bad).value_or("");
  }
  void operator()(const char* word, std::array<uint8_t, store::kDatItemsBytes>& v) {
    std::string bad;
    const std::string bytes = source::Cp437OfUtf8(j.at(word).get<std::string>(), bad).value_or("");
    // Cleared first, because a shorter text fills only the front of the array; a longer one is cut
    // to the array's size.
    v = {};
    std::copy_n(bytes.begin(), std::min(bytes.size(), v.size()), v.begin());
  }
  void operator()(const char* word, OperatorByte v) {
    const Json& value = j.at(word);
    // The string "+" gives its first character, byte 43, and the number 43 gives the same byte. An
    // empty string throws from at(0).
    v.byte = value.is_string() ? static_cast<uint8_t>(value.get<std::string>().at(0))
                               : value.get<uint8_t>();
  }
};

// The fields are taken by non-const reference because FromJson writes to them. The order of the
// calls is the order of the words in the dump, while reading goes by word alone, so lines can be
// reordered but a renamed word no longer reads older dumps.
template <class V>
void Visit(store::MomFields& f, V&& v) {
  v("name", f.Name);
  v("clear", f.ClearScreen);
  v("mode", f.ScreenMode);
  v("back", f.BackColor);
  v("exits", f.XitIndex);
  v("counters", f.CtrIndex);
  v("text_windows", f.TxwIndex);
  v("picture_window", f.PiwIndex);
  v("inputs", f.InpIndex);
  v("keys", f.XkyIndex);
}
template <class V>
void Visit(store::CtrFields& f, V&& v) {
  v("counter", f.CounterIndex);
  // Passed as a plain uint8_t it would pick the overload that writes a number, and a plus sign
  // would come out as 43.
  v("op", OperatorByte{f.Operator});
  v("value", f.Operand);
  v("next", f.NextOp);
}
template <class V>
void Visit(store::XitFields& f, V&& v) {
  v("low", f.Low);
  v("high", f.High);
  v("goto", f.TargetFrame);
  v("next", f.NextExit);
}
template <class V>
void Visit(store::InpFields& f, V&& v) {
  v("label", f.Label);
  v("column", f.Column);
  v("row", f.Row);
  v("column_step", f.ColumnStep);
  v("column_height", f.ColumnHeight);
  v("row_gap", f.RowGap);
  v("first_item", f.FirstItem);
  v("last_item", f.LastItem);
  v("show_numbers", f.ShowNumbers);
  v("mode", f.FieldMode);
  v("item_width", f.ItemWidth);
  v("edit_mode", f.EditMode);
  v("end_code", f.EndKeyCode);
  v("end_char", f.EndKeyChar);
  v("data", f.FirstData);
  v("next", f.NextField);
}
template <class V>
void Visit(store::PicFields& f, V&& v) {
  v("picture", f.Name);
  v("x", f.X);
  v("y", f.Y);
  v("mode", f.Mode);
  v("repeat", f.RepeatCount);
  v("step_x", f.StepX);
  v("step_y", f.StepY);
  v("delay", f.Delay);
  v("spare", f.SpareLink);
  v("next", f.NextPicture);
}
template <class V>
void Visit(store::PiwFields& f, V&& v) {
  v("left", f.Left);
  v("top", f.Top);
  v("right", f.Right);
  v("bottom", f.Bottom);
  v("kind", f.Kind);
  v("pictures", f.FirstPicture);
  v("next", f.NextWindow);
}
template <class V>
void Visit(store::TxwFields& f, V&& v) {
  v("left", f.Left);
  v("top", f.Top);
  v("right", f.Right);
  v("bottom", f.Bottom);
  v("kind", f.WindowKind);
  v("ink", f.Ink);
  v("paper", f.Paper);
  v("font_byte", f.FontByte);
  v("text", f.FirstText);
  v("next", f.NextWindow);
}
template <class V>
void Visit(store::XkyFields& f, V&& v) {
  v("code", f.Code);
  v("char", f.Char);
  v("goto", f.TargetFrame);
  v("next", f.NextKey);
}
template <class V>
void Visit(store::TxtFields& f, V&& v) {
  v("text", f.Text);
  v("next", f.NextText);
}
template <class V>
void Visit(store::DatFields& f, V&& v) {
  v("items", f.Items);
  v("next", f.NextData);
}

// Makes the part that all lines share. The hex of the record's bytes stands beside the fields, so
// the line shows the record exactly, also where a field's text or number is a converted form.
Json Head(const std::string& file, size_t record, std::span<const uint8_t> bytes,
          std::string_view kind) {
  Json line;
  line["file"] = source::Utf8OfCp437(file);  // the program's name is the lesson's bytes
  line["kind"] = kind;
  line["record"] = record;
  line["bytes"] = source::HexOf(bytes);
  return line;
}

// Both arguments are copies: Visit needs fields it could change, and the caller's head stays
// without fields.
template <class Fields>
Json RecordLine(Fields fields, Json line) {
  Json& out = line["fields"];
  out = Json::object();
  Visit(fields, ToJson{out});
  if constexpr (std::is_same_v<Fields, store::XkyFields>) {
    // The key's name, as a source writes it, beside the bytes it is made of.
    if (const auto name =
            source::NameOfKeyBytes({fields.Code, fields.Char}, source::KeyUse::ExitKey)) {
      // Only for the reader of the dump: RecordOfDump takes code and char and does not look at
      // this word.
      out["key"] = *name;
    }
  }
  return line;
}

// Calls `use` with the fields of a record of the kind (one of MOM to DAT).
template <class Use>
auto WithFields(FileKind kind, std::span<const uint8_t> b, Use&& use) {
  // The return type is deduced, so `use` must return the same type for every record type: a Json
  // line in DumpLesson, the built record in RecordOfDump.
  switch (kind) {
    case FileKind::MOM:
      return use(store::ParseMomRecord(b));
    case FileKind::CTR:
      return use(store::ParseCtrRecord(b));
    case FileKind::XIT:
      return use(store::ParseXitRecord(b));
    case FileKind::INP:
      return use(store::ParseInpRecord(b));
    case FileKind::PIC:
      return use(store::ParsePicRecord(b));
    case FileKind::PIW:
      return use(store::ParsePiwRecord(b));
    case FileKind::TXW:
      return use(store::ParseTxwRecord(b));
    case FileKind::XKY:
      return use(store::ParseXkyRecord(b));
    case FileKind::TXT:
      return use(store::ParseTxtRecord(b));
    // Takes DAT and anything not named above, so FileKind::None must not get here; RecordOfDump
    // rules it out before it calls.
    default:
      return use(store::ParseDatRecord(b));
  }
}

Json DefaultsLine(std::span<const uint8_t> bytes) {
  const store::DefaultsFields d = store::ParseDefaults(bytes);
  // The file is one record, numbered 0. The hex covers all the bytes passed in, even if the file
  // is longer than the record.
  Json line = Head(source::kDefaultsFile, 0, bytes, kDefaultsKind);
  Json& f = line["fields"];
  f["show_frame_name"] = d.ShowFrameNameFlag;
  f["flush_keys"] = d.FlushKeys;
  f["frame_name_column"] = d.FrameNameColumn;
  f["frame_name_row"] = d.FrameNameRow;
  f["start_mode"] = d.StartScreenMode;
  f["global_keys"] = Json::array();
  for (const store::GlobalKey& key : d.GlobalKeys) {
    // The three word and value pairs become one object, so global_keys is an array of objects
    // whose positions RecordOfDump relies on.
    f["global_keys"].push_back({{"code", key.Code}, {"char", key.Char}, {"goto", key.TargetFrame}});
  }
  f["start"] = d.StartFrame;
  f["program"] = source::Utf8OfCp437(d.ProgramName);
  return line;
}

Json FontLine(const store::FontFields& font, size_t n) {
  Json line = Head(source::kFontsFile, n, font.raw, kFontsKind);
  Json& f = line["fields"];
  f["name"] = source::Utf8OfCp437(font.FontName);
  f["height"] = font.Height;
  f["glyph_start"] = font.GlyphStart;
  f["glyph_bitmap"] = source::HexOf(font.GlyphBitmap);
  return line;
}

// An indent of -1 keeps the JSON on one line, and false leaves characters beyond ASCII as UTF-8.
// The replace handler puts U+FFFD for invalid UTF-8, where the default would throw.
std::string Text(const Json& line) {
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, which a signed char above 0x7F would
  // give; hence the cast.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace

// Tries 1 to 17 significant digits and returns the first reading that packs into the same six
// bytes as the value. For 1200, one digit reads back as 1000 and is refused, two digits give
// 1.2e+03 and are taken. Comparing the six-byte forms and not the doubles lets a short decimal win
// although its double differs in the last bits.
double ShortestExact(double value) {
  const platform::Real48 bytes = platform::DoubleToReal48(value);
  for (int digits = 1; digits <= 17; ++digits) {
    // With 17 digits the longest output is 24 characters: sign, digits, point and exponent.
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    const double back = std::strtod(text, nullptr);
    if (platform::DoubleToReal48(back) == bytes) return back;
  }
  // 17 digits read back to the same double for every finite value, so the loop has already
  // returned for those.
  return value;
}

// Both the test of the kind asked for and the list in its error message come from here, in the
// order in which DumpLesson writes the kinds.
std::vector<std::string> DumpKinds() {
  std::vector<std::string> kinds = {kDefaultsKind, kFontsKind, kLibraryKind};
  for (const FileKind kind : store::kAllFileKinds) kinds.emplace_back(store::Tag(kind));
  return kinds;
}

std::vector<std::string> DumpLesson(const check::LessonView& view, const DumpChoice& choice) {
  std::optional<std::string> kind;
  if (choice.kind) {
    // Case does not matter in the choice, while the error below quotes it as it was given.
    kind = Upper(*choice.kind);
    const std::vector<std::string> kinds = DumpKinds();
    if (std::find(kinds.begin(), kinds.end(), *kind) == kinds.end()) {
      std::string list;
      for (const std::string& k : kinds) list += (list.empty() ? "" : ", ") + k;
      throw ToolError("--kind " + *choice.kind + ": not a kind of record; the kinds are " + list);
    }
  }
  const auto wanted = [&](std::string_view k, size_t record) {
    // A choice that is not set lets everything through. Records are numbered within their kind, so
    // record 2 without a kind gives record 2 of each kind that has one, and a number past the end
    // gives no line and no error.
    return (!kind || *kind == k) && (!choice.record || *choice.record == static_cast<int>(record));
  };
  std::vector<std::string> lines;
  if (view.defaults_file && wanted(kDefaultsKind, 0)) {
    lines.push_back(Text(DefaultsLine(*view.defaults_file)));
  }
  for (size_t n = 0; n < view.fonts.size(); ++n) {
    if (wanted(kFontsKind, n)) lines.push_back(Text(FontLine(view.fonts[n], n)));
  }
  const std::string library = source::LibraryFileName(view.program);
  for (size_t n = 0; n < view.library.size(); ++n) {
    if (!wanted(kLibraryKind, n)) continue;
    const pictures::ILBEntryFields& entry = view.library[n];
    // The view holds the entry in parts, so its bytes are put together again: the raw name, the
    // length with its low byte first, then the packed data. A length of 300 becomes 2C 01.
    std::vector<uint8_t> bytes(entry.raw_name.begin(), entry.raw_name.end());
    bytes.push_back(static_cast<uint8_t>(entry.Packed.size() & 0xFF));
    bytes.push_back(static_cast<uint8_t>(entry.Packed.size() >> 8));
    bytes.insert(bytes.end(), entry.Packed.begin(), entry.Packed.end());
    Json line = Head(library, n, bytes, kLibraryKind);
    line["fields"] = {{"picture", source::Utf8OfCp437(entry.Name)},
                      {"length", entry.Packed.size()}};
    lines.push_back(Text(line));
  }
  for (const FileKind k : store::kAllFileKinds) {
    for (size_t r = 0; r < view.Count(k); ++r) {
      if (!wanted(store::Tag(k), r)) continue;
      // Taken by number and not through RunFrameRecord, so a variant frame is not resolved against
      // its base frame here.
      const std::span<const uint8_t> bytes = view.store.Record(k, r);
      const Json head = Head(view.FileName(k), r, bytes, store::Tag(k));
      lines.push_back(Text(WithFields(k, bytes, [&](auto f) { return RecordLine(f, head); })));
    }
  }
  return lines;
}

// Builds from kind and fields alone; file, record and bytes are not read, so an edit to the hex
// has no effect. A missing word or a value of the wrong JSON type throws from the JSON library.
std::optional<std::vector<uint8_t>> RecordOfDump(const Json& line) {
  const Json& fields = line.at("fields");
  const std::string kind = line.at("kind").get<std::string>();
  // Only a kind of three characters can be a record file's tag; DEFAULTS and FONTS are longer and
  // are left to the comparisons below.
  const FileKind record_kind = store::KindOfTag(kind.size() == 3 ? kind : "");
  if (record_kind != FileKind::None) {
    // The fields of a record of zero bytes, with the dumped fields written over them.
    const std::vector<uint8_t> zeros(store::RecordSizeBytes(record_kind), 0);
    return WithFields(record_kind, zeros, [&](auto f) {
      // The type of f picks the Visit overload here and the BuildRecord overload after it.
      // Whatever has no word in Visit stays as it was parsed from the zeros.
      Visit(f, FromJson{fields});
      return store::BuildRecord(f);
    });
  }
  if (kind == kDefaultsKind) {
    store::DefaultsFields d;
    d.ShowFrameNameFlag = fields.at("show_frame_name").get<uint8_t>();
    d.FlushKeys = fields.at("flush_keys").get<uint8_t>();
    d.FrameNameColumn = fields.at("frame_name_column").get<uint8_t>();
    d.FrameNameRow = fields.at("frame_name_row").get<uint8_t>();
    d.StartScreenMode = fields.at("start_mode").get<uint8_t>();
    // Runs over the record's own number of keys: a line with fewer throws from at(g), and further
    // ones are not read.
    for (size_t g = 0; g < d.GlobalKeys.size(); ++g) {
      const Json& key = fields.at("global_keys").at(g);
      d.GlobalKeys[g] = {key.at("code").get<uint8_t>(), key.at("char").get<uint8_t>(),
                         key.at("goto").get<int16_t>()};
    }
    d.StartFrame = fields.at("start").get<int16_t>();
    std::string bad;
    d.ProgramName = source::Cp437OfUtf8(fields.at("program").get<std::string>(), bad).value_or("");
    return store::BuildDefaults(d);
  }
  if (kind == kFontsKind) {
    store::FontFields font;
    std::string bad;
    font.FontName = source::Cp437OfUtf8(fields.at("name").get<std::string>(), bad).value_or("");
    font.Height = fields.at("height").get<uint8_t>();
    font.GlyphStart = fields.at("glyph_start").get<std::array<uint16_t, store::kGlyphStartWords>>();
    const auto bitmap = source::BytesOfHex(fields.at("glyph_bitmap").get<std::string>());
    // The bitmap has a fixed size, so the copy is made only when the hex gives exactly that many
    // bytes.
    if (bitmap && bitmap->size() == font.GlyphBitmap.size()) {
      std::copy(bitmap->begin(), bitmap->end(), font.GlyphBitmap.begin());
    }
    return store::BuildFontRecord(font);
  }
  // A library line ends here, as its fields give the picture's name and length but not the packed
  // data.
  return std::nullopt;
}

}  // namespace lectern::tools::dump
