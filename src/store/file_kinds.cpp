/*
 * Answers questions about a record kind from one constant table, and finds the kind again from its
 * tag by searching that table.
 */
#include "store/file_kinds.h"

namespace lectern::store {
namespace {

struct KindInfo {
  std::string_view tag;
  std::string_view extension;
  size_t record_size_bytes;
};

// KindIndex picks the row, so the rows must stay in FileKind order.
constexpr std::array<KindInfo, kFileKindCount> kKinds = {{
    {"MOM", ".MOM", 28},
    {"CTR", ".CTR", 10},
    {"XIT", ".XIT", 16},
    {"INP", ".INP", 28},
    {"PIC", ".PIC", 25},
    {"PIW", ".PIW", 13},
    {"TXW", ".TXW", 16},
    {"XKY", ".XKY", 6},
    {"TXT", ".TXT", 258},
    {"DAT", ".DAT", 257},
}};

}  // namespace

// None is handled first because its index, 0 - 1, would wrap to a huge number.
size_t RecordSizeBytes(FileKind kind) {
  return kind == FileKind::None ? 0 : kKinds[KindIndex(kind)].record_size_bytes;
}

std::string_view Tag(FileKind kind) {
  return kind == FileKind::None ? std::string_view() : kKinds[KindIndex(kind)].tag;
}

std::string_view Extension(FileKind kind) {
  return kind == FileKind::None ? std::string_view() : kKinds[KindIndex(kind)].extension;
}

FileKind KindOfTag(std::string_view tag) {
  // "MOM1" is cut to "MOM" and matches; "MO" stays short and gives None.
  tag = tag.substr(0, 3);
  for (const FileKind kind : kAllFileKinds) {
    if (kKinds[KindIndex(kind)].tag == tag) return kind;
  }
  return FileKind::None;
}

}  // namespace lectern::store
