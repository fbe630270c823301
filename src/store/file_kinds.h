// The ten record files of a lesson program: their tags, record sizes and extensions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lectern::store {

// In file-set order; the numbers are the kind numbers, with None for a tag that names no kind.
enum class FileKind : uint8_t { None = 0, MOM, CTR, XIT, INP, PIC, PIW, TXW, XKY, TXT, DAT };

inline constexpr size_t kFileKindCount = 10;

inline constexpr std::array<FileKind, kFileKindCount> kAllFileKinds = {
    FileKind::MOM, FileKind::CTR, FileKind::XIT, FileKind::INP, FileKind::PIC,
    FileKind::PIW, FileKind::TXW, FileKind::XKY, FileKind::TXT, FileKind::DAT};

// The largest record of any kind (TXT), for buffers that must hold a record of every kind.
inline constexpr size_t kLargestRecordBytes = 258;

// 0 for MOM up to 9 for DAT; only for real kinds (not None).
constexpr size_t KindIndex(FileKind kind) {
  return static_cast<size_t>(kind) - 1;
}

namespace file_kind_detail {

struct KindInfo {
  std::string_view tag;
  std::string_view extension;
  size_t record_size_bytes;
};

inline constexpr std::array<KindInfo, kFileKindCount> kKinds = {{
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

}  // namespace file_kind_detail

// These are defined here, as constants, because record access asks them on every field read and
// every fetch names its kind by tag: the compiler folds a literal tag into its kind.

// The size of one record of the kind; 0 for None.
constexpr size_t RecordSizeBytes(FileKind kind) {
  return kind == FileKind::None ? 0 : file_kind_detail::kKinds[KindIndex(kind)].record_size_bytes;
}

// "MOM", "CTR", ...; empty for None.
constexpr std::string_view Tag(FileKind kind) {
  return kind == FileKind::None ? std::string_view()
                                : file_kind_detail::kKinds[KindIndex(kind)].tag;
}

// ".MOM", ".CTR", ...; empty for None.
constexpr std::string_view Extension(FileKind kind) {
  return kind == FileKind::None ? std::string_view()
                                : file_kind_detail::kKinds[KindIndex(kind)].extension;
}

// The kind whose tag equals the first three characters of `tag` exactly (case matters), or None:
// the checked form for tags that come from outside (files, command lines, tests' tables).
constexpr FileKind KindOfTag(std::string_view tag) {
  tag = tag.substr(0, 3);
  for (const FileKind kind : kAllFileKinds) {
    if (file_kind_detail::kKinds[KindIndex(kind)].tag == tag) return kind;
  }
  return FileKind::None;
}

namespace file_kind_detail {
// Not constexpr: reaching it while a RecordTag is made stops the build.
inline void NoSuchRecordTag() {}
}  // namespace file_kind_detail

// A record kind named by its tag where the program names it, as in FetchRecord(store, n, "XKY").
// It is made only from a string literal that is one of the ten tags, at compile time, so a
// misspelt tag ("XKZ") does not build; a tag read at run time goes through KindOfTag instead.
class RecordTag {
 public:
  template <size_t N>
  consteval RecordTag(const char (&tag)[N])  // NOLINT(google-explicit-constructor): the point
      : kind_(KindOfTag(std::string_view(tag, N - 1))) {
    if (N != 4 || kind_ == FileKind::None) file_kind_detail::NoSuchRecordTag();
  }
  constexpr FileKind kind() const { return kind_; }
  constexpr std::string_view tag() const { return Tag(kind_); }

 private:
  FileKind kind_;
};

}  // namespace lectern::store
