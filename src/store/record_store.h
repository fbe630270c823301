// The lesson program in memory: every record of the ten files, loaded once at start-up, plus one
// current-record buffer and one second buffer per kind. Element handlers fetch records by number
// into the current buffer and read their fields there.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "store/file_kinds.h"

namespace lectern::store {

struct KindRecords {
  // The kind's records back to back, exactly as in the file, so that record n is found at once.
  std::vector<uint8_t> records;
  // Sized for the largest kind; only the first RecordSizeBytes(kind) bytes are the record. They
  // start as zeros (a frame fetched before any record was found reads as all zeros, not as
  // garbage), and a fetch that finds nothing leaves them as they are.
  std::array<uint8_t, kLargestRecordBytes> current{};
  std::array<uint8_t, kLargestRecordBytes> second{};
  // The number of the record each buffer holds, -1 before one was found. WalkIndex tells it only
  // until the next fetch of any kind; a record changed in its buffer is written back under this
  // number however many fetches came in between.
  int16_t current_number = -1;
  int16_t second_number = -1;
  // Where the search for a free record (link word -2) starts. It stays on the record it finds,
  // and once the search has passed the end it stays there: no record becomes free during a run.
  size_t free_search = 0;
  // What the chain walks over the kind's records remember (chain_walk.h): record n was passed by
  // the walk under way when walk_marks[n] equals walk_stamp. Each walk takes the next stamp, so
  // starting one costs nothing however many records the kind has, and the marks are kept here,
  // made once with the records, so that a walk allocates nothing.
  std::vector<uint32_t> walk_marks;
  uint32_t walk_stamp = 0;
  bool walk_under_way = false;
};

// Record numbers are 16 bits and never negative when they name a record: 0 to 32767.
inline constexpr size_t kAddressableRecords = 32768;

struct RecordStore {
  std::array<KindRecords, kFileKindCount> kinds;
  // After looking for record n: n + 1 when it exists, else the kind's record count.
  int16_t WalkIndex = 0;
  // The DAT records written during the run (answers, and the records new chains were made of),
  // for the run's report.
  std::set<int16_t> written_data;
  // Files larger than a record number can address: only their first kAddressableRecords records
  // were read. One line each, for the person running the program.
  std::vector<std::string> files_read_in_part;

  // `kind` must be a real kind, not None. Defined here, as every element reads its fields
  // through them many times a pass.
  std::span<uint8_t> Current(FileKind kind) {
    return std::span(kinds[KindIndex(kind)].current).first(RecordSizeBytes(kind));
  }
  std::span<const uint8_t> Current(FileKind kind) const {
    return std::span(kinds[KindIndex(kind)].current).first(RecordSizeBytes(kind));
  }
  std::span<uint8_t> Second(FileKind kind) {
    return std::span(kinds[KindIndex(kind)].second).first(RecordSizeBytes(kind));
  }
  std::span<const uint8_t> Second(FileKind kind) const {
    return std::span(kinds[KindIndex(kind)].second).first(RecordSizeBytes(kind));
  }
  size_t Count(FileKind kind) const {
    return kinds[KindIndex(kind)].records.size() / RecordSizeBytes(kind);
  }
  // Record n of the kind as stored; n must be below Count(kind).
  std::span<uint8_t> Record(FileKind kind, size_t n) {
    assert(n < Count(kind));
    const size_t size = RecordSizeBytes(kind);
    return std::span(kinds[KindIndex(kind)].records).subspan(n * size, size);
  }
  std::span<const uint8_t> Record(FileKind kind, size_t n) const {
    assert(n < Count(kind));
    const size_t size = RecordSizeBytes(kind);
    return std::span(kinds[KindIndex(kind)].records).subspan(n * size, size);
  }
};

// Loads the ten files base + ".MOM" to base + ".DAT" of `files` (found whatever their letter
// case), each with LoadRecordFile. `base` is the lesson directory joined with the program name.
void LoadLessonProgram(RecordStore& store, const platform::FileSystem& files,
                       const std::filesystem::path& base);

// Replaces the kind's records with those of the file. A missing or unopenable file leaves the
// kind empty without a word (a missing MOM file is reported later, by the frame names). A file
// that ends inside a record, or that fails to read, throws platform::FatalError.
void LoadRecordFile(RecordStore& store, const platform::FileSystem& files, FileKind kind,
                    const std::filesystem::path& path);

// Copies record n of the kind into the kind's current buffer and returns true. A negative n or
// kind None does nothing at all. When record n does not exist, the buffer keeps its content,
// WalkIndex becomes the record count and the result is false; for CTR the caller then shows "CTR
// record beyond end of file" (the store has no screen to show it on).
bool FetchRecord(RecordStore& store, int16_t n, FileKind kind);
// The same with the kind named by its tag, turned into the kind when the program is built.
inline bool FetchRecord(RecordStore& store, int16_t n, RecordTag tag) {
  return FetchRecord(store, n, tag.kind());
}

}  // namespace lectern::store
