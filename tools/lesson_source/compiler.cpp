// The lesson compiler: reads the whole source into nodes, gives every record its number (pinned
// ones first, the others in source order into the places left), resolves names, and makes the
// files' bytes through the record writer. Nothing is written here, so a source with a mistake
// leaves no file behind.
#include "tools/lesson_source/compiler.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "pictures/image_library.h"
#include "platform/errors.h"
#include "platform/near_names.h"
#include "screen/text_windows.h"
#include "store/defaults_record.h"
#include "store/font_record.h"
#include "store/frame_record.h"
#include "tools/lesson_source/compile_media.h"
#include "tools/lesson_source/key_forms.h"
#include "tools/lesson_source/source_documents.h"
#include "tools/lesson_source/toml_reader.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {
namespace {

using store::FileKind;

// The key of each frame element in a frame table, in the order of the MOM record's links.
constexpr std::array<const char*, kFrameElementCount> kElementKeys = {
    "exits", "counters", "text_windows", "picture_window", "inputs", "keys"};
constexpr size_t kExitsElement = 0;
constexpr size_t kCountersElement = 1;
constexpr size_t kTextWindowsElement = 2;
constexpr size_t kPictureWindowElement = 3;
constexpr size_t kInputsElement = 4;

// Loose records are read kind by kind in this order, owners before what they own, so that the
// records they reach are numbered before the loose ones of the owned kind; the decompiler lists
// them in the same order.
constexpr std::array<FileKind, 9> kLooseOrder = {FileKind::XKY, FileKind::CTR, FileKind::XIT,
                                                 FileKind::INP, FileKind::PIW, FileKind::TXW,
                                                 FileKind::PIC, FileKind::TXT, FileKind::DAT};

void ReadFrame(Compilation& c, const toml::table& table) {
  TableReader r(c.path, table, "a frame");
  FrameNode frame{.where = table.source()};
  store::MomFields& f = frame.fields;
  f.Name = r.Text("name", store::kFrameNameMaxChars).value_or("");
  if (const toml::node* name = r.Take("name")) frame.name_where = name->source();
  // The player finds a frame by name as the first frame of that name, so a second frame of the
  // same name is only ever reached by number: almost always a copy that kept its name. Showing
  // one name on several frames is allowed when the source says so.
  const auto named = f.Name.empty() ? c.first_frame_named.end() : c.first_frame_named.find(f.Name);
  const auto first = named == c.first_frame_named.end()
                         ? c.frames.end()
                         : c.frames.begin() + static_cast<std::ptrdiff_t>(named->second);
  const toml::node* shared = r.Take("shared_name");
  if (shared != nullptr) {
    const auto* flag = shared->as_boolean();
    if (flag == nullptr) r.Fail(*shared, "shared_name: expected true or false");
    if (flag->get() && f.Name.empty()) r.Fail(*shared, "shared_name: the frame has no name");
    if (flag->get() && first == c.frames.end()) {
      r.Fail(*shared, "shared_name: no frame before this one is named '" + f.Name +
                          "'; take shared_name out");
    }
  }
  if (first != c.frames.end() && (shared == nullptr || !shared->as_boolean()->get())) {
    FailAt(c.path, frame.name_where,
           "name: '" + f.Name + "' already names the frame at " +
               PlaceOf(c.path, first->name_where) +
               "; give this frame a name of its own, or add shared_name = true to show the same "
               "name on purpose");
  }
  f.ClearScreen = r.Flag("clear").value_or(0);
  f.ScreenMode = static_cast<uint8_t>(r.Int("mode", 0, 255).value_or(0xFF));
  f.BackColor = static_cast<uint8_t>(r.Int("back", 0, 255).value_or(0xFF));
  for (size_t e = 0; e < kFrameElementCount; ++e) {
    if (const toml::node* node = r.Take(kElementKeys[e])) {
      frame.refs[e] = ReadChain(c, store::kFrameLinks[e].kind, *node, kElementKeys[e]);
    }
  }
  if (const toml::node* raw = r.Take("raw")) {
    frame.raw = ReadPatches(c.path, *raw);
    frame.raw_where = raw->source();
  }
  r.Finish();
  if (!f.Name.empty()) c.first_frame_named.try_emplace(f.Name, c.frames.size());
  c.frames.push_back(std::move(frame));
}

const toml::array& ArrayOfTables(const Compilation& c, const toml::node& node,
                                 std::string_view key) {
  const auto* list = node.as_array();
  if (list == nullptr || !list->is_array_of_tables()) {
    FailAt(c.path, node.source(),
           std::string(key) + ": expected tables ([[" + std::string(key) + "]])");
  }
  return *list;
}

void ReadLoose(Compilation& c, const toml::table& table) {
  TableReader r(c.path, table, "[loose]");
  for (const FileKind kind : kLooseOrder) {
    const toml::node* node = r.Take(KindWord(kind));
    if (node == nullptr) continue;
    for (const toml::node& record : ArrayOfTables(c, *node, KindWord(kind))) {
      ReadRecord(c, kind, *record.as_table());
    }
  }
  r.Finish();
}

std::string KindName(FileKind kind) {
  return std::string(store::Tag(kind));
}

void Allocate(Compilation& c, FileKind kind) {
  std::vector<RecordNode>& nodes = c.Nodes(kind);
  std::map<int64_t, size_t> pinned;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].pin) continue;
    if (!pinned.emplace(*nodes[i].pin, i).second) {
      FailAt(c.path, nodes[i].pin_where,
             "record = " + std::to_string(*nodes[i].pin) + ": another " + KindName(kind) +
                 " record has this number");
    }
  }
  int64_t next = 0;
  int64_t top = -1;
  for (RecordNode& node : nodes) {
    int64_t number = 0;
    if (node.pin) {
      number = *node.pin;
    } else {
      while (pinned.contains(next)) ++next;
      number = next++;
    }
    if (number > 32767)
      FailAt(c.path, node.where, "more than 32768 " + KindName(kind) + " records");
    node.number = static_cast<int16_t>(number);
    top = std::max(top, number);
  }
  // A file has no holes: every number below the highest must be some record's.
  const int64_t count = top + 1;
  if (static_cast<int64_t>(nodes.size()) != count) {
    std::vector<bool> used(static_cast<size_t>(count));
    for (const RecordNode& node : nodes) used[static_cast<size_t>(node.number)] = true;
    const auto hole =
        static_cast<int64_t>(std::find(used.begin(), used.end(), false) - used.begin());
    const auto above = pinned.upper_bound(hole);
    FailAt(c.path, nodes[above->second].pin_where,
           "record = " + std::to_string(above->first) + " leaves " + KindName(kind) + " record " +
               std::to_string(hole) + " without a source");
  }
}

