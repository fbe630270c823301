#include "store/record_store.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace lectern::store {

void LoadLessonProgram(RecordStore& store, const platform::FileSystem& files,
                       const std::filesystem::path& base) {
  // The host path is used whole: the old limits on path length belonged to DOS, and cutting a
  // path today would only open the wrong file.
  for (const FileKind kind : kAllFileKinds) {
    std::filesystem::path path = base;
    path += std::string(Extension(kind));
    LoadRecordFile(store, files, kind, path);
  }
}

void LoadRecordFile(RecordStore& store, const platform::FileSystem& files, FileKind kind,
                    const std::filesystem::path& path) {
  std::vector<uint8_t>& records = store.kinds[KindIndex(kind)].records;
  records.clear();
  store.kinds[KindIndex(kind)].free_search = 0;
  if (kind == FileKind::DAT) store.written_data.clear();
  std::optional<std::vector<uint8_t>> content;
  try {
    content = files.ReadWhole(path);
  } catch (const std::bad_alloc&) {
    throw platform::FatalError(path.string(), "not enough memory");
  }
  if (!content) return;
  const size_t size = RecordSizeBytes(kind);
  if (content->size() % size != 0) {
    throw platform::FatalError(path.string(),
                               "file ends inside record " + std::to_string(content->size() / size));
  }
  records = std::move(*content);
  // Marks for the records a chain walk can reach: those a record number can name.
  KindRecords& kind_records = store.kinds[KindIndex(kind)];
  kind_records.walk_marks.assign(std::min(records.size() / size, size_t{32768}), 0);
  kind_records.walk_stamp = 0;
}

bool FetchRecord(RecordStore& store, int16_t n, FileKind kind) {
  if (n < 0 || kind == FileKind::None) return false;
  const size_t count = store.Count(kind);
  if (static_cast<size_t>(n) >= count) {
    // Only reachable with count <= n <= 32767, so the count fits.
    store.WalkIndex = static_cast<int16_t>(count);
    return false;
  }
  const std::span<const uint8_t> record = store.Record(kind, static_cast<size_t>(n));
  std::copy(record.begin(), record.end(), store.Current(kind).begin());
  store.kinds[KindIndex(kind)].current_number = n;
  // Records past 32767 cannot be named by a record number; they are loaded but never fetched.
  // Finding record 32767 wraps WalkIndex to -32768 like the 16-bit counter it is, so that
  // WalkIndex - 1, taken as 16 bits, still names the record found.
  store.WalkIndex = static_cast<int16_t>(static_cast<uint16_t>(n) + 1u);
  return true;
}

}  // namespace lectern::store
