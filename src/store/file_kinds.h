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

// The size of one record of the kind; 0 for None.
size_t RecordSizeBytes(FileKind kind);

// "MOM", "CTR", ...; empty for None.
std::string_view Tag(FileKind kind);

// ".MOM", ".CTR", ...; empty for None.
std::string_view Extension(FileKind kind);

// The kind whose tag equals the first three characters of `tag` exactly (case matters), or None.
FileKind KindOfTag(std::string_view tag);

}  // namespace lectern::store