using IdMap = std::map<std::string, size_t, std::less<>>;

struct Resolver {
  const Compilation& c;
  std::array<IdMap, store::kFileKindCount> ids{};
  std::map<std::string, std::vector<size_t>> frames_by_name{};

  int16_t Record(FileKind kind, const RecordRef& ref) const {
    switch (ref.kind) {
      case RefKind::End:
        return -1;
      case RefKind::Number:
        return ref.number;
      case RefKind::Node:
        return c.nodes[store::KindIndex(kind)][ref.node].number;
      case RefKind::Use:
        break;
    }
    const IdMap& map = ids[store::KindIndex(kind)];
    const auto found = map.find(ref.use);
    if (found == map.end()) {
      FailAt(c.path, ref.where,
             "use: no " + KindName(kind) + " record has the id '" + ref.use + "'");
    }
    return c.nodes[store::KindIndex(kind)][found->second].number;
  }

  int16_t Frame(const FrameRef& ref) const {
    if (!ref.by_name) return static_cast<int16_t>(ref.number);
    const auto found = frames_by_name.find(ref.name);
    if (found == frames_by_name.end()) {
      std::vector<std::string> names;
      for (const auto& [name, frames] : frames_by_name) {
        if (!name.empty()) names.push_back(name);
      }
      FailAt(c.path, ref.where,
             "no frame is named '" + ref.name + "'" + platform::DidYouMean(ref.name, names));
    }
    // A name that frames share on purpose reaches the first of them, as the player's own search
    // by name does.
    return static_cast<int16_t>(found->second.front());
  }

  // The nodes of a chain as the player walks it, each once: a chain that comes back to a record
  // ends there, and one that goes on to a number no record of the source has ends before it.
  std::vector<size_t> Chain(FileKind kind, RecordRef ref) const {
    const std::vector<RecordNode>& nodes = c.nodes[store::KindIndex(kind)];
    std::vector<size_t> chain;
    std::vector<bool> seen(nodes.size());
    for (;;) {
      std::optional<size_t> at;
      if (ref.kind == RefKind::Node) {
        at = ref.node;
      } else if (ref.kind == RefKind::Use) {
        const IdMap& map = ids[store::KindIndex(kind)];
        if (const auto found = map.find(ref.use); found != map.end()) at = found->second;
      } else if (ref.kind == RefKind::Number) {
        for (size_t i = 0; i < nodes.size(); ++i) {
          if (nodes[i].number == ref.number) at = i;
        }
      }
      if (!at || seen[*at]) return chain;
      seen[*at] = true;
      chain.push_back(*at);
      ref = nodes[*at].link;
    }
  }
};

// The INP record number of the input field that a counter operation names by its id.
int16_t FieldNumber(const Compilation& c, const Resolver& resolve, const RecordRef& field) {
  const IdMap& map = resolve.ids[store::KindIndex(FileKind::INP)];
  if (map.find(field.use) == map.end()) {
    std::vector<std::string> ids;
    for (const auto& [id, node] : map) ids.push_back(id);
    FailAt(c.path, field.where,
           "field: no input field has the id '" + field.use + "'" +
               platform::DidYouMean(field.use, ids));
  }
  return resolve.Record(FileKind::INP, field);
}

