// What the lesson compiler collects from a source before it gives out record numbers: every
// record as a node with its fields and its references (to frames by name or number, to records
// by place in a list, by id, or by number), in the order the source lists them.
#pragma once

#include <toml++/toml.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "store/file_kinds.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"
#include "tools/lesson_source/lesson_files.h"
#include "tools/lesson_source/source_text.h"
#include "tools/lesson_source/toml_reader.h"

namespace lectern::tools::source {

struct FrameRef {
  bool by_name = false;
  std::string name{};  // code page 437
  int64_t number = -1;
  toml::source_region where{};
};

enum class RefKind { End, Node, Use, Number };

// A reference to a record: none (-1), a node of the source, an id, or a number as it is.
struct RecordRef {
  RefKind kind = RefKind::End;
  size_t node = 0;
  std::string use{};
  int16_t number = -1;
  toml::source_region where{};
};

using AnyFields = std::variant<store::CtrFields, store::XitFields, store::InpFields,
                               store::PicFields, store::PiwFields, store::TxwFields,
                               store::XkyFields, store::TxtFields, store::DatFields>;

struct RecordNode {
  store::FileKind kind = store::FileKind::None;
  AnyFields fields{};
  std::optional<FrameRef> target{};  // exit keys and exits
  RecordRef link{};                  // the record's own link word
  bool link_given = false;           // by `next`
  RecordRef child{};  // texts of a text window, pictures of a window, data of a field
  std::optional<int64_t> pin{};
  toml::source_region pin_where{};
  std::string id{};
  std::vector<Patch> raw{};
  toml::source_region raw_where{};
  toml::source_region where{};
  int16_t number = -1;
  // Where the source places a text window's right and bottom edges, or an input field's column
  // and row, so that the build can tell which of them reach past the screen. A text window's
  // default edges are left out: they are the text screen's, whatever the mode.
  std::optional<toml::source_region> across_where{};
  std::optional<toml::source_region> down_where{};
  // The input field that a counter operation I reads, named by its id (`field = "ID"`); its
  // record number becomes the operand once the records are numbered.
  std::optional<RecordRef> operand_field{};
};

// The six element references of a frame, in the order of store::kFrameLinks.
inline constexpr size_t kFrameElementCount = store::kFrameLinks.size();

struct FrameNode {
  store::MomFields fields{};
  toml::source_region name_where{};
  std::array<RecordRef, kFrameElementCount> refs{};
  std::vector<Patch> raw{};
  toml::source_region raw_where{};
  toml::source_region where{};
};

struct Compilation {
  std::string path{};  // the source as named on the command line, for messages
  std::filesystem::path directory{};
  std::array<std::vector<RecordNode>, store::kFileKindCount> nodes{};  // MOM's list stays empty
  std::vector<FrameNode> frames{};
  // The first frame of each name, by its place in `frames`, so that finding a name given twice
  // costs the same in a lesson of 32,767 frames as in one of ten.
  std::unordered_map<std::string, size_t> first_frame_named{};
  struct Warning {
    toml::source_region where;
    std::string message;
  };
  std::vector<Warning> warnings{};

  void Warn(const toml::source_region& where, std::string message) {
    warnings.push_back({where, std::move(message)});
  }
  std::vector<RecordNode>& Nodes(store::FileKind kind) { return nodes[store::KindIndex(kind)]; }
};

// Reads a frame's element or a record's child chain: a list of record tables (ending, perhaps,
// in { use = ID }), one table, { use = ID }, a number, or for texts a string.
RecordRef ReadChain(Compilation& c, store::FileKind kind, const toml::node& node,
                    std::string_view key);
// One record table of the kind, with its own `next`.
size_t ReadRecord(Compilation& c, store::FileKind kind, const toml::table& table);
FrameRef ReadFrameRef(const Compilation& c, const toml::node& node, std::string_view key);
// A patch text read from `raw`.
std::vector<Patch> ReadPatches(const std::string& path, const toml::node& node);
// Lays the patches over the bytes; a patch past their end is an error at `where`.
void ApplyPatches(std::vector<uint8_t>& bytes, const std::vector<Patch>& patches,
                  const std::string& path, const toml::source_region& where);

// The record's bytes with the patches laid over what its fields give, then the fields written
// again on top, exactly as the record writer treats a record read from a file.
template <class Fields>
std::vector<uint8_t> BuildPatched(Fields fields, const std::vector<Patch>& patches,
                                  const std::string& path, const toml::source_region& where) {
  if (patches.empty()) return store::BuildRecord(fields);
  std::vector<uint8_t> bytes = store::BuildRecord(fields);
  ApplyPatches(bytes, patches, path, where);
  std::copy(bytes.begin(), bytes.end(), fields.raw.begin());
  return store::BuildRecord(fields);
}

}  // namespace lectern::tools::source