std::vector<uint8_t> BuildNode(const Compilation& c, const Resolver& resolve, const RecordNode& n) {
  const int16_t target = n.target ? resolve.Frame(*n.target) : 0;
  std::vector<uint8_t> bytes = std::visit(
      [&](auto fields) -> std::vector<uint8_t> {
        using Fields = decltype(fields);
        if constexpr (requires { fields.TargetFrame; }) fields.TargetFrame = target;
        if constexpr (std::is_same_v<Fields, store::CtrFields>) {
          if (n.operand_field) fields.Operand = FieldNumber(c, resolve, *n.operand_field);
        }
        if constexpr (std::is_same_v<Fields, store::DatFields>) {
          return store::BuildRecord(fields);  // no raw: every byte of a data record is a field
        } else {
          return BuildPatched(fields, n.raw, c.path, n.raw_where);
        }
      },
      n.fields);
  // The links are the source's to say, over anything a raw patch put there.
  store::WriteLink(bytes, store::NextLink(n.kind), resolve.Record(n.kind, n.link));
  const store::RecordLink child = store::ChildLink(n.kind);
  if (child.kind != FileKind::None) {
    store::WriteLink(bytes, child, resolve.Record(child.kind, n.child));
  }
  return bytes;
}

std::vector<uint8_t> BuildFrame(const Compilation& c, const Resolver& resolve,
                                const FrameNode& frame) {
  std::vector<uint8_t> bytes = BuildPatched(frame.fields, frame.raw, c.path, frame.raw_where);
  for (size_t e = 0; e < kFrameElementCount; ++e) {
    const store::RecordLink link = store::kFrameLinks[e];
    store::WriteLink(bytes, link, resolve.Record(link.kind, frame.refs[e]));
  }
  return bytes;
}

store::GlobalKey ReadGlobalKey(const Compilation& c, const Resolver& resolve,
                               const toml::table& table) {
  TableReader r(c.path, table, "a global key");
  store::GlobalKey key;
  if (const toml::node* name = r.Take("key")) {
    const auto* text = name->as_string();
    if (text == nullptr) r.Fail(*name, "key: expected a key name");
    if (!KeyBytesOfName(text->get(), KeyUse::EndKey)) {
      r.Fail(*name, "key: unknown key name '" + text->get() + "'" +
                        KeyNameHint(text->get(), KeyUse::EndKey));
    }
    // Global keys are compared with the character upper-cased, as exit keys are.
    const KeyBytes exit = *KeyBytesOfName(text->get(), KeyUse::ExitKey);
    key.Code = exit.code;
    key.Char = exit.character;
  } else {
    key.Code = static_cast<uint8_t>(r.Int("code", 0, 255).value_or(0));
    key.Char = static_cast<uint8_t>(r.Int("char", 0, 255).value_or(0));
  }
  const toml::node* target = r.Take("goto");
  if (target == nullptr) r.FailHere("goto is missing");
  key.TargetFrame = resolve.Frame(ReadFrameRef(c, *target, "goto"));
  r.Finish();
  return key;
}

constexpr uint8_t kNoScreenMode = 5;

// DOS refuses these in a file name besides control characters; the lesson's files are named
// after the program, so the player under DOS would find none of them.
constexpr std::string_view kNotInDosNames = " \"*+,./:;<=>?[\\]|\x7f";

void WarnOfProgramName(Compilation& c, const toml::node& node, const std::string& program) {
  if (program.empty()) {
    c.Warn(node.source(),
           "program: an empty name leaves the lesson's files without a name (.MOM, .TXW, ...), "
           "which DOS cannot open; give the program a name");
    return;
  }
  for (const char ch : program) {
    const auto byte = static_cast<uint8_t>(ch);
    if (byte >= 0x20 && kNotInDosNames.find(ch) == std::string_view::npos) continue;
    const std::string what = ch == ' '                     ? "a space"
                             : byte < 0x20 || byte == 0x7f ? "character " + std::to_string(byte)
                                                           : "'" + std::string(1, ch) + "'";
    c.Warn(node.source(), "program: DOS refuses " + what +
                              " in a file name, and the lesson's files are named after the "
                              "program; use letters, digits, - or _");
    return;
  }
}

// Each exit test takes the frame's exits from where the test before it stopped, at least one;
// a test that runs past the last exit compares with nothing.
void WarnOfExitTests(Compilation& c, const Resolver& resolve) {
  for (size_t f = 0; f < c.frames.size(); ++f) {
    const FrameNode& frame = c.frames[f];
    const size_t exits = resolve.Chain(FileKind::XIT, frame.refs[kExitsElement]).size();
    size_t taken = 0;
    for (const size_t n : resolve.Chain(FileKind::CTR, frame.refs[kCountersElement])) {
      const RecordNode& node = c.Nodes(FileKind::CTR)[n];
      const auto& test = std::get<store::CtrFields>(node.fields);
      if (test.Operator != 'E') continue;
      const size_t first = taken + 1;
      // No chain holds more than 32768 exits, so a larger count says no more than that.
      taken +=
          test.Operand > 1 ? static_cast<size_t>(std::ceil(std::min(test.Operand, 65536.0))) : 1;
      if (taken <= exits) continue;
      const std::string which = frame.fields.Name.empty() ? "frame " + std::to_string(f)
                                                          : "frame '" + frame.fields.Name + "'";
      if (exits == 0) {
        c.Warn(node.where, "test: " + which +
                               " has no exits to test against; give it exits = [ ... ] or take "
                               "the test out");
      } else {
        c.Warn(node.where, "test: takes exits " + std::to_string(first) + " to " +
                               std::to_string(taken) + " of " + which + ", which has " +
                               std::to_string(exits) +
                               "; give the frame more exits or the test fewer");
      }
      break;
    }
  }
}

// A picture entry is looked up in the lesson's library when it is drawn; one that is not there
// shows "NAME NOT FOUND" instead. Names with a counter in them are only known then.
void WarnOfPictureNames(Compilation& c, const std::vector<pictures::ILBEntryFields>& library) {
  std::vector<std::string> names;
  for (const pictures::ILBEntryFields& entry : library) names.push_back(entry.Name);
  for (const RecordNode& node : c.Nodes(FileKind::PIC)) {
    const std::string& name = std::get<store::PicFields>(node.fields).Name;
    if (name.find('(') != std::string::npos) continue;
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (name == "NEWBACK") continue;
    if (name.empty()) {
      c.Warn(node.where,
             "picture: the entry names no picture, and the player shows \" NOT FOUND\" for it; "
             "give it picture = \"NAME\"");
    } else {
      c.Warn(node.where, "picture: no [[picture]] of the lesson is named '" + name +
                             "', and the player shows \"" + name + " NOT FOUND\" instead" +
                             platform::DidYouMean(name, names));
    }
  }
}

// The player draws a frame's first picture window only; it never follows a window's link to
// another one.
void WarnOfPictureWindows(Compilation& c, const Resolver& resolve) {
  for (const FrameNode& frame : c.frames) {
    const std::vector<size_t> windows =
        resolve.Chain(FileKind::PIW, frame.refs[kPictureWindowElement]);
    if (windows.size() < 2) continue;
    c.Warn(c.Nodes(FileKind::PIW)[windows[1]].where,
           "picture_window: the player draws only a frame's first picture window, never this one "
           "(nor any after it); put its pictures in the first window, or give it to a frame of "
           "its own");
  }
}

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kGraphicsHeightPx = 200;
constexpr int kAdapterCellPx = 8;
constexpr uint8_t kLastGraphicsMode = 4;

int ModeWidthPx(uint8_t mode) {
  return mode == kLastGraphicsMode ? 640 : 320;  // modes 0 to 3 have four colours at 320
}

// The screen a frame's windows and fields are placed on, as far as the build can know it.
struct Screen {
  bool text = false;    // the whole lesson runs on the text screen
  int width_px = 0;     // graphics: the widest the frame can be in
  std::string where{};  // "in mode 4", for messages
};

// The cells a window or field is measured in, or none when the build cannot tell the font.
struct Cells {
  int width_px = kAdapterCellPx;
  int height_px = kAdapterCellPx;
  std::string font = "the adapter font";  // for messages
  bool own = false;
};

// A lesson without a whole DEFAULTS record starts in graphics mode 0, as the player does then.
// Graphics modes are only switched in a run that started in one; a frame that keeps the mode may
// be shown in any the lesson uses, so it is measured against the widest of them.
std::vector<Screen> FrameScreens(const Compilation& c, const LessonFiles& lesson) {
  const auto defaults = lesson.files.find(kDefaultsFile);
  const uint8_t start =
      defaults != lesson.files.end() && defaults->second.size() >= store::kDefaultsRecordBytes
          ? store::ParseDefaults(defaults->second).StartScreenMode
          : 0;
  std::vector<Screen> screens(c.frames.size());
  if (start > kLastGraphicsMode) {
    for (Screen& screen : screens) screen = {.text = true, .where = "in text mode"};
    return screens;
  }
  uint8_t widest = start;
  for (const FrameNode& frame : c.frames) {
    const uint8_t mode = frame.fields.ScreenMode;
    if (mode <= kLastGraphicsMode && ModeWidthPx(mode) > ModeWidthPx(widest)) widest = mode;
  }
  for (size_t f = 0; f < c.frames.size(); ++f) {
    const uint8_t mode = c.frames[f].fields.ScreenMode;
    if (mode <= kLastGraphicsMode) {
      screens[f] = {.width_px = ModeWidthPx(mode), .where = "in mode " + std::to_string(mode)};
    } else {
      screens[f] = {.width_px = ModeWidthPx(widest),
                    .where = "in mode " + std::to_string(widest) +
                             " (the widest this lesson uses; the frame keeps the mode it finds)"};
    }
  }
  return screens;
}

// The cells of a text window's font byte. An own font counts in its space's width and its line
// height; a font the build does not make (5 to 7 keep the current one; a FONTS file put beside
// the lesson by hand) cannot be measured.
std::optional<Cells> CellsOf(const Screen& screen, uint8_t font_byte,
                             const std::vector<uint8_t>& fonts) {
  const screen::FontChoice choice = screen::UnpackFontByte(font_byte);
  const Cells adapter;
  if (screen.text || choice.font == 0) return adapter;
  const size_t records = fonts.size() / store::kFontRecordBytes;
  if (choice.font > records) return std::nullopt;
  const std::span<const uint8_t> record = std::span(fonts).subspan(
      (choice.font - 1u) * store::kFontRecordBytes, store::kFontRecordBytes);
  const int space_px =
      store::GlyphStart(record, ' ' + 1) - store::GlyphStart(record, ' ') + choice.spacing;
  // The player falls back to the adapter font for a font whose space has no width.
  if (space_px <= 0) return adapter;
  return Cells{.width_px = space_px,
               .height_px = record[store::font_offset::kHeight],
               .font = "font " + std::to_string(choice.font) + " (cells of " +
                       std::to_string(space_px) + " x " +
                       std::to_string(record[store::font_offset::kHeight]) + " pixels)",
               .own = true};
}

// `what` names the column or row the window or field reaches, from 1.
void WarnOfEdge(Compilation& c, const Screen& screen, const Cells& cells,
                const std::optional<toml::source_region>& where, std::string_view key,
                const std::string& what, int reach, bool across) {
  if (!where) return;
  int count = across ? kTextColumns : kTextRows;
  if (!screen.text) {
    count = across ? screen.width_px / cells.width_px
                   : kGraphicsHeightPx / std::max(cells.height_px, 1);
  }
  if (reach <= count) return;
  c.Warn(*where, std::string(key) + ": " + what + " " + std::to_string(reach) + " is past the " +
                     (across ? "right edge" : "foot") + " of the screen, which has " +
                     std::to_string(count) + (across ? " columns " : " rows ") + screen.where +
                     (screen.text ? "" : " with " + cells.font));
}

// Text windows are measured in their own font; an input field in the font the frame's last text
// window leaves selected, and only when that is the adapter's (the line editor's own-font cells
// depend on more than the build sees).
void WarnOfScreenEdges(Compilation& c, const Resolver& resolve, const LessonFiles& lesson,
                       const std::vector<uint8_t>& fonts) {
  const std::vector<Screen> screens = FrameScreens(c, lesson);
  for (size_t f = 0; f < c.frames.size(); ++f) {
    const Screen& screen = screens[f];
    std::optional<Cells> last;
    for (const size_t n : resolve.Chain(FileKind::TXW, c.frames[f].refs[kTextWindowsElement])) {
      const RecordNode& node = c.Nodes(FileKind::TXW)[n];
      const auto& window = std::get<store::TxwFields>(node.fields);
      last = CellsOf(screen, window.FontByte, fonts);
      if (!last) continue;
      WarnOfEdge(c, screen, *last, node.across_where, "right", "column", window.Right, true);
      WarnOfEdge(c, screen, *last, node.down_where, "bottom", "row", window.Bottom, false);
    }
    // Without text windows the font is the one an earlier frame left.
    if (!screen.text && (!last || last->own)) continue;
    const Cells cells;
    for (const size_t n : resolve.Chain(FileKind::INP, c.frames[f].refs[kInputsElement])) {
      const RecordNode& node = c.Nodes(FileKind::INP)[n];
      const auto& field = std::get<store::InpFields>(node.fields);
      const int item_width = std::max<int>(field.ItemWidth, 1);
      WarnOfEdge(c, screen, cells, node.across_where, "column", "the item's last column",
                 field.Column + item_width - 1, true);
      WarnOfEdge(c, screen, cells, node.down_where, "row", "row", field.Row, false);
    }
  }
}

// The DEFAULTS file's bytes, or nothing when the source says there is none. Sets the program.
std::optional<std::vector<uint8_t>> ReadSettings(Compilation& c, const Resolver& resolve,
                                                 const toml::table& table, std::string& program) {
  TableReader r(c.path, table, "[settings]");
  const toml::node* name = r.Take("program");
  if (name == nullptr) r.FailHere("program is missing");
  program = TextOf(c.path, *name, "program", 8);
  WarnOfProgramName(c, *name, program);
  const auto only_program = [&](std::string_view why) {
    for (const auto& [key, value] : table) {
      if (key.str() != "program" && key.str() != "write_file" && key.str() != "short_file") {
        FailAt(c.path, key.source(),
               std::string(key.str()) + ": has no effect " + std::string(why));
      }
    }
  };
  if (const toml::node* write = r.Take("write_file")) {
    const auto* flag = write->as_boolean();
    if (flag == nullptr) r.Fail(*write, "write_file: expected true or false");
    if (!flag->get()) {
      if (r.Has("short_file")) r.Fail(*r.Take("short_file"), "short_file: no file is written");
      only_program("without a DEFAULTS file");
      return std::nullopt;
    }
  }
  if (const toml::node* short_file = r.Take("short_file")) {
    // The player ignores a DEFAULTS file shorter than its record; such a file is kept as bytes.
    only_program("beside short_file");
    std::vector<uint8_t> bytes = BytesOf(c.path, *short_file, "short_file", c.directory);
    if (bytes.size() >= 37) r.Fail(*short_file, "short_file: must be shorter than 37 bytes");
    return bytes;
  }
  store::DefaultsFields d;
  d.ProgramName = program;
  if (const toml::node* start = r.Take("start"))
    d.StartFrame = resolve.Frame(ReadFrameRef(c, *start, "start"));
  d.StartScreenMode = static_cast<uint8_t>(r.Int("start_mode", 0, 255).value_or(0));
  if (d.StartScreenMode == kNoScreenMode) {
    // The player starts graphics in any mode below 6, and the adapter has no mode 5: the lesson
    // would stop before its first frame.
    r.Fail(*r.Take("start_mode"),
           "start_mode: 5 is no screen mode; 0 to 4 start in a graphics mode, 6 or more in text "
           "mode");
  }
  d.ShowFrameNameFlag = r.Flag("show_frame_name").value_or(0);
  d.FlushKeys = r.Flag("flush_keys").value_or(0);
  d.FrameNameColumn = static_cast<uint8_t>(r.Int("frame_name_column", 0, 255).value_or(80));
  d.FrameNameRow = static_cast<uint8_t>(r.Int("frame_name_row", 0, 255).value_or(1));
  if (const toml::node* keys = r.Take("global_keys")) {
    const auto* list = keys->as_array();
    if (list == nullptr) r.Fail(*keys, "global_keys: expected a list of { key, goto } tables");
    if (list->size() > d.GlobalKeys.size()) r.Fail(*keys, "global_keys: at most 5");
    for (size_t i = 0; i < list->size(); ++i) {
      const auto* entry = (*list)[i].as_table();
      if (entry == nullptr) r.Fail((*list)[i], "global_keys: expected { key = ..., goto = ... }");
      d.GlobalKeys[i] = ReadGlobalKey(c, resolve, *entry);
    }
  }
  std::vector<uint8_t> bytes = store::BuildDefaults(d);
  // Laid over the fields, so that a decompiled source can hold what no field may say, such as a
  // start mode of 5.
  if (const toml::node* raw = r.Take("raw")) {
    ApplyPatches(bytes, ReadPatches(c.path, *raw), c.path, raw->source());
  }
  if (const toml::node* tail = r.Take("tail")) {
    const std::vector<uint8_t> extra = BytesOf(c.path, *tail, "tail", c.directory);
    bytes.insert(bytes.end(), extra.begin(), extra.end());
  }
  r.Finish();
  return bytes;
}

// [files]: files written even when empty, and bytes after a file's last whole record.
struct FileExtras {
  std::set<std::string> keep_empty;
  std::map<std::string, std::vector<uint8_t>> tails;
};

const std::vector<std::string>& FileWords() {
  static const std::vector<std::string> words = {"MOM", "CTR", "XIT", "INP", "PIC",   "PIW",
                                                 "TXW", "XKY", "TXT", "DAT", "FONTS", "ILB"};
  return words;
}

std::string WordOf(const Compilation& c, const toml::node& node, std::string_view word) {
  if (std::find(FileWords().begin(), FileWords().end(), word) == FileWords().end()) {
    FailAt(c.path, node.source(),
           "'" + std::string(word) +
               "' is not a lesson file: one of MOM, CTR, XIT, INP, PIC, PIW, TXW, XKY, TXT, DAT, "
               "FONTS, ILB");
  }
  return std::string(word);
}

FileExtras ReadFileExtras(const Compilation& c, const toml::table& table) {
  TableReader r(c.path, table, "[files]");
  FileExtras extras;
  if (const toml::node* keep = r.Take("keep_empty")) {
    const auto* list = keep->as_array();
    if (list == nullptr) r.Fail(*keep, "keep_empty: expected a list of file kinds");
    for (const toml::node& element : *list) {
      const auto* word = element.as_string();
      if (word == nullptr) r.Fail(element, "keep_empty: expected a file kind such as \"CTR\"");
      extras.keep_empty.insert(WordOf(c, element, word->get()));
    }
  }
  if (const toml::node* tails = r.Take("tail")) {
    const auto* list = tails->as_table();
    if (list == nullptr) r.Fail(*tails, "tail: expected a table such as { MOM = \"0102\" }");
    for (const auto& [key, value] : *list) {
      const std::string word = WordOf(c, value, key.str());
      extras.tails[word] = BytesOf(c.path, value, key.str(), c.directory);
    }
  }
  r.Finish();
  return extras;
}

void PutFile(LessonFiles& lesson, const std::string& name, std::vector<uint8_t> bytes,
             const FileExtras& extras, const std::string& word) {
  const auto tail = extras.tails.find(word);
  if (tail != extras.tails.end())
    bytes.insert(bytes.end(), tail->second.begin(), tail->second.end());
  if (bytes.empty() && !extras.keep_empty.contains(word)) return;
  lesson.files[name] = std::move(bytes);
}

// The tables of the source that are read after its records: those only the main file may have,
// and the fonts and pictures of every file, in the order of the files.
struct SourceParts {
  const toml::node* settings = nullptr;
  const toml::node* loose = nullptr;
  const toml::node* title = nullptr;
  const toml::node* credits = nullptr;
  const toml::node* files = nullptr;
  std::vector<const toml::node*> fonts;
  std::vector<const toml::node*> pictures;
};

// Reads the frames of every file and takes the other tables for the later phases. Frames, fonts
// and pictures of included sources follow those of the source that includes them, in the order
// of the include lists.
SourceParts ReadFrames(Compilation& c, const std::vector<std::unique_ptr<Document>>& documents,
                       TableReader& top) {
  SourceParts parts;
  parts.settings = top.Take("settings");
  if (parts.settings == nullptr || !parts.settings->is_table())
    top.FailHere("[settings] is missing");
  top.Take("include");  // read by LoadDocument
  parts.loose = top.Take("loose");
  parts.title = top.Take("title");
  parts.credits = top.Take("credits");
  parts.files = top.Take("files");
  parts.fonts.resize(documents.size());
  parts.pictures.resize(documents.size());
  for (size_t d = 0; d < documents.size(); ++d) {
    const Document& document = *documents[d];
    TableReader reader(document.path, document.table,
                       d == 0 ? "the lesson source" : "an included source");
    TableReader& r = d == 0 ? top : reader;
    r.Take("include");
    parts.fonts[d] = r.Take("font");
    parts.pictures[d] = r.Take("picture");
    const InDocument in_document(c, document);
    if (const toml::node* frames = r.Take("frame")) {
      for (const toml::node& frame : ArrayOfTables(c, *frames, "frame"))
        ReadFrame(c, *frame.as_table());
    }
    r.Finish();
  }
  return parts;
}

// Gives every record its number and every id and frame name its records.
void ResolveRecords(Compilation& c, Resolver& resolve) {
  for (const FileKind kind : store::kAllFileKinds) {
    if (kind != FileKind::MOM) Allocate(c, kind);
  }
  for (const FileKind kind : store::kAllFileKinds) {
    const std::vector<RecordNode>& nodes = c.nodes[store::KindIndex(kind)];
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].id.empty()) continue;
      if (!resolve.ids[store::KindIndex(kind)].emplace(nodes[i].id, i).second) {
        FailAt(c.path, nodes[i].where,
               "id '" + nodes[i].id + "': another " + KindName(kind) + " record has it");
      }
    }
  }
  for (size_t i = 0; i < c.frames.size(); ++i)
    resolve.frames_by_name[c.frames[i].fields.Name].push_back(i);
}

// The ten record files.
void PutRecordFiles(const Compilation& c, const Resolver& resolve, const FileExtras& extras,
                    LessonFiles& lesson) {
  std::vector<uint8_t> mom;
  for (const FrameNode& frame : c.frames) {
    const std::vector<uint8_t> record = BuildFrame(c, resolve, frame);
    mom.insert(mom.end(), record.begin(), record.end());
  }
  PutFile(lesson, RecordFileName(lesson.program, FileKind::MOM), std::move(mom), extras, "MOM");
  for (const FileKind kind : store::kAllFileKinds) {
    if (kind == FileKind::MOM) continue;
    const std::vector<RecordNode>& nodes = c.nodes[store::KindIndex(kind)];
    std::vector<std::vector<uint8_t>> records(nodes.size());
    for (const RecordNode& node : nodes)
      records[static_cast<size_t>(node.number)] = BuildNode(c, resolve, node);
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& record : records)
      bytes.insert(bytes.end(), record.begin(), record.end());
    PutFile(lesson, RecordFileName(lesson.program, kind), std::move(bytes), extras, KindName(kind));
  }
}

// FONTS and the picture library, from the fonts and pictures of every file; returns the
// library's entries.
std::vector<pictures::ILBEntryFields> PutFontsAndLibrary(
    Compilation& c, const std::vector<std::unique_ptr<Document>>& documents,
    const SourceParts& parts, const FileExtras& extras, LessonFiles& lesson) {
  std::vector<uint8_t> font_bytes;
  std::vector<pictures::ILBEntryFields> library;
  for (size_t d = 0; d < documents.size(); ++d) {
    const InDocument in_document(c, *documents[d]);
    if (parts.fonts[d] != nullptr) {
      for (const toml::node& font : ArrayOfTables(c, *parts.fonts[d], "font")) {
        const std::vector<uint8_t> record = ReadFont(c, *font.as_table());
        font_bytes.insert(font_bytes.end(), record.begin(), record.end());
      }
    }
    if (parts.pictures[d] != nullptr) {
      for (const toml::node& picture : ArrayOfTables(c, *parts.pictures[d], "picture")) {
        for (pictures::ILBEntryFields& entry : ReadLibraryPicture(c, *picture.as_table())) {
          library.push_back(std::move(entry));
        }
      }
    }
  }
  PutFile(lesson, kFontsFile, std::move(font_bytes), extras, "FONTS");
  std::vector<uint8_t> library_bytes;
  try {
    library_bytes = pictures::BuildLibrary(library);
  } catch (const platform::FatalError& e) {
    // Only an entry too long for its length word fails, and ReadLibraryPicture keeps pictures
    // far below that.
    FailAt(c.path, documents.front()->table.source(), e.what());
  }
  PutFile(lesson, LibraryFileName(lesson.program), std::move(library_bytes), extras, "ILB");
  return library;
}

void PutTitleAndCredits(const Compilation& c, TableReader& top, const SourceParts& parts,
                        LessonFiles& lesson) {
  for (const auto& [node, name] :
       {std::pair{parts.title, kTitleFile}, std::pair{parts.credits, kCreditsFile}}) {
    if (node == nullptr) continue;
    if (!node->is_table()) top.Fail(*node, std::string(name) + ": expected a table");
    lesson.files[name] = ReadImageFile(c, *node->as_table(), name);
  }
}

// The warnings in the order of the sources, as a reader goes through them, not the order they
// were found.
void HandOverWarnings(Compilation& c, std::vector<SourceWarning>& warnings) {
  std::stable_sort(c.warnings.begin(), c.warnings.end(),
                   [](const Compilation::Warning& a, const Compilation::Warning& b) {
                     const std::string_view a_file =
                         a.where.path ? std::string_view(*a.where.path) : std::string_view();
                     const std::string_view b_file =
                         b.where.path ? std::string_view(*b.where.path) : std::string_view();
                     return std::tie(a_file, a.where.begin.line, a.where.begin.column) <
                            std::tie(b_file, b.where.begin.line, b.where.begin.column);
                   });
  for (const Compilation::Warning& warning : c.warnings) {
    warnings.push_back({PlaceOf(c.path, warning.where), warning.message});
  }
}

}  // namespace

LessonFiles CompileLessonSource(const std::filesystem::path& source) {
  std::vector<SourceWarning> warnings;
  return CompileLessonSource(source, warnings);
}

LessonFiles CompileLessonSource(const std::filesystem::path& source,
                                std::vector<SourceWarning>& warnings, SourcePlaces* places) {
  Compilation c{.path = source.string(), .directory = source.parent_path()};
  std::vector<std::unique_ptr<Document>> documents;
  std::set<std::filesystem::path> open;
  LoadDocument(source, documents, open);
  const Document& main = *documents.front();
  TableReader top(main.path, main.table, "the lesson source");
  const SourceParts parts = ReadFrames(c, documents, top);
  if (parts.loose != nullptr) {
    if (!parts.loose->is_table()) top.Fail(*parts.loose, "loose: expected a table");
    ReadLoose(c, *parts.loose->as_table());
  }
  Resolver resolve{.c = c};
  ResolveRecords(c, resolve);
  WarnOfExitTests(c, resolve);

  LessonFiles lesson;
  std::optional<std::vector<uint8_t>> defaults =
      ReadSettings(c, resolve, *parts.settings->as_table(), lesson.program);
  if (defaults) lesson.files[kDefaultsFile] = std::move(*defaults);
  FileExtras extras;
  if (parts.files != nullptr) {
    if (!parts.files->is_table()) top.Fail(*parts.files, "files: expected a table");
    extras = ReadFileExtras(c, *parts.files->as_table());
  }
  PutRecordFiles(c, resolve, extras, lesson);
  const std::vector<pictures::ILBEntryFields> library =
      PutFontsAndLibrary(c, documents, parts, extras, lesson);
  PutTitleAndCredits(c, top, parts, lesson);

  WarnOfPictureNames(c, library);
  WarnOfPictureWindows(c, resolve);
  WarnOfScreenEdges(
      c, resolve, lesson,
      lesson.files.contains(kFontsFile) ? lesson.files.at(kFontsFile) : std::vector<uint8_t>{});
  HandOverWarnings(c, warnings);
  if (places != nullptr) {
    for (size_t f = 0; f < c.frames.size(); ++f) {
      places->records[{FileKind::MOM, static_cast<int>(f)}] = PlaceOf(c.path, c.frames[f].where);
    }
    for (const FileKind kind : store::kAllFileKinds) {
      for (const RecordNode& node : c.nodes[store::KindIndex(kind)]) {
        places->records[{kind, node.number}] = PlaceOf(c.path, node.where);
      }
    }
  }
  return lesson;
}

}  // namespace lectern::tools::source
